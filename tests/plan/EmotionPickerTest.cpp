/*
 * Checks the two pickers that choose an index from the emotion list: PickFromSelection, which
 * varies one of the selected items, and PickNearAverage, which varies an average. Both turn a
 * first draw into a tier and a second into a sign. ScriptedSource feeds fixed draws, so the tables
 * pin both the result and the number of draws consumed; changing the order of draws breaks them.
 * The last two tests use MersenneSource over many rounds to check the range of the results.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "plan/EmotionPicker.h"
#include "plan/Emotions.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

TEST(ChanceTier, BoundariesOfTheTable) {
    // Both ends of each tier are listed. The upper bound belongs to the lower tier: 6000 is still
    // tier 0 and 6001 is tier 1.
    const std::vector<std::pair<int, int>> cases = {{0, 0},    {6000, 0}, {6001, 1}, {7500, 1}, {7501, 2},
                                                    {9000, 2}, {9001, 3}, {9500, 3}, {9501, 4}, {9900, 4},
                                                    {9901, 5}, {9990, 5}, {9991, 6}, {9999, 6}};
    for (const auto& [draw, tier] : cases) EXPECT_EQ(ChanceTier(draw), tier) << draw;
}

struct PickCase {
    std::string name;
    std::vector<int> selection;
    std::vector<std::uint32_t> draws;
    int expected;
    std::size_t drawsUsed;
};

class PickFromSelectionTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickFromSelectionTest, FollowsTheDrawsInOrder) {
    const PickCase& c = GetParam();
    ScriptedSource random(c.draws);
    EXPECT_EQ(PickFromSelection(c.selection, kEmotionCount, random), c.expected);
    // The count matters as well as the pick, since an extra or missing draw would shift whatever
    // is drawn next from the same source.
    EXPECT_EQ(random.Used(), c.drawsUsed);
}

// The draws are tier, sign, then one per item tried. An item is taken when its draw is below 10000
// divided by the number of items: with two items 4999 takes it and 5000 moves on, starting over
// after the last. With three items the limit is 3333, so nine draws of 3333 fail three passes; the
// result is then 20 without the offset of tier 1, after 2 + 9 = 11 draws. An offset that leaves
// the list changes its sign, so 150 + 2 becomes 148.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickFromSelectionTest,
    ::testing::Values(PickCase{"TierZeroIsTheItemItself", {90}, {6000, 9999, 9999}, 90, 3},
                      PickCase{"NegativeOffsetAtZeroMirrors", {0}, {9200, 100, 0}, 3, 3},
                      PickCase{"PositiveOffsetAtTheTopMirrors", {150}, {8000, 6000, 0}, 148, 3},
                      PickCase{"SignBelowFiveThousandNegates", {90}, {9995, 4999, 0}, 84, 3},
                      // Draws are taken modulo 10000: 19200 is tier 3.
                      PickCase{"DrawsAreTakenModuloTenThousand", {90}, {19200, 15000, 0}, 93, 3},
                      PickCase{"SecondItemOfTwo", {10, 13}, {0, 9999, 5000, 4999}, 13, 4},
                      PickCase{"LaterPassPicksAgain", {10, 13}, {0, 9999, 5000, 5000, 4999}, 10, 5},
                      PickCase{"ThreePassesFailingGiveTheLowest",
                               {20, 70, 120},
                               {7000, 9999, 3333, 3333, 3333, 3333, 3333, 3333, 3333, 3333, 3333},
                               20,
                               11}),
    testing::CaseName{});

struct AverageCase {
    std::string name;
    int average;
    std::vector<int> selection;
    std::uint32_t tierDraw;
    std::uint32_t signDraw;
    int expected;
};

class PickNearAverageTest : public ::testing::TestWithParam<AverageCase> {};

TEST_P(PickNearAverageTest, DrawsExactlyTwice) {
    const AverageCase& c = GetParam();
    ScriptedSource random({c.tierDraw, c.signDraw});
    EXPECT_EQ(PickNearAverage(c.average, c.selection, kEmotionCount, random), c.expected);
    EXPECT_EQ(random.Left(), 0u);
}

// The offset is the tier times a unit that grows with the spread of the selection: spread 3 gives
// 1, 12 gives 2 and 150 gives 25. WideTierTwo is therefore 75 - 2 * 25 = 25. MirrorAtTheBottom
// turns 0 - 3 into 0 + 3, since that side is still inside the list.
INSTANTIATE_TEST_SUITE_P(Cases, PickNearAverageTest,
                         ::testing::Values(AverageCase{"TierZeroIsTheAverage", 90, {90}, 100, 9000, 90},
                                           AverageCase{"NarrowSpreadUsesUnitOne", 11, {10, 13}, 9200, 9000, 14},
                                           AverageCase{"SpreadTwelveUsesUnitTwo", 6, {0, 12}, 7000, 9000, 8},
                                           AverageCase{"WideTierOneUp", 75, {0, 150}, 7000, 9000, 100},
                                           AverageCase{"WideTierOneDown", 75, {0, 150}, 7000, 0, 50},
                                           AverageCase{"WideTierTwo", 75, {0, 150}, 8000, 0, 25},
                                           AverageCase{"WideTierThreeReachesTheEnd", 75, {0, 150}, 9200, 9000, 150},
                                           AverageCase{"MirrorAtTheBottom", 0, {0, 1}, 9200, 0, 3},
                                           // 75 + 100 and 75 - 100 both leave the list: clamp to the end passed.
                                           AverageCase{"ClampUpward", 75, {0, 150}, 9600, 9000, 150},
                                           AverageCase{"ClampDownward", 75, {0, 150}, 9600, 0, 0},
                                           AverageCase{"ClampTierSix", 75, {0, 150}, 9999, 9000, 150}),
                         testing::CaseName{});

// A single selected item has no spread, so the unit is 1 and the highest tier, 6, allows 90 - 6 =
// 84 to 90 + 6 = 96.
TEST(PickNearAverage, DefaultSelectionStaysWithinSixOfNinety) {
    MersenneSource random(7);
    const std::vector<int> selection = {90};
    for (int i = 0; i < 20000; ++i) {
        const int pick = PickNearAverage(90, selection, kEmotionCount, random);
        ASSERT_GE(pick, 84);
        ASSERT_LE(pick, 96);
    }
}

TEST(Pickers, EveryPickIsAnIndexOfTheList) {
    MersenneSource random(11);
    // The selections sit at the ends of the list or span it, where an offset is most likely to
    // leave the range.
    const std::vector<std::vector<int>> selections = {{0}, {150}, {0, 150}, {0, 1, 149, 150}, {3, 147}};
    for (const auto& selection : selections) {
        int sum = 0;
        for (const int i : selection) sum += i;
        // Integer division drops any fraction. The selections are not empty, so the divisor is not
        // zero, and the average lies between their smallest and largest index.
        const int average = sum / static_cast<int>(selection.size());
        for (int i = 0; i < 5000; ++i) {
            const int near = PickNearAverage(average, selection, kEmotionCount, random);
            const int from = PickFromSelection(selection, kEmotionCount, random);
            // ASSERT ends the test at the first bad pick, so one fault is not reported thousands
            // of times.
            ASSERT_TRUE(near >= 0 && near < kEmotionCount) << near;
            ASSERT_TRUE(from >= 0 && from < kEmotionCount) << from;
        }
    }
}

}  // namespace
}  // namespace vorella
