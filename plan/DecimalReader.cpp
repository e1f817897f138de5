#include "plan/DecimalReader.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace vorella {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> ReadDecimal(std::string_view text) {
    // First the grammar: blanks, a sign, digits with an optional fraction, blanks.
    std::size_t i = 0;
    const std::size_t end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    int digits = 0;
    while (i < end && IsDigit(text[i])) {
        ++digits;
        ++i;
    }
    if (i < end && text[i] == '.') {
        ++i;
        while (i < end && IsDigit(text[i])) {
            ++digits;
            ++i;
        }
    }
    const std::size_t numberEnd = i;
    while (i < end && IsBlank(text[i])) ++i;
    if (digits == 0 || i != end) return std::nullopt;

    // Then the value, correctly rounded: "8.99999999999999999" is 9, not a
    // hair above it, so a count never gains a block from rounding errors.
    const std::string_view number = text.substr(numberStart, numberEnd - numberStart);
    double value = 0.0;
    const auto [stop, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Beyond what a double holds: a whole part of hundreds of digits is
        // huge; otherwise it is a positive fraction too small to hold.
        const std::string_view whole = number.substr(0, number.find('.'));
        value = whole.find_first_not_of('0') != std::string_view::npos ? std::numeric_limits<double>::max()
                                                                       : std::numeric_limits<double>::denorm_min();
    } else if (error != std::errc() || stop != number.data() + number.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace vorella
