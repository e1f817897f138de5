// vorella-soak COUNT [FIRST_SEED] [--keep-songs FOLDER]
//
// Makes COUNT songs from random requests, each drawn from its own fixed seed
// (FIRST_SEED, FIRST_SEED + 1, ...), so that any failure replays alone, and
// checks every song by its invariants: a valid four-track file whose drum,
// chord and melody tracks end on the same tick, one report line per block and
// per chord played, keep files in their formats, and the file on disk equal
// to the song in memory. Songs share eight working folders, so keep files
// carry from one song to the next as they do for a user; every second song
// is also edited at random and checked again. With --keep-songs,
// every tenth out.mid is copied there for an independent reader to check.
// Exit status 0 when every song holds, 1 otherwise.

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "base/ByteFile.h"
#include "base/VorellaError.h"
#include "harmony/ChordProgression.h"
#include "melody/MelodyWriter.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "plan/SongRequest.h"
#include "song/CreateSong.h"
#include "song/EditSong.h"
#include "song/SongEdit.h"

namespace {

using namespace vorella;

/// A random request; counts include fractions, zeros, negatives and now and
/// then a text that is not a number, as users type them.
SongRequest RandomRequest(std::mt19937& random) {
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    SongRequest request;
    request.emotions.clear();
    const int picked = 1 + below(4);
    for (int i = 0; i < picked; ++i) request.emotions.push_back(below(151));
    std::sort(request.emotions.begin(), request.emotions.end());
    request.averageEmotions = below(2) == 0;
    request.key = below(12);
    request.minor = below(2) == 0;
    request.harmonic = below(2) == 0;
    request.tempo = kMinTempo + below(kMaxTempo - kMinTempo + 1);
    request.vocalRange = below(4);
    request.rows = {};
    const int rows = below(27);
    for (int r = 0; r < rows; ++r) {
        ArrangementRow& row = request.rows[static_cast<std::size_t>(r)];
        row.kind = static_cast<SectionKind>(below(7));
        switch (below(10)) {
            case 0: row.countText = std::to_string(below(3)) + "." + std::to_string(below(10)); break;
            case 1: row.countText = "-" + std::to_string(below(3)); break;
            case 2: row.countText = below(20) == 0 ? "abc" : "0"; break;
            default: row.countText = std::to_string(1 + below(8)); break;
        }
    }
    for (int kind = 0; kind < kSectionKindCount; ++kind) {
        request.keepChords[static_cast<std::size_t>(kind)] = below(3) == 0;
        request.keepMelody[static_cast<std::size_t>(kind)] = below(4) == 0;
        request.melodicActivity[static_cast<std::size_t>(kind)] = kMinActivity + below(kMaxActivity - kMinActivity + 1);
    }
    return request;
}

/// A random edit of a song with sectionCount sections; now and then one
/// that does not fit it, as a user may choose.
SongEdit RandomEdit(std::mt19937& random, int sectionCount) {
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    switch (below(6)) {
        case 0: return TransposeEdit(below(25) - 12);
        case 1: return TempoEdit(kMinTempo + below(kMaxTempo - kMinTempo + 1));
        case 2: return BandRoleAgainEdit(std::string(kEditBandRoleNames[static_cast<std::size_t>(below(7))]), random());
        case 3: return LastChorusUpEdit(1 + below(2));
        default:
            return AgainEdit(static_cast<EditPart>(below(4)), below(std::max(1, sectionCount + 1)), below(2) == 0,
                             random());
    }
}

int CountLines(const std::string& text, std::string_view start) {
    int count = 0;
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
        if (at == 0 || text[at - 1] == '\n') ++count;
    return count;
}

/// What is wrong with a finished song, or "" when nothing is.
std::string Fault(const Song& song, const std::filesystem::path& folder) {
    const std::optional<Bytes> onDisk = ReadBytes(folder / kOutFileName);
    if (!onDisk || *onDisk != song.songFile) return "out.mid on disk is not the song in memory";
    const MidiFileSummary file = ReadMidiFile(*onDisk);
    if (file.tracks.size() != 4) return "not four tracks";
    const auto length = static_cast<std::uint64_t>(song.BlockCount()) * 7680;
    for (std::size_t t = 1; t < 4; ++t)
        if (file.tracks[t].endTick != length)
            return "track " + std::to_string(t) + " ends at " + std::to_string(file.tracks[t].endTick);
    if (CountLines(song.report, "Measure: ") != song.BlockCount()) return "block lines do not match the blocks";
    int played = 0;
    for (const int section : song.chordSections) played += section >= 0;
    if (CountLines(song.report, "->") != played) return "chord lines do not match the chords played";
    for (const SectionKind kind : kSectionKinds) {
        const Bytes chords = ReadBytes(folder / ChordKeepFileName(kind)).value_or(Bytes{});
        if (!chords.empty() && (chords.size() < 2 || !ReadKeptPattern(chords, std::max<int>(1, chords[1]))))
            return std::string(ChordKeepFileName(kind)) + " is no chord pattern";
        const Bytes melody = ReadBytes(folder / MelodyKeepFileName(kind)).value_or(Bytes{});
        if (!melody.empty() && melody.size() <= kMaxMelodyKeepBytes && !ReadStoredMelody(melody))
            return std::string(MelodyKeepFileName(kind)) + " is no kept melody";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vorella-soak COUNT [FIRST_SEED] [--keep-songs FOLDER]\n";
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::uint32_t first = 1;
    std::filesystem::path keepSongs;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--keep-songs" && i + 1 < argc)
            keepSongs = argv[++i];
        else
            first = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10));
    }
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vorella-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    if (!keepSongs.empty()) std::filesystem::create_directories(keepSongs);

    long refused = 0, failures = 0;
    SongState states[8];
    for (long i = 0; i < count; ++i) {
        const std::uint32_t seed = first + static_cast<std::uint32_t>(i);
        std::mt19937 requestRandom(seed);
        const SongRequest request = RandomRequest(requestRandom);
        const std::filesystem::path folder = root / std::to_string(i % 8);
        std::filesystem::create_directories(folder);
        Song song;
        MersenneSource random(seed);
        try {
            CreateSong(request, states[i % 8], random, SongFolders{folder, {VORELLA_SOURCE_PATTERNS_DIR}}, song);
        } catch (const VorellaError& error) {
            const std::string message = error.what();
            // The refusals a user's request can meet: a count that is no number, a song too long.
            if (message.find("is not a number") != std::string::npos ||
                message.find("a song holds at most") != std::string::npos) {
                ++refused;
                continue;
            }
            ++failures;
            std::cout << "seed " << seed << ": " << message << "\n";
            continue;
        } catch (const std::exception& error) {
            ++failures;
            std::cout << "seed " << seed << ": unexpected " << error.what() << "\n";
            continue;
        }
        if (!song.complete) continue;  // nothing selected cannot happen: one emotion at least
        const std::string fault = Fault(song, folder);
        if (!fault.empty()) {
            ++failures;
            std::cout << "seed " << seed << ": " << fault << "\n";
        }
        // Every second song is edited and written again, checked the same way.
        if (i % 2 == 1) {
            std::mt19937 editRandom(seed ^ 0x65646974u);
            const SongEdit edit = RandomEdit(editRandom, song.sections.sectionCount);
            const SongFolders folders{folder, {VORELLA_SOURCE_PATTERNS_DIR}};
            DrumPatternLibrary patterns = PatternLibraryOf(folders);
            try {
                song = EditSong(song, edit, patterns);
                WriteSongSet(folders, song);
                const std::string editFault = Fault(song, folder);
                if (!editFault.empty()) {
                    ++failures;
                    std::cout << "seed " << seed << " edit '" << EditLine(edit) << "': " << editFault << "\n";
                }
            } catch (const VorellaError& error) {
                const std::string message = error.what();
                // The edits that do not fit a song are refused so.
                if (message.find("no section") == std::string::npos &&
                    message.find("has no blocks") == std::string::npos &&
                    message.find("outside the range MIDI") == std::string::npos &&
                    message.find("no chorus") == std::string::npos) {
                    ++failures;
                    std::cout << "seed " << seed << " edit '" << EditLine(edit) << "': " << message << "\n";
                }
            } catch (const std::exception& error) {
                ++failures;
                std::cout << "seed " << seed << " edit '" << EditLine(edit) << "': unexpected " << error.what() << "\n";
            }
        }
        if (!keepSongs.empty() && i % 10 == 0)
            std::filesystem::copy_file(folder / kOutFileName, keepSongs / ("song-" + std::to_string(seed) + ".mid"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::cout << "soak: " << count << " requests from seed " << first << ", " << refused
              << " refused as a user's typing would be, " << failures << " failures\n";
    return failures == 0 ? 0 : 1;
}
