/*
 * Checks how ExpandArrangement turns arrangement rows, each a count text and a section kind, into
 * a SectionTable with one entry per used row and a BlockPlan with one kind per block. Expand fills
 * the unused rows and returns both results, while Kinds and Entries flatten them into integers
 * that gtest can compare and print. The remaining tests cover refusals: a count that is not a
 * number, and a total above the block limit.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "plan/BlockPlan.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

using K = SectionKind;

struct Expansion {
    SectionTable table;
    BlockPlan plan;
};

Expansion Expand(const std::vector<ArrangementRow>& used) {
    // Value-initialised rows behave as unused ones, which the AllNone case relies on. The loop
    // below has no bound of its own, so a case may list at most kArrangementRows rows.
    std::array<ArrangementRow, kArrangementRows> rows{};
    for (std::size_t i = 0; i < used.size(); ++i) rows[i] = used[i];
    Expansion result;
    ExpandArrangement(rows, result.table, result.plan);
    return result;
}

std::vector<int> Kinds(const BlockPlan& plan) {
    std::vector<int> kinds;
    for (const SectionKind kind : plan.kinds) kinds.push_back(KindIndex(kind));
    return kinds;
}

std::vector<std::pair<int, int>> Entries(const SectionTable& table) {
    std::vector<std::pair<int, int>> entries;
    for (int i = 0; i < table.sectionCount; ++i)
        entries.emplace_back(KindIndex(table.sections[static_cast<std::size_t>(i)].kind),
                             table.sections[static_cast<std::size_t>(i)].blocks);
    return entries;
}

TEST(ExpandArrangement, DefaultArrangementGivesThirtyEightBlocksInFourteenSections) {
    SectionTable table;
    BlockPlan plan;
    ExpandArrangement(DefaultArrangement(), table, plan);
    EXPECT_EQ(plan.BlockCount(), 38);
    EXPECT_EQ(table.sectionCount, 14);
    // Reading the runs gives 2, 4, 1, 4, 1, 4, 4, 1, 4, 1, 4, 1, 6 and 1 blocks: 14 sections with
    // 38 blocks in total.
    const std::vector<int> expected = {0, 0, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 3, 3, 3, 3, 1, 1, 1,
                                       1, 2, 3, 3, 3, 3, 2, 4, 4, 4, 4, 2, 3, 3, 3, 3, 3, 3, 5};
    EXPECT_EQ(Kinds(plan), expected);
}

struct ExpandCase {
    std::string name;
    std::vector<ArrangementRow> rows;
    std::vector<int> kinds;
    std::vector<std::pair<int, int>> entries;
};

class ExpandTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTest, BuildsTableAndBlocks) {
    const ExpandCase& c = GetParam();
    const Expansion result = Expand(c.rows);
    EXPECT_EQ(Kinds(result.plan), c.kinds);
    EXPECT_EQ(Entries(result.table), c.entries);
}

// Counts are rounded up, so 2.5 gives 3 blocks and 1.2 gives 2. The text 8.99999999999999999 gives
// 9 because the nearest double is already 9.0. A negative count is entered as 0 blocks, and a None
// row adds no entry even when its text is unreadable.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandTest,
    ::testing::Values(
        ExpandCase{"AllNone", {}, {}, {}}, ExpandCase{"FractionCountsUp", {{"2.5", K::Verse}}, {1, 1, 1}, {{1, 3}}},
        ExpandCase{"SmallFractionCountsUpToo", {{"1.2", K::Chorus}}, {3, 3}, {{3, 2}}},
        ExpandCase{"NearlyNineIsNine", {{"8.99999999999999999", K::Chorus}}, {3, 3, 3, 3, 3, 3, 3, 3, 3}, {{3, 9}}},
        ExpandCase{"ZeroAddsAnEntryButNoBlock", {{"0", K::Verse}}, {}, {{1, 0}}},
        ExpandCase{"NegativeAddsAnEntryButNoBlock", {{"-2", K::Verse}}, {}, {{1, 0}}},
        ExpandCase{"NoneRowIsNotRead", {{"1", K::Intro}, {"abc", K::None}, {"1", K::Outro}}, {0, 5}, {{0, 1}, {5, 1}}},
        ExpandCase{"NeighbouringRowsOfOneKindAreTwoEntries",
                   {{"4", K::Verse}, {"4", K::Verse}},
                   {1, 1, 1, 1, 1, 1, 1, 1},
                   {{1, 4}, {1, 4}}},
        ExpandCase{"BlanksAndPlusAreNumbers", {{" +2 ", K::Bridge}}, {4, 4}, {{4, 2}}}),
    testing::CaseName{});

struct BadRowCase {
    std::string name;
    std::string countText;
    std::string message;
};

class BadRowTest : public ::testing::TestWithParam<BadRowCase> {};

TEST_P(BadRowTest, UsedRowThatIsNotANumberStopsWithItsRowAndKind) {
    const BadRowCase& c = GetParam();
    std::array<ArrangementRow, kArrangementRows> rows{};
    // Two good rows come first, so the error arises only after rows that could already have been
    // expanded. Messages count rows from 1, which makes index 2 \"Row 3\".
    rows[0] = {"2", K::Intro};
    rows[1] = {"1", K::Verse};
    rows[2] = {c.countText, K::Chorus};
    SectionTable table;
    // The table and plan start with recognisable contents, 7 sections and one block, so that any
    // change made before the error shows. This is why the test calls ExpandArrangement directly:
    // Expand would lose both objects when it throws.
    table.sectionCount = 7;
    BlockPlan plan;
    plan.kinds = {K::Bridge};
    try {
        ExpandArrangement(rows, table, plan);
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Nothing was rebuilt before the error.
    EXPECT_EQ(table.sectionCount, 7);
    EXPECT_EQ(plan.BlockCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadRowTest,
                         ::testing::Values(BadRowCase{"Letters", "abc", "Row 3 (Chorus): 'abc' is not a number."},
                                           BadRowCase{"Empty", "", "Row 3 (Chorus): '' is not a number."},
                                           BadRowCase{"Exponent", "1e2", "Row 3 (Chorus): '1e2' is not a number."}),
                         testing::CaseName{});

TEST(ExpandArrangement, ExactlyOneThousandBlocksFit) {
    // 600 + 400 reaches the limit exactly, which must still be accepted.
    const Expansion result = Expand({{"600", K::Verse}, {"400", K::Chorus}});
    EXPECT_EQ(result.plan.BlockCount(), kMaxBlocks);
}

TEST(ExpandArrangement, MoreThanOneThousandBlocksAreRefused) {
    try {
        // 400.5 rounds up to 401, so the total is 1001, one block too many.
        Expand({{"600", K::Verse}, {"400.5", K::Chorus}});
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_EQ(std::string(e.what()), "The arrangement asks for 1001 blocks; a song holds at most 1000.");
    }
    // This count is beyond the range of a 64-bit integer, so the limit has to hold without relying
    // on a plain integer conversion.
    EXPECT_THROW(Expand({{"99999999999999999999", K::Verse}}), VorellaError);
}

}  // namespace
}  // namespace vorella
