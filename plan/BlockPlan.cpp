/*
 * Turns the rows of an arrangement into a flat list of block kinds and a table of sections.
 * ExpandArrangement works in two passes: the first reads and limits the counts and may throw, the
 * second writes the results. Afterwards the section counts add up to the length of plan.kinds, and
 * plan.picks is empty. DefaultArrangement supplies a ready set of rows for it.
 */
#include "plan/BlockPlan.h"

#include <cmath>
#include <string>

#include "base/Printable.h"
#include "base/VorellaError.h"
#include "plan/DecimalReader.h"

namespace vorella {

std::array<ArrangementRow, kArrangementRows> DefaultArrangement() {
    using K = SectionKind;
    std::array<ArrangementRow, kArrangementRows> rows{};
    const std::array<ArrangementRow, 14> used = {{{"2", K::Intro},
                                                  {"4", K::Verse},
                                                  {"1", K::PreChorus},
                                                  {"4", K::Verse},
                                                  {"1", K::PreChorus},
                                                  {"4", K::Chorus},
                                                  {"4", K::Verse},
                                                  {"1", K::PreChorus},
                                                  {"4", K::Chorus},
                                                  {"1", K::PreChorus},
                                                  {"4", K::Bridge},
                                                  {"1", K::PreChorus},
                                                  {"6", K::Chorus},
                                                  {"1", K::Outro}}};
    // These 14 rows add up to 38 blocks. The rows behind them keep the value they were initialized
    // with.
    for (std::size_t i = 0; i < used.size(); ++i) rows[i] = used[i];
    return rows;
}

void ExpandArrangement(const std::array<ArrangementRow, kArrangementRows>& rows, SectionTable& table, BlockPlan& plan) {
    // First read every used count, so that a bad row or an oversized song is
    // refused before the table or the plan changes.
    std::array<int, kArrangementRows> blocks{};
    // A double, so that very large counts can be added up without integer overflow.
    double total = 0;
    for (int r = 0; r < kArrangementRows; ++r) {
        const ArrangementRow& row = rows[static_cast<std::size_t>(r)];
        // The count text of such a row is not even read, so it may hold anything.
        if (row.kind == SectionKind::None) continue;
        const std::optional<double> count = ReadDecimal(row.countText);
        if (!count)
            throw VorellaError("Row " + std::to_string(r + 1) + " (" + std::string(KindItemText(row.kind)) + "): '" +
                               Printable(row.countText) + "' is not a number.");
        // The block counter j runs while j < count: a fraction adds one more block.
        const double wanted = *count > 0 ? std::ceil(*count) : 0.0;
        // A count of "2.5" adds 3 blocks; zero or a negative count adds none.
        total += wanted;
        blocks[static_cast<std::size_t>(r)] = wanted > kMaxBlocks ? kMaxBlocks + 1 : static_cast<int>(wanted);
    }
    if (total > kMaxBlocks) {
        // Below 10^15 the total fits a long long, so the conversion is well defined.
        const std::string asked =
            total < 1e15 ? std::to_string(static_cast<long long>(total)) : std::string("more than 10^15");
        throw VorellaError("The arrangement asks for " + asked + " blocks; a song holds at most " +
                           std::to_string(kMaxBlocks) + ".");
    }

    plan.kinds.clear();
    plan.picks.clear();
    int n = 0;
    for (int r = 0; r < kArrangementRows; ++r) {
        const ArrangementRow& row = rows[static_cast<std::size_t>(r)];
        if (row.kind == SectionKind::None) continue;
        const int count = blocks[static_cast<std::size_t>(r)];
        plan.kinds.insert(plan.kinds.end(), static_cast<std::size_t>(count), row.kind);
        // n counts only the rows in use, which closes gaps: rows 0 and 2 become sections 0 and 1.
        // A row with zero blocks still gets its section, though it adds nothing to plan.kinds.
        table.sections[static_cast<std::size_t>(n)] = Section{row.kind, count};
        ++n;
    }
    // Clears what a longer arrangement may have left in the table from an earlier call.
    for (int i = n; i < kArrangementRows; ++i) table.sections[static_cast<std::size_t>(i)] = Section{};
    table.sectionCount = n;
}

}  // namespace vorella
