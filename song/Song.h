#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteFile.h"
#include "harmony/ChordTimeline.h"
#include "melody/MelodyWriter.h"
#include "melody/ScaleTable.h"
#include "plan/BlockPlan.h"
#include "plan/KeptFiles.h"
#include "plan/SongRequest.h"
#include "song/DrumPatternSearch.h"

namespace vorella {

/// A file written beside the song's own, in the same commit.
struct SongFileBytes {
    std::string name;  ///< a name in the working folder, e.g. "out-band.mid"
    Bytes bytes;
};

/// One song as a song creation made it: everything the files and the report
/// hold, in memory, for the fronts and for whatever reads a song after them.
///
/// Times are in sixteenths from the start of the song (240 ticks each in the
/// song file); a block is 32 sixteenths.
struct Song {
    SongRequest request;  ///< what the song was made from

    SectionTable sections;  ///< the used arrangement rows, in order
    BlockPlan plan;         ///< kind and seven emotion picks of every block

    ChordTimeline chords;            ///< every chord in playing order
    std::vector<int> chordSections;  ///< per chord, the section that plays it (-1: none)

    ScaleTable scale;                ///< the key's scale from its tonic upward
    RangeTable range;                ///< the scale notes inside the vocal range
    std::vector<MelodyNote> melody;  ///< every melody note, in order, each with its section
    int lastInterval = 0;            ///< the melody's interval at its last chord step, -4 .. 4

    /// The drum pattern of every block, in block order; blocks that use the
    /// same pattern share it.
    std::vector<std::shared_ptr<const DrumPattern>> drums;

    Bytes drumScratch;          ///< drum.dat
    Bytes chordScratch;         ///< chords.dat
    Bytes melodyScratch;        ///< melody.dat
    KeptFiles chordKeepFiles;   ///< prev-intro.dat .. as the song leaves them
    KeptFiles melodyKeepFiles;  ///< m_prev-intro.dat .. as the song leaves them
    Bytes songFile;             ///< out.mid

    std::string summary;  ///< "Items Selected:  90,\nAverage = 90\nAverage Emotion:  Indifferent   "
    std::string report;   ///< one line per block, the chord layout banner and lines

    /// What the user should hear about although the song was made: a drum
    /// pattern skipped as broken, a kept file that could not be used. Each
    /// names the file and why, as one line.
    std::vector<std::string> warnings;

    bool complete = false;          ///< the song was made and out.mid written
    std::filesystem::path outFile;  ///< the out.mid written, when complete

    /// Number of blocks, 0 .. 1000.
    int BlockCount() const { return plan.BlockCount(); }
    /// The song's length in sixteenths: 32 per block.
    int LengthSixteenths() const { return BlockCount() * kSixteenthsPerBlock; }
};

}  // namespace vorella
