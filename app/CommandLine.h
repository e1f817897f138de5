#pragma once

#include <optional>
#include <ostream>

namespace vorella {

/// What `vorella --help` prints.
const char* WindowUsageText();

/// Handles the options that print and exit, before the window is made:
/// --help (-h) prints the usage to out, --version prints "vorella 0.1.0".
/// Any other argument is left for Qt (-platform, -style, ...).
/// @return the exit status when the program is to end now, else std::nullopt
std::optional<int> HandleInfoOptions(int argc, const char* const* argv, std::ostream& out);

}  // namespace vorella
