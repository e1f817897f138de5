#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plan/DecimalReader.h"

namespace vorella {
namespace {

struct DecimalCase {
    std::string text;
    std::optional<double> value;
};

class ReadDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ReadDecimalTest, ReadsSignDigitsAndFractionOnly) {
    const DecimalCase& c = GetParam();
    const std::optional<double> value = ReadDecimal(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << "'" << c.text << "'";
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *c.value) << "'" << c.text << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadDecimalTest,
    ::testing::Values(DecimalCase{"4", 4}, DecimalCase{"0", 0}, DecimalCase{"-2", -2},
                      DecimalCase{"+3", 3}, DecimalCase{"2.5", 2.5}, DecimalCase{" 4 ", 4},
                      DecimalCase{"\t6", 6}, DecimalCase{".5", 0.5}, DecimalCase{"3.", 3},
                      DecimalCase{"007", 7}, DecimalCase{"-0.25", -0.25},
                      DecimalCase{"", std::nullopt}, DecimalCase{"   ", std::nullopt},
                      DecimalCase{"abc", std::nullopt}, DecimalCase{"4a", std::nullopt},
                      DecimalCase{"1e3", std::nullopt}, DecimalCase{"2,5", std::nullopt},
                      DecimalCase{"-", std::nullopt}, DecimalCase{".", std::nullopt},
                      DecimalCase{"+-2", std::nullopt}, DecimalCase{"1 2", std::nullopt},
                      DecimalCase{"0x10", std::nullopt}, DecimalCase{"inf", std::nullopt},
                      DecimalCase{"nan", std::nullopt}));

}  // namespace
}  // namespace vorella
