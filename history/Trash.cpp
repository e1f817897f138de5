#include "history/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "history/internal/FileUri.h"

namespace vorella {
namespace {

/// The most names tried before the trash is called full.
constexpr int kMaxTrashNames = 1000;

std::string TrashInfo(const std::filesystem::path& path, std::chrono::system_clock::time_point when) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&time, &local);
    char date[96];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return "[Trash Info]\nPath=" + PercentEncodedPath(path.string()) + "\nDeletionDate=" + date + "\n";
}

/// Makes folder (mode 0700) when missing; false when it cannot be, or is no folder.
bool MadeFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    return KindOf(folder) == FileKind::Folder;
}

/// Renames from to to unless to exists; errno tells why not.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: the name was free a moment ago.
    if (KindOf(to) != FileKind::Missing) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string WhyNot(int error) {
    if (error == EXDEV) return "the trash is on another disk than the song";
    return std::strerror(error);
}

}  // namespace

std::filesystem::path HomeTrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::filesystem::path(data) / "Trash";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "Trash";
    return {};
}

TrashOutcome MoveToTrash(const std::filesystem::path& path, const std::filesystem::path& trash,
                         std::chrono::system_clock::time_point when) {
    TrashOutcome outcome;
    if (trash.empty()) {
        outcome.whyNot = "there is no trash folder (neither XDG_DATA_HOME nor HOME is set)";
        return outcome;
    }
    const std::filesystem::path files = trash / "files";
    const std::filesystem::path info = trash / "info";
    std::error_code error;
    std::filesystem::create_directories(trash.parent_path(), error);
    if (!MadeFolder(trash) || !MadeFolder(files) || !MadeFolder(info)) {
        outcome.whyNot = "the trash folder '" + trash.string() + "' cannot be made: " + std::strerror(errno);
        return outcome;
    }
    const std::string name = path.filename().string();
    for (int attempt = 1; attempt <= kMaxTrashNames; ++attempt) {
        const std::string candidate = attempt == 1 ? name : name + " " + std::to_string(attempt);
        const std::filesystem::path infoFile = info / (candidate + ".trashinfo");
        // The info file is made first and exclusively: it holds the name.
        const int reserved = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (reserved < 0) {
            if (errno == EEXIST) continue;
            outcome.whyNot = "the trash cannot be written: " + std::string(std::strerror(errno));
            return outcome;
        }
        ::close(reserved);
        const auto unreserve = [&infoFile] { ::unlink(infoFile.c_str()); };
        try {
            const std::string text = TrashInfo(path, when);
            WriteFileSafely(infoFile, Bytes(text.begin(), text.end()), "trash information");
        } catch (const VorellaError& failure) {
            unreserve();
            outcome.whyNot = failure.what();
            return outcome;
        }
        const std::filesystem::path target = files / candidate;
        if (RenameWithoutReplacing(path, target)) {
            outcome.trashed = true;
            outcome.trashedAs = target;
            return outcome;
        }
        const int renameError = errno;
        unreserve();
        // A file left in files/ without its information takes the name.
        if (renameError == EEXIST || renameError == ENOTEMPTY) continue;
        outcome.whyNot = WhyNot(renameError);
        return outcome;
    }
    outcome.whyNot = "the trash has no free name for '" + name + "'";
    return outcome;
}

}  // namespace vorella
