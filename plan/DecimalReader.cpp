#include "plan/DecimalReader.h"

namespace vorella {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    const std::size_t end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    double sign = 1.0;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1.0;
        ++i;
    }
    double value = 0.0;
    int digits = 0;
    while (i < end && IsDigit(text[i])) {
        value = value * 10.0 + (text[i] - '0');
        ++digits;
        ++i;
    }
    if (i < end && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < end && IsDigit(text[i])) {
            value += (text[i] - '0') * scale;
            scale /= 10.0;
            ++digits;
            ++i;
        }
    }
    while (i < end && IsBlank(text[i])) ++i;
    if (digits == 0 || i != end) return std::nullopt;
    return sign * value;
}

}  // namespace vorella
