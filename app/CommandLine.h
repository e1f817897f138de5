#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace vorella {

/// What `vorella --help` prints.
const char* WindowUsageText();

/// What the command line asks of the window.
struct WindowOptions {
    std::optional<int> exitStatus;     ///< set: end now with this status (after --help, --version or a fault)
    std::filesystem::path workFolder;  ///< --dir: out.mid and the keep files go there; empty: the current folder
};

/// Reads the window's own options before any window is made: --help (-h)
/// prints the usage to out, --version prints "vorella 0.1.0"; --dir DIR (or
/// --dir=DIR) names the working folder, "~/" standing for the home folder.
/// Any other argument is left for Qt (-platform, -style, ...). A --dir
/// without its folder prints the fault to err and ends with status 2.
WindowOptions ReadWindowOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vorella
