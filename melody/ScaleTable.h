#pragma once

#include <array>
#include <vector>

#include "plan/SongRequest.h"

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

/// Lowest and highest note (inclusive) of vocal range 0 .. 3 (0 Soprano 60 .. 81,
/// 1 Alto 55 .. 74, 2 Tenor 48 .. 67, 3 Bass 40 .. 60). Any other value, like a
/// selector with nothing chosen, means Tenor.
int VocalRangeLowest(int vocalRange);
int VocalRangeHighest(int vocalRange);

/// Fills both tables for key 0 .. 11, the mode and vocal range 0 .. 3. A key
/// outside 0 .. 11 means C (3) and a range outside 0 .. 3 means Tenor (2), as
/// for selectors with nothing chosen. Afterwards the range holds 11 to 14 notes.
void BuildScaleTable(int key, ScaleMode mode, int vocalRange, ScaleTable& scale, RangeTable& range);

}  // namespace vorella
