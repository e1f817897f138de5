#pragma once

#include <array>
#include <vector>

#include "song/SongRequest.h"

namespace vorella {

inline constexpr int kScaleTableSize = 99;

/// The scale's notes from key + 9 upward, one entry per scale step.
struct ScaleTable {
    std::array<int, kScaleTableSize> notes{};
};

/// The scale notes inside the vocal range with a guard at each end:
/// positions[0] = n + 1, positions[1 .. n] the notes ascending, positions[n + 1]
/// a copy of the top note.
struct RangeTable {
    std::vector<int> positions;

    /// n, the number of notes inside the range.
    int NoteCount() const { return positions.empty() ? 0 : static_cast<int>(positions.size()) - 2; }
};

/// Lowest and highest note (inclusive) of vocal range 0 .. 3.
int VocalRangeLowest(int vocalRange);
int VocalRangeHighest(int vocalRange);

/// Fills both tables for key 0 .. 11, the mode and vocal range 0 .. 3.
void BuildScaleTable(int key, ScaleMode mode, int vocalRange, ScaleTable& scale, RangeTable& range);

}  // namespace vorella
