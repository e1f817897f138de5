/*
 * Runs two table-driven suites over words as users type them, one through EmotionFromWord and one
 * through KindFromName. Both share one case type: a row fills in the answer for its own suite and
 * leaves the other answer empty, where no test reads it. The two tables differ because the lookups
 * do not ignore the same characters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plan/Emotions.h"
#include "plan/SectionKind.h"

namespace vorella {
namespace {

// The words a user types for an emotion or a section kind, in the options, the
// request text and the keep lists: blanks around them, case and hyphens differ.
struct WordCase {
    std::string name;
    std::string typed;
    std::optional<int> emotion;
    std::optional<SectionKind> kind;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages instead of dumping the struct.
void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

class EmotionWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(EmotionWordTest, FindsTheEmotionOrNone) { EXPECT_EQ(EmotionFromWord(GetParam().typed), GetParam().emotion); }

// Blanks are dropped at the ends only and a hyphen counts as a letter: "  calm" gives 91, while
// "ca lm" and "selfconscious" give nothing.
INSTANTIATE_TEST_SUITE_P(Words, EmotionWordTest,
                         ::testing::Values(WordCase{"BlanksBefore", "  calm", 91, {}},
                                           WordCase{"BlanksOnBothSides", " joy  ", 133, {}},
                                           WordCase{"HyphenKept", "self-conscious", 71, {}},
                                           WordCase{"HyphenMissing", "selfconscious", std::nullopt, {}},
                                           WordCase{"BlankInside", "ca lm", std::nullopt, {}}),
                         [](const auto& info) { return info.param.name; });

class KindWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(KindWordTest, FindsTheKindOrNone) { EXPECT_EQ(KindFromName(GetParam().typed), GetParam().kind); }

// Blanks and hyphens do not count here, so "pre-chorus" and "Pre Chorus" are one kind. None is a
// kind that was found; nullopt means the word is unknown.
INSTANTIATE_TEST_SUITE_P(Words, KindWordTest,
                         ::testing::Values(WordCase{"Plain", "chorus", {}, SectionKind::Chorus},
                                           WordCase{"AnyCase", "PreChorus", {}, SectionKind::PreChorus},
                                           WordCase{"Hyphenated", "pre-chorus", {}, SectionKind::PreChorus},
                                           WordCase{"TwoWords", "Pre Chorus", {}, SectionKind::PreChorus},
                                           WordCase{"None", "none", {}, SectionKind::None},
                                           WordCase{"NoneAsListed", "- None -", {}, SectionKind::None},
                                           WordCase{"Unknown", "refrain", {}, std::nullopt},
                                           WordCase{"Empty", "", {}, std::nullopt}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorella
