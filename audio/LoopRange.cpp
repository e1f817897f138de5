#include "audio/LoopRange.h"

namespace vorella {

std::optional<int> LoopJump(int previousTick, int tick, const LoopRange& loop) {
    if (loop.endTick <= loop.startTick || previousTick < 0) return std::nullopt;
    if (previousTick < loop.endTick && tick >= loop.endTick) return loop.startTick;
    return std::nullopt;
}

}  // namespace vorella
