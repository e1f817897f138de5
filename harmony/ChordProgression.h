#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ByteFile.h"
#include "base/RandomSource.h"
#include "harmony/ChordTimeline.h"
#include "plan/KeptFiles.h"
#include "plan/SectionKind.h"

namespace vorella {

/// Longest chord a kept pattern may hold, in sixteenths.
inline constexpr int kMaxKeptChordSixteenths = 64;
/// At most this many bytes of a chord keep file are read.
inline constexpr std::size_t kMaxChordKeepBytes = 30000;

/// A run of neighbouring blocks of one kind.
struct SectionRun {
    SectionKind kind = SectionKind::Intro;  ///< Intro .. Outro
    int blocks = 0;                         ///< at least 1
};

/// A one- or two-block chord pattern, repeated over a run.
struct ChordPattern {
    int chordsPerBlock = 0;          ///< 1, 2, 3, 4 or 6 when drawn
    int patternBlocks = 0;           ///< 1 or 2
    std::vector<ChordEntry> chords;  ///< chordsPerBlock × patternBlocks, in playing order

    bool operator==(const ChordPattern&) const = default;
};

/// The runs of the plan in song order: each a maximal stretch of blocks of one
/// kind. Stops after sectionCount runs even when blocks are left.
/// @param blockKinds   kind of every block in song order (Intro .. Outro)
/// @param sectionCount 0 .. 26, the entries of the section table
std::vector<SectionRun> SectionRuns(std::span<const SectionKind> blockKinds, int sectionCount);

/// Draws a new pattern of kind for a run of blocks (at least 1), taking every
/// draw modulo 1000 in this order: chords per block, pattern blocks (even runs
/// only), one degree per chord, the last-chord rule, one length per chord.
/// The lengths add up to 32 × patternBlocks, each 1 .. 60; degrees are 0 .. 6.
ChordPattern DrawChordPattern(SectionKind kind, int blocks, RandomSource& random);

/// The pattern stored in keep-file bytes when it can be replayed over a run
/// of blocks (at least 1); std::nullopt when the bytes are empty, a count is
/// below 1, blocks is not a multiple of the pattern's blocks, the bytes are too
/// short, a degree lies outside 0 .. 7, a length outside 1 .. 64, or the
/// lengths do not add up to 32 × patternBlocks.
std::optional<ChordPattern> ReadKeptPattern(std::span<const std::uint8_t> bytes, int blocks);

/// The 2 + 2c keep-file bytes of a pattern, each value's low 8 bits.
Bytes KeptPatternBytes(const ChordPattern& pattern);

/// The chord timeline of a song: cuts the blocks into runs of one kind, at
/// most sectionCount of them, and for each run replays the kind's kept
/// pattern or draws a new one and keeps it in keepFiles (a later run of the
/// same kind may then replay it).
/// @param blockKinds   kind of every block in song order
/// @param sectionCount entries of the section table; bounds the number of runs
/// @param keepFiles    the chord keep files "prev-intro.dat" .. as the run holds them
ChordTimeline GenerateChords(std::span<const SectionKind> blockKinds, int sectionCount, RandomSource& random,
                             KeptFiles& keepFiles);

}  // namespace vorella
