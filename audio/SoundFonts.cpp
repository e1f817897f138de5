/*
 * Lists SoundFont files for a caller that passes in the folders to search. The fixed system
 * folders and one folder from the environment can serve as that input; each folder is then walked
 * without descending, entries are filtered by name and type, and links are resolved before
 * duplicates are dropped and the rest sorted. No state is kept between calls, so each call reads
 * the disk afresh.
 */
#include "audio/SoundFonts.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

#include "base/AsciiText.h"

namespace vorella {
namespace {

bool IsSoundFontName(const std::filesystem::path& file) {
    // extension() keeps the dot, and a file named just ".sf2" has no extension, so it is rejected.
    const std::string extension = AsciiLower(file.extension().string());
    return extension == ".sf2" || extension == ".sf3";
}

std::filesystem::path UserDataFolder() {
    // A relative XDG_DATA_HOME is ignored and HOME decides instead.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return data;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share";
    return {};
}

}  // namespace

std::vector<std::filesystem::path> SystemSoundFontFolders() {
    std::vector<std::filesystem::path> folders = {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3",
                                                  "/usr/share/soundfonts", "/usr/local/share/soundfonts"};
    // Without this check an empty base would yield the relative path "soundfonts", searched in the
    // working directory.
    if (const std::filesystem::path data = UserDataFolder(); !data.empty()) folders.push_back(data / "soundfonts");
    return folders;
}

std::vector<std::filesystem::path> InstalledSoundFonts(std::span<const std::filesystem::path> folders) {
    std::set<std::filesystem::path> seen;
    std::vector<std::filesystem::path> found;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        if (error) continue;
        for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            if (error) break;
            const std::filesystem::path& file = entries->path();
            if (!IsSoundFontName(file)) continue;
            // Separate from error, so one unreadable entry is skipped without ending the folder's
            // walk.
            std::error_code fileError;
            // Follows links: a link to a file passes, a dangling one or a folder named "x.sf2"
            // does not.
            if (!std::filesystem::is_regular_file(file, fileError)) continue;
            std::filesystem::path real = std::filesystem::canonical(file, fileError);
            if (fileError) continue;
            // A link to a file that is no SoundFont by name (an alternatives
            // link to something else) is not offered.
            if (!IsSoundFontName(real)) continue;
            if (seen.insert(real).second) found.push_back(real);
        }
    }
    std::sort(found.begin(), found.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        const std::string left = AsciiLower(a.filename().string());
        const std::string right = AsciiLower(b.filename().string());
        // Equal names, such as "A.sf2" and "a.sf2" from two folders, fall back to the full path,
        // so the order never depends on the directory walk.
        return left != right ? left < right : a < b;
    });
    return found;
}

}  // namespace vorella
