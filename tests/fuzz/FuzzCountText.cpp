// The count reader on any text: what it accepts matches its grammar and has
// the correctly rounded value (the C library's strtod is correctly rounded).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plan/DecimalReader.h"

namespace {

bool Grammar(std::string_view text, std::string& number) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    number = std::string(text.substr(start, i - start));
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return digits > 0 && i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = vorella::ReadDecimal(text);
    std::string number;
    const bool fits = Grammar(text, number);
    if (value.has_value() != fits) std::abort();
    if (!value) return 0;
    const double expected = std::strtod(number.c_str(), nullptr);
    // strtod gives infinity where the reader keeps the largest finite value,
    // and 0 where the reader keeps the smallest positive one for a nonzero fraction.
    if (std::isinf(expected)) return std::fabs(*value) == std::numeric_limits<double>::max() ? 0 : (std::abort(), 0);
    if (expected == 0.0 && *value != 0.0)
        return std::fabs(*value) == std::numeric_limits<double>::denorm_min() ? 0 : (std::abort(), 0);
    if (*value != expected && !(expected == 0.0 && *value == 0.0)) std::abort();
    return 0;
}
