/*
 * Lists the existing folders of shipped drum patterns, the installed one ahead of the source
 * tree's.
 */
#include "song/PatternFolders.h"

namespace vorella {

std::vector<std::filesystem::path> ShippedPatternFolders(const std::filesystem::path& programPath) {
    std::vector<std::filesystem::path> candidates;
    if (!programPath.empty()) {
        std::error_code error;
        std::filesystem::path program = std::filesystem::weakly_canonical(programPath, error);
        if (error) program = programPath;
        // Removes the program's name and then its folder: /opt/v/bin/app gives /opt/v, to which
        // the install subfolder is added.
        candidates.push_back(program.parent_path().parent_path() / VORELLA_INSTALL_PATTERNS_DIR);
    }
    candidates.emplace_back(VORELLA_SOURCE_PATTERNS_DIR);

    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& folder : candidates) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) folders.push_back(folder);
    }
    return folders;
}

}  // namespace vorella
