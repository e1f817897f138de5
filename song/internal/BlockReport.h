#pragma once

#include <string>

#include "plan/BlockPlan.h"
#include "plan/SectionKind.h"

namespace vorella {

/// What comes between the block lines and the chord layout in the report.
inline constexpr const char* kChordLayoutBanner =
    "\n\n############################## \n         Chord Layout for entire song \n\n Chord: \t\tBeats:\n";

/// Appends the report line of one block: the measures it spans, then the kind
/// and the picked emotion of each of the seven roles.
/// @param block 0 .. 999, the block's place in the song
void AddBlockReportLine(std::string& report, int block, SectionKind kind, const BlockPicks& picks);

}  // namespace vorella
