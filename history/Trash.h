#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace vorella {

// The desktop's trash, laid out as freedesktop.org file managers share it:
// a trashed file or folder lies in TRASH/files/NAME, and
// TRASH/info/NAME.trashinfo says where it came from and when, so a file
// manager can put it back.

/// The user's home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when
/// XDG_DATA_HOME is unset or not absolute; empty when there is no home either.
std::filesystem::path HomeTrashFolder();

/// What MoveToTrash did.
struct TrashOutcome {
    bool trashed = false;             ///< the path is in the trash now
    std::filesystem::path trashedAs;  ///< TRASH/files/NAME, when trashed
    std::string whyNot;               ///< for a user, when not trashed: "the trash is on another disk"
};

/// Moves path (a file or folder) into the trash folder trash: makes trash,
/// trash/files and trash/info when missing (for the user alone), reserves a
/// free NAME by creating info/NAME.trashinfo exclusively (NAME is path's
/// name, or "NAME 2", "NAME 3", ... when taken), writes the original path
/// percent-encoded and the local time of when into it, then renames path to
/// files/NAME. When any step fails (the trash lies on another file system,
/// cannot be made or written) nothing is moved, the reserved info file is
/// removed, and whyNot says why; never throws for that.
/// @param path an absolute path
TrashOutcome MoveToTrash(const std::filesystem::path& path, const std::filesystem::path& trash,
                         std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace vorella
