#pragma once

#include <optional>
#include <string_view>

namespace vorella {

/// Reads a decimal number: optional blanks, an optional sign, digits with an
/// optional fraction ("2", "-2", "+2.5", " 4 ", ".5", "3."), optional blanks.
/// Anything else, the empty text included, gives std::nullopt. No exponents,
/// no locale: the separator is always ".". The value is the correctly rounded
/// double of the text.
std::optional<double> ReadDecimal(std::string_view text);

}  // namespace vorella
