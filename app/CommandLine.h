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
    std::filesystem::path openFile;    ///< FILE: a song folder, a request or a .mid to open, absolute; empty: none
};

/// Reads the window's own options before any window is made: --help (-h)
/// prints the usage to out, --version prints "vorella 0.1.0"; --dir DIR (or
/// --dir=DIR) names the working folder, "~/" standing for the home folder.
/// One argument that is no option (or any argument after "--") is a file to
/// open, made absolute against the current folder. Any other argument is
/// left for Qt (-platform NAME, -style NAME, ...). A --dir without its folder,
/// or a second file, prints the fault to err and ends with status 2.
WindowOptions ReadWindowOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vorella
