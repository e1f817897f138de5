#pragma once

#include <filesystem>
#include <vector>

namespace vorella {

/// The folders that hold Vorella's shipped drum patterns, best first: the
/// installed share folder next to the program (<prefix>/bin/.. /share/vorella/patterns),
/// then the source tree's patterns/ for a build that is not installed. Only
/// folders that exist are listed.
/// @param programPath the running program's own path
std::vector<std::filesystem::path> ShippedPatternFolders(const std::filesystem::path& programPath);

}  // namespace vorella
