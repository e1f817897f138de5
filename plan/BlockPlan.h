#pragma once

#include <array>
#include <vector>

#include "plan/SectionKind.h"
#include "plan/SongRequest.h"

namespace vorella {

/// A measure of 4/4 in sixteenths.
inline constexpr int kSixteenthsPerBar = 16;
/// A block is two measures of 4/4.
inline constexpr int kSixteenthsPerBlock = 2 * kSixteenthsPerBar;

/// The most blocks one song can hold.
inline constexpr int kMaxBlocks = 1000;

/// One used arrangement row.
struct Section {
    SectionKind kind = SectionKind::Intro;  ///< Intro .. Outro
    int blocks = 0;                         ///< blocks the row added, at least 0
};

/// The used rows in row order; rebuilt by every song creation.
struct SectionTable {
    int sectionCount = 0;                              ///< 0 .. 26 entries in use
    std::array<Section, kArrangementRows> sections{};  ///< entries 0 .. sectionCount - 1
};

/// The emotion picks of one block, one per instrument role.
struct BlockPicks {
    int drum = 0;
    int chords = 0;
    int melody = 0;
    int harmony = 0;
    int guitarRiff = 0;
    int bass = 0;
    int counterMelody = 0;
};

/// One song's blocks in song order, each with its kind and emotion picks.
struct BlockPlan {
    std::vector<SectionKind> kinds;  ///< kind of each block, Intro .. Outro
    std::vector<BlockPicks> picks;   ///< filled per block by the song creation

    /// Number of blocks, 0 .. 1000.
    int BlockCount() const { return static_cast<int>(kinds.size()); }
};

/// Expands the 26 rows into the section table and the block kinds of the plan.
/// Throws VorellaError, before anything is written, when a used row's count is
/// not a number ("Row 3 (Chorus): 'abc' is not a number.") or when the rows
/// ask for more than 1000 blocks. On error the table and plan are unchanged.
void ExpandArrangement(const std::array<ArrangementRow, kArrangementRows>& rows, SectionTable& table, BlockPlan& plan);

}  // namespace vorella
