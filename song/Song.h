#pragma once

#include <cstdint>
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
#include "song/SongEdit.h"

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
    SongRequest request;  ///< what the song was made from, its key and tempo as its edits leave them
    /// The request as the song was first made, before any edit: what its
    /// request text records, the edits following it.
    SongRequest madeFrom;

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

    /// The seed of the random source the song was first made from, before
    /// any edit; set by the front that made it (the band and a replay use it).
    std::uint32_t seed = 0;
    /// The edits applied to the song as first made, in order (EditSong).
    std::vector<SongEdit> edits;
    /// The keep files the song started from: the ticked kinds' files as read
    /// from the working folder (a missing one empty), the unticked kinds'
    /// empty and due to be written. What a replay starts from again.
    KeptFiles startChordKeepFiles;
    KeptFiles startMelodyKeepFiles;  ///< as startChordKeepFiles, for the melody keep files
    /// The chord layout's section heading before the song's first line (the
    /// previous song's last), which the report's layout continues from.
    std::string startHeading;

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
    /// How the melody track carries its rests: the Songwriter's as silence
    /// (Timed), the Classic composer's as the units it has always written.
    MelodyStreamForm MelodyForm() const {
        return request.composer == Composer::Songwriter ? MelodyStreamForm::Timed : MelodyStreamForm::Units;
    }
};

}  // namespace vorella
