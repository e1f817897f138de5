/*
 * Checks the functions that turn option texts into values and throw UsageError for texts they
 * refuse. They are called directly, without running the program. Emotions, keys, ranges and kinds
 * become indices or ticks, while the count of a row stays text. ParseDecimal is given the option's
 * name, a noun and the limits, and its table pins both the values and the wording of refusals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "cli/CliOptions.h"
#include "support/CaseName.h"

namespace vorella::cli {
namespace {

TEST(ParseEmotions, IndicesAndWordsInAnyCase) {
    EXPECT_EQ(ParseEmotions("90"), (std::vector<int>{90}));
    // Words and indices mix, the space after a comma is ignored, the repeated 0 appears once and
    // the result is ascending.
    EXPECT_EQ(ParseEmotions("joy, 0,Calm,0"), (std::vector<int>{0, 91, 133}));
    EXPECT_EQ(ParseEmotions(""), std::vector<int>{});
    EXPECT_THROW(ParseEmotions("151"), UsageError);
    EXPECT_THROW(ParseEmotions("-1"), UsageError);
    EXPECT_THROW(ParseEmotions("gladness"), UsageError);
    // The comma leaves an empty last item, which is refused, although a wholly empty text above
    // means no emotions.
    EXPECT_THROW(ParseEmotions("90,"), UsageError);
}

TEST(ParseKey, ItemTextsAndTheirHalves) {
    // Keys count semitones up from A, so C is 3 and G# is 11. A black key may be given by its
    // joint text or by either half.
    const std::vector<std::pair<std::string, int>> cases = {{"A", 0},  {"A#/Bb", 1}, {"A#", 1},     {"Bb", 1},
                                                            {"bb", 1}, {"B", 2},     {"c", 3},      {"Db", 4},
                                                            {"F#", 9}, {"Gb", 9},    {"G#/Ab", 11}, {"Ab", 11}};
    for (const auto& [text, key] : cases) EXPECT_EQ(ParseKey(text), key) << text;
    EXPECT_THROW(ParseKey("H"), UsageError);
    // Cb sounds like B but is no half of an item text, so it is refused.
    EXPECT_THROW(ParseKey("Cb"), UsageError);
    EXPECT_THROW(ParseKey(""), UsageError);
}

TEST(ParseVocalRange, FourNames) {
    EXPECT_EQ(ParseVocalRange("soprano"), 0);
    EXPECT_EQ(ParseVocalRange("Alto"), 1);
    EXPECT_EQ(ParseVocalRange("TENOR"), 2);
    EXPECT_EQ(ParseVocalRange("bass"), 3);
    EXPECT_THROW(ParseVocalRange("baritone"), UsageError);
}

TEST(ParseRow, KeepsTheCountTextAsTyped) {
    // A count that is no number passes here; it is the song run that refuses it, with a message
    // naming the row.
    const ArrangementRow row = ParseRow("chorus:abc");
    EXPECT_EQ(row.kind, SectionKind::Chorus);
    EXPECT_EQ(row.countText, "abc");
    EXPECT_EQ(ParseRow("PreChorus:2.5").kind, SectionKind::PreChorus);
    EXPECT_EQ(ParseRow("Verse:-2").countText, "-2");
    EXPECT_EQ(ParseRow("None:").kind, SectionKind::None);
    EXPECT_EQ(ParseRow("Outro:").countText, "");
    EXPECT_THROW(ParseRow("Refrain:4"), UsageError);
    // Without a colon there is no kind to read, while "None:" and "Outro:" above show that the
    // count may be empty.
    EXPECT_THROW(ParseRow("4"), UsageError);
}

TEST(ParseKinds, TicksTheNamedKinds) {
    const auto ticks = ParseKinds("verse,Chorus");
    // The two words set places 1 and 3 of the six. "none" is refused below: ParseRow knows it as a
    // kind, but it has no place here.
    EXPECT_EQ(ticks, (std::array<bool, 6>{false, true, false, true, false, false}));
    EXPECT_EQ(ParseKinds(""), (std::array<bool, 6>{}));
    EXPECT_THROW(ParseKinds("none"), UsageError);
    EXPECT_THROW(ParseKinds("hook"), UsageError);
}

TEST(ParseActivity, SixValuesFromTwentyFiveToFifty) {
    // Both limits are allowed, so 25 and 50 pass while 24 and 51 below are refused.
    EXPECT_EQ(ParseActivity("25,50,35,35,32,34"), (std::array<int, 6>{25, 50, 35, 35, 32, 34}));
    EXPECT_THROW(ParseActivity("24,40,35,35,32,34"), UsageError);
    EXPECT_THROW(ParseActivity("35,40,35,35,32,51"), UsageError);
    EXPECT_THROW(ParseActivity("35,40,35"), UsageError);
    EXPECT_THROW(ParseActivity("35,40,35,35,32,3x"), UsageError);
}

struct DecimalCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> value;  ///< none: refused
    const char* inMessage;              ///< a text the refusal holds
};

// GoogleTest finds this overload through the namespace of the argument and prints the case's name;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const DecimalCase& c, std::ostream* out) { *out << c.name; }

class ParseDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

// Numbers in options read in decimal only, the same under every locale: a
// leading zero is no octal prefix, and hex is refused, not read.
TEST_P(ParseDecimalTest, ReadsDecimalDigitsOnly) {
    const DecimalCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(ParseDecimal(c.text, "--tempo", "a tempo", 40, 320), *c.value);
        return;
    }
    try {
        ParseDecimal(c.text, "--tempo", "a tempo", 40, 320);
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
    }
}

// The limits 40 and 320 are themselves accepted. A refusal quotes the number as typed, so "0321"
// keeps its zero. The last text has more digits than std::int64_t can hold and must still be
// reported as out of range, not wrap to a smaller number.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDecimalTest,
    ::testing::Values(DecimalCase{"Plain", "120", 120, ""}, DecimalCase{"LeadingZeroIsNoOctal", "0100", 100, ""},
                      DecimalCase{"LeadingZeroBeforeNine", "090", 90, ""}, DecimalCase{"SpacesAround", " 96 ", 96, ""},
                      DecimalCase{"Lowest", "40", 40, ""}, DecimalCase{"Highest", "320", 320, ""},
                      DecimalCase{"Hex", "0x78", std::nullopt, "'0x78' is not a whole number in decimal digits"},
                      DecimalCase{"Plus", "+120", std::nullopt, "decimal digits"},
                      DecimalCase{"Negative", "-120", std::nullopt, "decimal digits"},
                      DecimalCase{"Fraction", "120.0", std::nullopt, "decimal digits"},
                      DecimalCase{"Exponent", "1e2", std::nullopt, "decimal digits"},
                      DecimalCase{"Empty", "", std::nullopt, "--tempo: the value is empty; give a tempo"},
                      DecimalCase{"OnlySpaces", "  ", std::nullopt, "the value is empty"},
                      DecimalCase{"BelowTheRange", "39", std::nullopt, "--tempo: 39 is outside 40 .. 320."},
                      DecimalCase{"AboveTheRange", "0321", std::nullopt, "0321 is outside 40 .. 320."},
                      DecimalCase{"FarTooLong", "99999999999999999999999", std::nullopt, "is outside 40 .. 320"}),
    testing::CaseName{});

TEST(ParsePath, AnEmptyValueIsRefusedNamingTheOption) {
    EXPECT_EQ(ParsePath("x.wav", "--wav", "a WAV file"), std::filesystem::path("x.wav"));
    try {
        ParsePath("", "--wav", "a WAV file");
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        // The whole text is compared, since both the option's name and the noun passed in must end
        // up in it.
        EXPECT_STREQ(e.what(), "--wav: the value is empty; give a WAV file, or leave the option out.");
    }
}

}  // namespace
}  // namespace vorella::cli
