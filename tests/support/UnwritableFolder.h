#pragma once

#include <unistd.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace vorella::testing {

/// A folder that exists and in which nothing can be made: a read-only
/// folder in temp when the tests do not run as root, else /proc, which even
/// root cannot add files or folders to.
inline std::filesystem::path UnwritableFolder(const TempFolder& temp) {
    if (::geteuid() == 0) return "/proc";
    const std::filesystem::path folder = temp / "read-only";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return folder;
}

}  // namespace vorella::testing
