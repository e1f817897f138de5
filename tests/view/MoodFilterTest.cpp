// The filter over the 151 moods: what a typed text leaves in view.

#include "view/MoodFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "plan/Emotions.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

/// The list index of a mood word.
int IndexOf(const std::string& word) {
    const std::optional<int> index = EmotionFromWord(word);
    if (!index) ADD_FAILURE() << "no mood " << word;
    return index.value_or(-1);
}

struct FilterCase {
    const char* name;
    const char* typed;
    std::vector<std::string> shown;   ///< among those left in view
    std::vector<std::string> hidden;  ///< filtered away
    int count;                        ///< how many are left; -1: not counted
};

class MoodFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MoodFilterTest, LeavesTheMoodsThatHoldTheText) {
    const FilterCase& c = GetParam();
    const std::vector<int> moods = MoodsMatching(c.typed);
    EXPECT_TRUE(std::is_sorted(moods.begin(), moods.end())) << "not in list order";
    const auto has = [&moods](int index) { return std::find(moods.begin(), moods.end(), index) != moods.end(); };
    for (const std::string& word : c.shown) EXPECT_TRUE(has(IndexOf(word))) << word << " is filtered away";
    for (const std::string& word : c.hidden) EXPECT_FALSE(has(IndexOf(word))) << word << " is left in view";
    if (c.count >= 0) {
        EXPECT_EQ(static_cast<int>(moods.size()), c.count);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, MoodFilterTest,
    ::testing::Values(FilterCase{"Joy", "joy", {"joy", "enjoyment"}, {"sadness", "calm"}, -1},
                      FilterCase{"SadInCapitalsWithABlank", "SAD ", {"sadness"}, {"joy", "enjoyment"}, -1},
                      FilterCase{"APartOfAWordInTheMiddle", "differ", {"Indifferent"}, {"calm"}, -1},
                      FilterCase{"NothingTypedLeavesEvery", "", {"joy", "sadness"}, {}, kEmotionCount},
                      FilterCase{"BlanksLeaveEvery", "  \t", {"calm"}, {}, kEmotionCount},
                      FilterCase{"NoMoodHoldsIt", "zzq", {}, {"joy"}, 0}),
    CaseName());

}  // namespace
}  // namespace vorella::testing
