/*
 * Runs ReadDecimal over a table of texts and compares each result with the exact double expected,
 * or with std::nullopt where the text must be refused. CaseName turns each text into a test name
 * that gtest accepts, and PrintTo shows the text in quotes, so that blanks are visible in a
 * failure.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "plan/DecimalReader.h"

namespace vorella {
namespace {

struct DecimalCase {
    std::string text;
    std::optional<double> value;
};

void PrintTo(const DecimalCase& c, std::ostream* out) { *out << "'" << c.text << "'"; }

/// A test name from the text: letters and digits kept, the rest spelled out.
std::string CaseName(const std::string& text, std::size_t index) {
    // The index keeps names unique even when two texts are spelled alike. As an example, \"-0.25\"
    // at index 10 becomes Case10_Minus0Point25.
    std::string name = "Case" + std::to_string(index) + "_";
    for (const char c : text) {
        // std::isalnum is undefined for negative values other than EOF, and char may be signed,
        // hence the cast.
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == '.')
            name += "Point";
        else if (c == '-')
            name += "Minus";
        else if (c == '+')
            name += "Plus";
        else if (c == ' ' || c == '\t')
            name += "Blank";
        else
            name += "Other";
    }
    return name;
}

class ReadDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ReadDecimalTest, ReadsSignDigitsAndFractionOnly) {
    const DecimalCase& c = GetParam();
    const std::optional<double> value = ReadDecimal(c.text);
    // ASSERT stops here when one side is empty, so both optionals hold a value when they are
    // dereferenced below.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << "'" << c.text << "'";
    if (value) {
        // Exactly the correctly rounded value, not merely close to it.
        EXPECT_EQ(*value, *c.value) << "'" << c.text << "'";
    }
}

// Texts such as 1e3, 0x10, inf and nan are refused although strtod would take them, and a sign or
// point needs at least one digit beside it. Values outside the range of double stay finite and
// nonzero: 400 nines give the largest double, not infinity, and a 1 after 400 zeros gives the
// smallest positive one, not 0. The names use only the first 24 characters, which keeps the
// 400-digit cases short.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadDecimalTest,
    ::testing::Values(DecimalCase{"4", 4}, DecimalCase{"0", 0}, DecimalCase{"-2", -2}, DecimalCase{"+3", 3},
                      DecimalCase{"2.5", 2.5}, DecimalCase{" 4 ", 4}, DecimalCase{"\t6", 6}, DecimalCase{".5", 0.5},
                      DecimalCase{"3.", 3}, DecimalCase{"007", 7}, DecimalCase{"-0.25", -0.25},
                      DecimalCase{"", std::nullopt}, DecimalCase{"   ", std::nullopt}, DecimalCase{"abc", std::nullopt},
                      DecimalCase{"4a", std::nullopt}, DecimalCase{"1e3", std::nullopt},
                      DecimalCase{"2,5", std::nullopt}, DecimalCase{"-", std::nullopt}, DecimalCase{".", std::nullopt},
                      DecimalCase{"+-2", std::nullopt}, DecimalCase{"1 2", std::nullopt},
                      DecimalCase{"0x10", std::nullopt}, DecimalCase{"inf", std::nullopt},
                      DecimalCase{"nan", std::nullopt}, DecimalCase{"8.99999999999999999", 9.0},
                      DecimalCase{"1.2", 1.2}, DecimalCase{"0.1", 0.1}, DecimalCase{"-0.7", -0.7},
                      DecimalCase{"123456789012345678901234567890", 123456789012345678901234567890.0},
                      DecimalCase{std::string(400, '9'), std::numeric_limits<double>::max()},
                      DecimalCase{"0." + std::string(400, '0') + "1", std::numeric_limits<double>::denorm_min()}),
    [](const auto& info) { return CaseName(info.param.text.substr(0, 24), info.index); });

}  // namespace
}  // namespace vorella
