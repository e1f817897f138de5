#pragma once

#include <optional>

namespace vorella {

/// A range of a song that playback repeats, in ticks of the file played:
/// from startTick up to (not including) endTick.
struct LoopRange {
    int startTick = 0;
    int endTick = 0;  ///< greater than startTick

    bool operator==(const LoopRange&) const = default;
};

/// Where playback jumps when it moves from previousTick to tick: to the
/// loop's start once it reaches the loop's end from inside or before it.
/// A position that was never inside (previousTick < 0: just sought, or
/// already past the end) plays on.
/// @param previousTick the position one step before, or -1 when unknown
/// @param tick         the position now
std::optional<int> LoopJump(int previousTick, int tick, const LoopRange& loop);

}  // namespace vorella
