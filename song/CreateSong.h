#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "harmony/ChordLayout.h"
#include "harmony/ChordTimeline.h"
#include "melody/ScaleTable.h"
#include "midi/MidiFile.h"
#include "song/BlockPlan.h"
#include "song/SongRequest.h"

namespace vorella {

/// The song state a front keeps from one song creation to the next.
struct SongState {
    SectionTable sections;
    ChordTimeline chords;
    ScaleTable scale;
    RangeTable range;
    std::string lastSectionHeading{kNoLastPart};
};

/// Where a song creation reads and writes.
struct SongFolders {
    std::filesystem::path work;  ///< out.mid, the scratch and keep files; searched first for patterns
    std::vector<std::filesystem::path> patterns;  ///< further pattern folders, searched in order
};

/// The texts a song creation writes. The caller owns them, so after a failure
/// they still hold what the run wrote before it stopped (the cleared report,
/// the emotion summary).
struct SongOutput {
    std::string summary;  ///< "Items Selected:  90,\nAverage = 90\nAverage Emotion:  Indifferent   "
    std::string report;   ///< one line per block, the chord layout banner and lines
    bool complete = false;  ///< out.mid was written
    std::filesystem::path outFile;  ///< the out.mid written, when complete
};

/// Progress and diagnostics while a song is created.
struct SongObserver {
    std::function<void(int percent)> progress;  ///< 0 .. 100
    std::function<void(int interval)> interval;  ///< the melody's last interval, -4 .. 4
};

/// The song a creation writes into its working folder.
inline constexpr const char* kOutFileName = "out.mid";

/// The fixed text in front of the selected indices.
inline constexpr const char* kSummaryStart = "Items Selected:  ";
/// The report text when no emotion is selected.
inline constexpr const char* kNoEmotionReport = "ERROR!  Please select an Emotion.";

/// Turns the request into out.mid in folders.work and the texts of output.
/// With no emotion selected it writes the two error texts and returns with
/// output.complete false, touching no file. Throws VorellaError when a count is
/// not a number, the song is too long, a pattern is missing or a file cannot
/// be written; out.mid is then left as it was.
void CreateSong(const SongRequest& request, SongState& state, RandomSource& random,
                const SongFolders& folders, SongOutput& output, const SongObserver& observer = {});

}  // namespace vorella
