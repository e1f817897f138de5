#pragma once

#include <array>
#include <optional>

#include "plan/BlockPlan.h"

namespace vorella {

/// The picks of the first block of each kind Intro .. Outro in the plan, or
/// nothing for a kind the plan does not play; a kind's harmony and motif
/// follow its first block's mood.
inline std::array<std::optional<BlockPicks>, kSectionKindCount> FirstBlockPicks(const BlockPlan& plan) {
    std::array<std::optional<BlockPicks>, kSectionKindCount> first;
    for (std::size_t block = 0; block < plan.kinds.size() && block < plan.picks.size(); ++block) {
        const int kind = KindIndex(plan.kinds[block]);
        if (kind >= 0 && kind < kSectionKindCount && !first[static_cast<std::size_t>(kind)])
            first[static_cast<std::size_t>(kind)] = plan.picks[block];
    }
    return first;
}

}  // namespace vorella
