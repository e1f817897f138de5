#include "cli/CliRun.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "band/BandFile.h"
#include "band/MakeBand.h"
#include "band/MoodMatch.h"
#include "band/Style.h"
#include "base/Printable.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "cli/CliOptions.h"
#include "song/CreateSong.h"
#include "song/Song.h"
#include "song/PatternFolders.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/SongPlayer.h"
#endif

namespace vorella::cli {
namespace {

struct Options {
    std::string emotions = "90";
    bool average = false;
    std::string key = "C";
    bool minor = false;
    bool harmonic = false;
    int tempo = vorella::kDefaultTempo;
    std::string range = "tenor";
    std::vector<std::string> rows;
    std::string keepChords;
    std::string keepMelody;
    std::string activity = "35,40,35,35,32,34";
    std::optional<std::uint32_t> seed;
    std::string dir = ".";
    std::vector<std::string> patterns;
    std::string wav;
    bool quiet = false;
    bool band = false;
    std::string genre = "rock";
    std::vector<std::string> styles;
    bool listGenres = false;
    bool matchMood = false;
    std::string composer = "classic";
};

vorella::SongRequest RequestFrom(const Options& options) {
    vorella::SongRequest request;
    request.emotions = vorella::cli::ParseEmotions(options.emotions);
    request.averageEmotions = options.average;
    request.key = vorella::cli::ParseKey(options.key);
    request.minor = options.minor;
    request.harmonic = options.harmonic;
    request.tempo = options.tempo;
    request.vocalRange = vorella::cli::ParseVocalRange(options.range);
    if (!options.rows.empty()) {
        if (options.rows.size() > vorella::kArrangementRows)
            throw vorella::cli::UsageError("--row: at most " + std::to_string(vorella::kArrangementRows) +
                                           " rows.");
        request.rows = {};
        for (std::size_t i = 0; i < options.rows.size(); ++i)
            request.rows[i] = vorella::cli::ParseRow(options.rows[i]);
    }
    request.keepChords = vorella::cli::ParseKinds(options.keepChords);
    request.keepMelody = vorella::cli::ParseKinds(options.keepMelody);
    request.melodicActivity = vorella::cli::ParseActivity(options.activity);
    const std::optional<vorella::Composer> composer = vorella::ComposerFromName(options.composer);
    if (!composer)
        throw vorella::cli::UsageError("--composer: '" + options.composer +
                                       "' is not a composer; use classic or songwriter.");
    request.composer = *composer;
    return request;
}

// The running program's own file, also when it was started through PATH.
std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(argv0) : self;
}

}  // namespace

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Vorella makes a song (out.mid) from moods, a key, a tempo, a vocal range and an arrangement."};
    app.set_version_flag("--version", std::string("vorella-cli ") + VORELLA_VERSION);
    Options options;
    app.add_option("--emotions", options.emotions,
                   "Comma-separated emotion indices 0..150 or words (empty: nothing selected)")
        ->capture_default_str();
    app.add_flag("--average", options.average, "Pick emotions near the average of the selection");
    app.add_option("--key", options.key, "Key: A, A#/Bb (or A# or Bb), B, C, ... G#/Ab")->capture_default_str();
    app.add_flag("--minor", options.minor, "Minor key (natural unless --harmonic)");
    app.add_flag("--harmonic", options.harmonic, "Harmonic minor (with --minor)");
    app.add_option("--tempo", options.tempo, "Beats per minute")
        ->check(CLI::Range(vorella::kMinTempo, vorella::kMaxTempo))
        ->capture_default_str();
    app.add_option("--range", options.range, "Vocal range: soprano, alto, tenor or bass")->capture_default_str();
    app.add_option("--row", options.rows,
                   "Arrangement row KIND:COUNT, repeatable up to 26 times in order; KIND one of "
                   "Intro, Verse, PreChorus, Chorus, Bridge, Outro, None")
        ->take_all();
    app.add_option("--keep-chords", options.keepChords, "Comma-separated kinds whose chords are kept");
    app.add_option("--keep-melody", options.keepMelody, "Comma-separated kinds whose melody is kept");
    app.add_option("--activity", options.activity, "Melodic activity Intro..Outro, six values 25..50")
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the random source (default: the clock)");
    app.add_option("--dir", options.dir, "Working folder for out.mid, scratch and keep files")->capture_default_str();
    app.add_option("--patterns", options.patterns,
                   "Folder of drum patterns searched after the working folder, before the shipped ones");
    app.add_option("--wav", options.wav, "Also render the song to this WAV file");
    app.add_flag("--quiet", options.quiet, "Print neither the summary nor the report");
    app.add_flag("--band", options.band,
                 "Also write out-band.mid, the song played by a band with every role of the report");
    app.add_option("--genre", options.genre, "The band's style, any case (--list-genres names them; only with --band)")
        ->capture_default_str();
    app.add_option("--composer", options.composer,
                   "Who writes the chords and the melody: classic or songwriter")
        ->capture_default_str();
    app.add_option("--styles", options.styles,
                   "Folder of band styles read after the shipped ones and the working folder's styles/");
    app.add_flag("--list-genres", options.listGenres, "Print the name of every style the band can play, and exit");
    app.add_flag("--match-mood", options.matchMood,
                 "Set tempo, minor and harmonic from the selected emotions (not with --tempo, --minor, --harmonic)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "vorella-cli: " << vorella::Printable(e.what()) << "\nRun 'vorella-cli --help' for the options.\n";
        return kExitUsage;
    }

    // The styles: the shipped ones, then the working folder's styles/ and
    // every --styles folder, each replacing a style of the same name.
    std::vector<vorella::Style> styles;
    if (options.band || options.listGenres) {
        try {
            std::vector<std::filesystem::path> user{vorella::WorkingStyleFolder(options.dir)};
            for (const std::string& folder : options.styles) {
                std::error_code error;
                if (!std::filesystem::is_directory(folder, error))
                    throw vorella::VorellaError("--styles: '" + folder + "' is no folder. Name a folder of .style files.");
                user.emplace_back(folder);
            }
            styles = vorella::LoadStyles(vorella::ShippedStyleFolders(ProgramPath(argv[0])), user);
        } catch (const vorella::VorellaError& e) {
            err << "vorella-cli: " << vorella::Printable(e.what()) << "\n";
            return 1;
        }
    }
    if (options.listGenres) {
        for (const std::string& name : vorella::StyleNames(styles)) out << vorella::Printable(name) << "\n";
        return 0;
    }

    vorella::SongRequest request;
    const vorella::Style* style = nullptr;
    try {
        request = RequestFrom(options);
        if (options.band) {
            style = vorella::FindStyle(styles, options.genre);
            if (!style) {
                std::string names;
                for (const std::string& name : vorella::StyleNames(styles)) names += (names.empty() ? "" : ", ") + name;
                throw vorella::cli::UsageError("--genre: '" + options.genre + "' is not a style; the band plays " +
                                               (names.empty() ? std::string("none (no style file was found)") : names) + ".");
            }
        }
        if (options.matchMood) {
            std::string conflicts;
            for (const char* option : {"--tempo", "--minor", "--harmonic"}) {
                if (app.count(option) == 0) continue;
                conflicts += conflicts.empty() ? "" : ", ";
                conflicts += option;
            }
            if (!conflicts.empty())
                throw vorella::cli::UsageError("--match-mood sets the tempo, minor and harmonic from the emotions, "
                                               "so it cannot be combined with " + conflicts +
                                               ". Leave out one or the other.");
        }
    } catch (const vorella::cli::UsageError& e) {
        err << "vorella-cli: " << vorella::Printable(e.what()) << "\nRun 'vorella-cli --help' for the options.\n";
        return kExitUsage;
    }

    const std::uint32_t seed = options.seed.value_or(vorella::ClockSeed());
    err << "seed " << seed << "\n";
    vorella::MersenneSource random(seed);

    try {
        vorella::SongFolders folders;
        folders.work = options.dir;
        std::error_code error;
        std::filesystem::create_directories(folders.work, error);
        if (error)
            throw vorella::VorellaError("Could not create the folder '" + vorella::Printable(options.dir) + "': " +
                                        error.message() + ".");
        for (const std::string& folder : options.patterns) folders.patterns.emplace_back(folder);
        for (const auto& folder : vorella::ShippedPatternFolders(ProgramPath(argv[0])))
            folders.patterns.push_back(folder);

        if (options.matchMood && !request.emotions.empty()) {
            const vorella::MoodSettings mood = vorella::MatchMood(request.emotions, folders.patterns);
            vorella::ApplyMood(mood, request);
            if (!options.quiet)
                err << "Mood matched: tempo " << mood.tempo << ", "
                    << (mood.minor ? (mood.harmonic ? "harmonic minor" : "minor") : "major") << "\n";
        }

        vorella::SongState state;
        vorella::Song output;
        vorella::SongObserver observer;
        const bool showProgress = !options.quiet && ::isatty(STDERR_FILENO);
        if (showProgress)
            observer.progress = [&err](int percent) { err << "\r" << percent << " %" << std::flush; };
        // The band is made from the finished song and written with it, so
        // out-band.mid always belongs to the out.mid beside it.
        std::optional<vorella::BandSong> band;
        if (options.band)
            folders.alsoWrite = [&](const vorella::Song& song) {
                band = vorella::MakeBand(song, *style, seed);
                return std::vector<vorella::SongFileBytes>{{vorella::kBandFileName, band->file}};
            };
        vorella::CreateSong(request, state, random, folders, output, observer);
        if (showProgress) err << "\r";
        if (!options.quiet) out << output.summary << "\n\n" << output.report << std::flush;
        if (!output.complete) {
            err << "vorella-cli: no emotion is selected; pass --emotions with at least one "
                         "index or word.\n";
            return kExitNoSong;
        }
        if (!options.quiet) err << "Song written to " << output.outFile.string() << "\n";

        std::filesystem::path played = output.outFile;
        if (band) {
            played = vorella::BandFilePath(output.outFile);
            if (!options.quiet) err << "Band (" << vorella::Printable(style->name) << ") written to " << played.string() << "\n";
        }

        if (!options.wav.empty()) {
#ifdef VORELLA_HAVE_AUDIO
            vorella::RenderWav(played, options.wav, vorella::FindSoundFont(),
                               [&](int percent) {
                                   if (showProgress) err << "\rrendering " << percent << " %" << std::flush;
                               });
            if (showProgress) err << "\r";
            if (!options.quiet) err << "Audio written to " << options.wav << "\n";
#else
            throw vorella::VorellaError("This build of Vorella has no audio export.");
#endif
        }
    } catch (const vorella::VorellaError& e) {
        err << "\nvorella-cli: " << vorella::Printable(e.what()) << "\n";
        return kExitNoSong;
    } catch (const std::bad_alloc&) {
        err << "\nvorella-cli: out of memory while making the song; no song was written.\n";
        return kExitNoSong;
    } catch (const std::exception& e) {
        err << "\nvorella-cli: unexpected error: " << vorella::Printable(e.what())
            << ". No song was written; please report this with the seed above.\n";
        return kExitNoSong;
    } catch (...) {
        err << "\nvorella-cli: unexpected error of unknown kind. No song was written; please report "
               "this with the seed above.\n";
        return kExitNoSong;
    }
    return kExitSong;
}

}  // namespace vorella::cli

