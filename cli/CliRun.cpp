#include "cli/CliRun.h"

#include <CLI/CLI.hpp>

#include <unistd.h>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band/BandFile.h"
#include "band/MakeBand.h"
#include "band/MoodMatch.h"
#include "band/Style.h"
#include "base/Printable.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "cli/CliMidiOut.h"
#include "cli/CliOptions.h"
#include "cli/ReplayFolder.h"
#include "export/LeadSheet.h"
#include "history/SongHistory.h"
#include "midi/PlayBytes.h"
#include "plan/SectionKind.h"
#include "song/CreateSong.h"
#include "song/PatternFolders.h"
#include "song/Song.h"
#include "song/SongEdit.h"
#include "song/SongFiles.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/Mastering.h"
#include "audio/RenderWav.h"
#include "audio/SongPlayer.h"
#include "export/StemExport.h"
#endif

namespace vorella::cli {
namespace {

/// The options as typed; numbers and names are read by the CliOptions parsers.
struct Options {
    std::string emotions = "90";
    bool average = false;
    std::string key = "C";
    bool minor = false;
    bool harmonic = false;
    std::string tempo = std::to_string(vorella::kDefaultTempo);
    std::string range = "tenor";
    std::vector<std::string> rows;
    std::string keepChords;
    std::string keepMelody;
    std::string activity = "35,40,35,35,32,34";
    std::string seed;
    std::string dir = ".";
    std::vector<std::string> patterns;
    std::string wav;
    std::string loudness;
    std::string stems;
    bool countIn = false;
    bool metronome = false;
    std::string midiOut;
    std::string leadSheet;
    bool quiet = false;
    bool band = false;
    std::string genre = "rock";
    std::vector<std::string> styles;
    bool listGenres = false;
    bool matchMood = false;
    std::string composer = "classic";
    std::string replay;
    std::vector<std::string> edits;
    std::string transpose;
};

/// What the options ask for, read and checked.
struct Order {
    vorella::SongRequest request;
    std::vector<vorella::Style> styles;     ///< with --band or --list-genres: every style found
    const vorella::Style* style = nullptr;  ///< with --band: the style asked for, one of styles
    bool listGenres = false;
    std::optional<std::uint32_t> seed;  ///< none: a seed from the clock
    vorella::SongFolders folders;       ///< without the shipped pattern folders
    std::optional<std::filesystem::path> wav;
    std::vector<vorella::SongEdit> edits;        ///< applied in order before the files are written
    std::string keptBandStyle;                   ///< with --replay: the style of the kept song's band; empty: none
    std::optional<std::filesystem::path> stems;  ///< the folder of the stems
    std::optional<double> loudness;              ///< LUFS; none: the export's own
    vorella::PlayOptions clicks;                 ///< what the WAV adds to the song: --count-in, --metronome
    std::optional<std::string> midiOut;          ///< the MIDI port to play the song to
    std::optional<std::filesystem::path> leadSheet;
};

/// What was written: the song and, when asked for, its band, as files and
/// in memory (for an export that renders what the user made, not a file).
struct Written {
    std::filesystem::path song;                 ///< out.mid
    std::optional<std::filesystem::path> band;  ///< out-band.mid
    vorella::Song made;
    std::optional<vorella::BandSong> bandMade;
};

void AddOptions(CLI::App& app, Options& options) {
    app.set_version_flag("--version", std::string("vorella-cli ") + VORELLA_VERSION);
    app.add_option("--emotions", options.emotions,
                   "Comma-separated emotion indices 0..150 or words (empty: nothing selected)")
        ->capture_default_str();
    app.add_flag("--average", options.average, "Pick emotions near the average of the selection");
    app.add_option("--key", options.key, "Key: A, A#/Bb (or A# or Bb), B, C, ... G#/Ab")->capture_default_str();
    app.add_flag("--minor", options.minor, "Minor key (natural unless --harmonic)");
    app.add_flag("--harmonic", options.harmonic, "Harmonic minor (with --minor)");
    app.add_option("--tempo", options.tempo, "Beats per minute, a decimal whole number 40..320")
        ->type_name("BPM")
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
    app.add_option("--seed", options.seed,
                   "Seed of the random source, a decimal whole number 0..4294967295 (default: the clock)")
        ->type_name("N");
    app.add_option("--dir", options.dir, "Working folder for out.mid, scratch and keep files")->capture_default_str();
    app.add_option("--patterns", options.patterns,
                   "Folder of drum patterns searched after the working folder, before the shipped ones");
    app.add_option("--wav", options.wav, "Also render the song to this WAV file");
    app.add_option("--stems", options.stems,
                   "Also write one WAV and one MIDI file per role into this folder (NAME-bass.wav, NAME-bass.mid)")
        ->type_name("FOLDER");
    app.add_option("--loudness", options.loudness,
                   "Integrated loudness of --wav and --stems in LUFS, a decimal number -36..-6 "
                   "(default -16; -14 for streaming)")
        ->type_name("LUFS");
    app.add_flag("--count-in", options.countIn, "Start the WAV with one bar of four clicks (only with --wav)");
    app.add_flag("--metronome", options.metronome,
                 "Click every beat in the WAV, accented on the bar (only with --wav)");
    app.add_option("--midi-out", options.midiOut,
                   "Play the song to this MIDI port (\"JACK: synth:midi_in\", \"ALSA: ...\") and exit when it ends")
        ->type_name("PORT");
    app.add_option("--lead-sheet", options.leadSheet,
                   "Also write the song's lead sheet (melody, chord symbols, sections) to this MusicXML file")
        ->type_name("FILE");
    app.add_flag("--quiet", options.quiet, "Print neither the summary nor the report");
    app.add_flag("--band", options.band,
                 "Also write out-band.mid, the song played by a band with every role of the report");
    app.add_option("--genre", options.genre, "The band's style, any case (--list-genres names them; only with --band)")
        ->capture_default_str();
    app.add_option("--composer", options.composer, "Who writes the chords and the melody: classic or songwriter")
        ->capture_default_str();
    app.add_option("--styles", options.styles,
                   "Folder of band styles read after the shipped ones and the working folder's styles/");
    app.add_flag("--list-genres", options.listGenres, "Print the name of every style the band can play, and exit");
    app.add_option("--replay", options.replay,
                   "Make the song a folder holding a request and a seed (a kept song) holds, with its edits")
        ->type_name("FOLDER");
    app.add_option("--edit", options.edits,
                   "An edit of the song, repeatable, applied in order: 'again melody section 3 seed 7', "
                   "'transpose -2', 'tempo 96', 'band-again bass seed 5', 'last-chorus-up 1'")
        ->take_all()
        ->type_name("LINE");
    app.add_option("--transpose", options.transpose, "Transpose the song by -12..12 semitones, after every --edit")
        ->type_name("N");
    app.add_flag("--match-mood", options.matchMood,
                 "Set tempo, minor and harmonic from the selected emotions (not with --tempo, --minor, --harmonic)");
}

/// Refuses --match-mood beside an option that sets what it sets.
void CheckMatchMood(const CLI::App& app, const Options& options) {
    if (!options.matchMood) return;
    std::string conflicts;
    for (const char* option : {"--tempo", "--minor", "--harmonic"}) {
        if (app.count(option) == 0) continue;
        conflicts += conflicts.empty() ? "" : ", ";
        conflicts += option;
    }
    if (!conflicts.empty())
        throw UsageError(
            "--match-mood sets the tempo, minor and harmonic from the emotions, so it cannot be "
            "combined with " +
            conflicts + ". Leave out one or the other.");
}

vorella::SongRequest RequestFrom(const Options& options) {
    vorella::SongRequest request;
    request.emotions = ParseEmotions(options.emotions);
    request.averageEmotions = options.average;
    request.key = ParseKey(options.key);
    request.minor = options.minor;
    request.harmonic = options.harmonic;
    request.tempo =
        static_cast<int>(ParseDecimal(options.tempo, "--tempo", "a tempo", vorella::kMinTempo, vorella::kMaxTempo));
    request.vocalRange = ParseVocalRange(options.range);
    if (!options.rows.empty()) {
        if (options.rows.size() > vorella::kArrangementRows)
            throw UsageError("--row: at most " + std::to_string(vorella::kArrangementRows) + " rows.");
        request.rows = {};
        for (std::size_t i = 0; i < options.rows.size(); ++i) request.rows[i] = ParseRow(options.rows[i]);
    }
    request.keepChords = ParseKinds(options.keepChords);
    request.keepMelody = ParseKinds(options.keepMelody);
    request.melodicActivity = ParseActivity(options.activity);
    const std::optional<vorella::Composer> composer = vorella::ComposerFromName(options.composer);
    if (!composer)
        throw UsageError("--composer: '" + vorella::Printable(options.composer) +
                         "' is not a composer; use classic or songwriter.");
    request.composer = *composer;
    return request;
}

/// The edits of --edit and --transpose, in that order. Throws UsageError.
std::vector<vorella::SongEdit> EditsFrom(const CLI::App& app, const Options& options) {
    std::vector<vorella::SongEdit> edits;
    try {
        for (const std::string& line : options.edits) edits.push_back(vorella::ParseEditLine(line, "--edit"));
    } catch (const vorella::VorellaError& error) {
        throw UsageError(error.what());
    }
    if (app.count("--transpose") > 0)
        edits.push_back(vorella::TransposeEdit(
            static_cast<int>(ParseSignedDecimal(options.transpose, "--transpose", "semitones", -12, 12))));
    return edits;
}

/// Refuses --replay beside an option that sets what the kept request sets.
void CheckReplay(const CLI::App& app) {
    std::string conflicts;
    for (const char* option :
         {"--emotions", "--average", "--key", "--minor", "--harmonic", "--tempo", "--range", "--row", "--keep-chords",
          "--keep-melody", "--activity", "--seed", "--composer", "--match-mood"}) {
        if (app.count(option) == 0) continue;
        conflicts += conflicts.empty() ? "" : ", ";
        conflicts += option;
    }
    if (!conflicts.empty())
        throw UsageError("--replay makes the song its folder's request and seed hold, so it cannot be combined with " +
                         conflicts + ". Leave them out, or make a new song without --replay.");
}

/// Refuses an export named like one of the song's own files in the working
/// folder (out.mid, out-band.mid, the scratch and keep files): written after
/// them, it would replace the song just made.
void RefuseTheSongsOwnFile(const std::filesystem::path& file, const std::filesystem::path& work,
                           std::string_view option) {
    const std::string_view band = vorella::kBandFileName;
    if (const std::optional<std::string> own = vorella::SongsOwnFileAt(file, work, std::span(&band, 1)))
        throw UsageError(std::string(option) + ": '" + vorella::Printable(file.string()) + "' is the song's own " +
                         *own + " in the working folder. Name another file.");
}

/// Reads every option into what it asks for. Throws UsageError.
Order OrderFrom(const CLI::App& app, const Options& options) {
    Order order;
    order.request = RequestFrom(options);
    CheckMatchMood(app, options);
    if (app.count("--seed") > 0)
        order.seed = static_cast<std::uint32_t>(ParseDecimal(options.seed, "--seed", "a seed", 0, UINT32_MAX));
    if (app.count("--replay") > 0) {
        CheckReplay(app);
        const KeptRequest kept = ReadKeptRequest(ParsePath(options.replay, "--replay", "a kept song's folder"));
        order.request = kept.request;
        order.seed = kept.seed;
        order.edits = kept.edits;
        order.keptBandStyle = kept.bandStyle;
        order.folders.keepFrom = kept.folder;
    }
    for (vorella::SongEdit& edit : EditsFrom(app, options)) order.edits.push_back(std::move(edit));
    order.folders.work = ParsePath(options.dir, "--dir", "a working folder");
    for (const std::string& folder : options.patterns) order.folders.patterns.push_back(ParsePatternFolder(folder));
    if (app.count("--wav") > 0) {
        order.wav = ParsePath(options.wav, "--wav", "a WAV file");
        RefuseTheSongsOwnFile(*order.wav, order.folders.work, "--wav");
    }
    if (app.count("--stems") > 0) order.stems = ParsePath(options.stems, "--stems", "a folder for the stems");
    for (const char* option : {"--wav", "--stems", "--loudness"}) {
#ifndef VORELLA_HAVE_AUDIO
        // Refused before the song is made: a run that cannot write every
        // output it is asked for writes none.
        if (app.count(option) > 0)
            throw UsageError(std::string(option) + ": this build of Vorella has no audio export; leave out " + option +
                             ".");
#else
        (void)option;
#endif
    }
#ifdef VORELLA_HAVE_AUDIO
    if (app.count("--loudness") > 0) {
        if (!order.wav && !order.stems)
            throw UsageError("--loudness sets how loud --wav and --stems come out; give one of them too.");
        order.loudness = ParseDecimalFraction(options.loudness, "--loudness", "a loudness in LUFS",
                                              vorella::kLowestLoudnessLufs, vorella::kHighestLoudnessLufs);
    }
#endif
    for (const char* option : {"--count-in", "--metronome"})
        if (app.count(option) > 0 && !order.wav)
            throw UsageError(std::string(option) + " adds clicks to the WAV file: add --wav FILE, or leave it out.");
    for (const char* option : {"--count-in", "--metronome"})
        if (app.count(option) > 0 && app.count("--stems") > 0)
            throw UsageError(std::string(option) + " adds clicks to the --wav mix only: leave out --stems or " +
                             option + ".");
    order.clicks.countIn = options.countIn;
    order.clicks.metronome = options.metronome;
    if (app.count("--midi-out") > 0) {
        if (options.midiOut.empty())
            throw UsageError("--midi-out: name a MIDI port, for example \"JACK: synth:midi_in\".");
        order.midiOut = options.midiOut;
    }
    if (app.count("--lead-sheet") > 0) {
        order.leadSheet = ParsePath(options.leadSheet, "--lead-sheet", "a lead sheet file");
        RefuseTheSongsOwnFile(*order.leadSheet, order.folders.work, "--lead-sheet");
    }
    return order;
}

// The running program's own file, also when it was started through PATH.
std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(argv0) : self;
}

/// Reads the band's styles into order when the band plays or the styles are
/// listed: the shipped ones, then the working folder's styles/ and every
/// --styles folder, each replacing a style of the same name; then finds the
/// style --genre names. Throws UsageError for a --styles folder that is none
/// or an unknown style, VorellaError for a malformed style file.
void ReadStyles(const Options& options, const char* argv0, Order& order) {
    order.listGenres = options.listGenres;
    if (!options.band && !options.listGenres) return;
    std::vector<std::filesystem::path> user{vorella::WorkingStyleFolder(order.folders.work)};
    for (const std::string& folder : options.styles) {
        const std::filesystem::path path = ParsePath(folder, "--styles", "a folder of styles");
        std::error_code error;
        if (!std::filesystem::is_directory(path, error))
            throw UsageError("--styles: '" + vorella::Printable(folder) +
                             "' is no folder. Name a folder of .style files.");
        user.push_back(path);
    }
    order.styles = vorella::LoadStyles(vorella::ShippedStyleFolders(ProgramPath(argv0)), user);
    if (!options.band) return;
    order.style = vorella::FindStyle(order.styles, options.genre);
    if (order.style == nullptr) {
        std::string names;
        for (const std::string& name : vorella::StyleNames(order.styles)) names += (names.empty() ? "" : ", ") + name;
        throw UsageError("--genre: '" + vorella::Printable(options.genre) + "' is not a style; the band plays " +
                         (names.empty() ? std::string("none (no style file was found)") : names) + ".");
    }
}

/// Makes the song of order with its files (and the band's, when asked for)
/// in the working folder; prints the summary and report on out and progress,
/// warnings and what was written on err. std::nullopt when no emotion is
/// selected (nothing written). Throws VorellaError.
std::optional<Written> MakeTheSong(Order& order, bool withBand, std::uint32_t seed, const Options& options,
                                   const char* argv0, std::ostream& out, std::ostream& err) {
    vorella::SongFolders& folders = order.folders;
    std::error_code error;
    std::filesystem::create_directories(folders.work, error);
    if (error)
        throw vorella::VorellaError("Could not create the folder '" + vorella::Printable(folders.work.string()) +
                                    "': " + error.message() + ".");
    for (const auto& folder : vorella::ShippedPatternFolders(ProgramPath(argv0))) folders.patterns.push_back(folder);

    vorella::SongRequest& request = order.request;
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
    if (showProgress) observer.progress = [&err](int percent) { err << "\r" << percent << " %" << std::flush; };
    // The band is made from the finished song and written with it, so
    // out-band.mid always belongs to the out.mid beside it.
    const vorella::Style* style = order.style;
    std::optional<vorella::BandSong> band;
    if (withBand)
        folders.alsoWrite = [&band, style, seed](const vorella::Song& song) {
            band = vorella::MakeBand(song, *style, seed);
            return std::vector<vorella::SongFileBytes>{{vorella::kBandFileName, band->file}};
        };
    vorella::MersenneSource random(seed);
    vorella::CreateSong(request, order.edits, state, random, folders, output, observer);
    output.seed = seed;
    if (showProgress) err << "\r";
    // A skipped pattern or keep file is worth a word even when the song is
    // quiet: the user's own file was not used.
    for (const std::string& warning : output.warnings) err << "vorella-cli: " << vorella::Printable(warning) << "\n";
    if (!options.quiet) out << output.summary << "\n\n" << output.report << std::flush;
    if (!output.complete) return std::nullopt;

    Written written{output.outFile, std::nullopt, std::move(output), std::move(band)};
    if (!options.quiet) err << "Song written to " << vorella::Printable(written.song.string()) << "\n";
    if (withBand) {
        written.band = vorella::BandFilePath(written.song);
        if (!options.quiet)
            err << "Band (" << vorella::Printable(style->name) << ") written to "
                << vorella::Printable(written.band->string()) << "\n";
    }
    return written;
}

/// Renders what was written (the band when it plays, else the song) to the
/// WAV file and the stems the order asks for, in one render. Throws VorellaError.
void ExportAudio(const Written& written, const Order& order, bool showProgress, std::ostream& err) {
#ifdef VORELLA_HAVE_AUDIO
    vorella::WavExportOptions options;
    options.soundFont = vorella::FindSoundFont();
    if (order.loudness) options.loudnessLufs = *order.loudness;
    options.progress = [&](int percent) {
        if (showProgress) err << "\rrendering " << percent << " %" << std::flush;
    };
    const vorella::BandSong* band = written.bandMade ? &*written.bandMade : nullptr;
    if (order.stems) {
        const vorella::StemRequest request{*order.stems, written.song.stem().string(),
                                           order.wav.value_or(std::filesystem::path())};
        vorella::ExportStems(written.made, band, request, options);
    } else {
        // The song just made, from memory: the folder's files may already
        // be another run's once its lock is let go.
        const vorella::Bytes& made = band ? band->file : written.made.songFile;
        // The clicks go into the sound only; the song's own files stay as written.
        const vorella::Bytes song = vorella::MakePlayBytes(made, order.clicks).bytes;
        vorella::ExportWavFiles(song, written.band.value_or(written.song).filename(), *order.wav, {}, options);
    }
    if (showProgress) err << "\r";
#else
    (void)written;
    (void)order;
    (void)showProgress;
    (void)err;
    throw vorella::VorellaError("This build of Vorella has no audio export.");
#endif
}

/// Which files are in place after a failure: none of the song's when it
/// stopped before them, else the song's (and its band's), the lead sheet when
/// it was written, and neither the WAV nor the stems, which are written last.
std::string WhatWasWritten(const std::optional<Written>& written, const Order& order, bool leadSheetWritten) {
    if (!written) return "No song was written.";
    std::string text = "The song was written to " + vorella::Printable(written->song.string());
    if (written->band) text += " and its band to " + vorella::Printable(written->band->string());
    if (order.leadSheet)
        text += "; the lead sheet " + vorella::Printable(order.leadSheet->string()) +
                (leadSheetWritten ? " was written" : " was not written");
    if (order.wav) text += "; the WAV file " + vorella::Printable(order.wav->string()) + " was not written";
    if (order.stems) text += "; no stem was written to " + vorella::Printable(order.stems->string());
    return text + ".";
}

int UsageFailure(std::ostream& err, const std::string& message) {
    err << "vorella-cli: " << vorella::Printable(message) << "\nRun 'vorella-cli --help' for the options.\n";
    return kExitUsage;
}

}  // namespace

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Vorella makes a song (out.mid) from moods, a key, a tempo, a vocal range and an arrangement."};
    Options options;
    AddOptions(app, options);
    Order order;
    try {
        app.parse(argc, argv);
        order = OrderFrom(app, options);
        // A kept song that had a band is made with its band, in the style it
        // played unless --genre names another.
        if (!order.keptBandStyle.empty()) {
            options.band = true;
            if (app.count("--genre") == 0) options.genre = order.keptBandStyle;
        }
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return UsageFailure(err, e.what());
    } catch (const UsageError& e) {
        return UsageFailure(err, e.what());
    }

    try {
        ReadStyles(options, argv[0], order);
    } catch (const UsageError& e) {
        return UsageFailure(err, e.what());
    } catch (const vorella::VorellaError& e) {
        err << "vorella-cli: " << vorella::Printable(e.what()) << "\n";
        return kExitNoSong;
    }
    if (order.listGenres) {
        for (const std::string& name : vorella::StyleNames(order.styles)) out << vorella::Printable(name) << "\n";
        return kExitSong;
    }

    const std::uint32_t seed = order.seed.value_or(vorella::ClockSeed());
    err << "seed " << seed << "\n";
    // A request kept before it named the band's style does not say which style the band played in.
    std::error_code bandError;
    if (!order.folders.keepFrom.empty() && !options.band && !options.quiet &&
        std::filesystem::exists(order.folders.keepFrom / vorella::kKeptBandName, bandError))
        err << "vorella-cli: the kept song also has a band; add --band and its --genre to make the band too.\n";

    std::optional<Written> written;
    bool leadSheetWritten = false;
    try {
        std::unique_ptr<vorella::MidiSink> midiOut;
        if (order.midiOut) midiOut = OpenMidiOut(*order.midiOut);
        written = MakeTheSong(order, options.band, seed, options, argv[0], out, err);
        if (!written) {
            err << "vorella-cli: no emotion is selected; pass --emotions with at least one index or word.\n";
            return kExitNoSong;
        }
        if (order.leadSheet) {
            vorella::WriteLeadSheet(*order.leadSheet,
                                    vorella::LeadSheetXml(written->made,
                                                          written->bandMade ? &*written->bandMade : nullptr));
            leadSheetWritten = true;
            if (!options.quiet)
                err << "Lead sheet written to " << vorella::Printable(order.leadSheet->string()) << "\n";
        }
        if (order.wav || order.stems) {
            const bool showProgress = !options.quiet && ::isatty(STDERR_FILENO);
            ExportAudio(*written, order, showProgress, err);
            if (!options.quiet && order.wav)
                err << "Audio written to " << vorella::Printable(order.wav->string()) << "\n";
            if (!options.quiet && order.stems)
                err << "Stems written to " << vorella::Printable(order.stems->string()) << "\n";
        }
        if (midiOut) {
            const vorella::Bytes& song = written->bandMade ? written->bandMade->file : written->made.songFile;
            if (!options.quiet) err << "Playing to " << vorella::Printable(*order.midiOut) << "\n";
            if (!PlayToMidiOut(std::move(midiOut), song, written->band.value_or(written->song).filename()))
                err << "Stopped.\n";
        }
    } catch (const vorella::VorellaError& e) {
        err << "\nvorella-cli: " << vorella::Printable(e.what()) << "\n"
            << WhatWasWritten(written, order, leadSheetWritten) << "\n";
        return kExitNoSong;
    } catch (const std::bad_alloc&) {
        err << "\nvorella-cli: out of memory. " << WhatWasWritten(written, order, leadSheetWritten) << "\n";
        return kExitNoSong;
    } catch (const std::exception& e) {
        err << "\nvorella-cli: unexpected error: " << vorella::Printable(e.what()) << ". "
            << WhatWasWritten(written, order, leadSheetWritten) << " Please report this with the seed above.\n";
        return kExitNoSong;
    } catch (...) {
        err << "\nvorella-cli: unexpected error of unknown kind. " << WhatWasWritten(written, order, leadSheetWritten)
            << " Please report this with the seed above.\n";
        return kExitNoSong;
    }
    return kExitSong;
}

}  // namespace vorella::cli
