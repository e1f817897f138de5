/*
 * Checks both directions between an emotion's number and its text: EmotionText by index, with its
 * padding, and EmotionFromWord by typed word.
 */
#include <gtest/gtest.h>

#include "plan/Emotions.h"

namespace vorella {
namespace {

TEST(Emotions, ItemTextsKeepTheirTrailingBlanks) {
    EXPECT_EQ(EmotionText(0), "suicidal             ");
    EXPECT_EQ(EmotionText(13), "helplessness");
    EXPECT_EQ(EmotionText(31), "lust" + std::string(18, ' '));
    EXPECT_EQ(EmotionText(75), "upset" + std::string(13, ' '));
    EXPECT_EQ(EmotionText(90), "Indifferent   ");
    EXPECT_EQ(EmotionText(150), "euphoria       ");
}

TEST(Emotions, WordsAreFoundWithoutCase) {
    EXPECT_EQ(EmotionFromWord("indifferent"), 90);
    EXPECT_EQ(EmotionFromWord("JOY"), 133);
    EXPECT_EQ(EmotionFromWord("self-destructive"), 32);
    EXPECT_EQ(EmotionFromWord("calm   "), 91);
    // A prefix is no match: "jo" finds nothing although "joy" is 133, and empty input gives
    // nullopt, not item 0.
    EXPECT_EQ(EmotionFromWord("jo"), std::nullopt);
    EXPECT_EQ(EmotionFromWord(""), std::nullopt);
}

}  // namespace
}  // namespace vorella
