#include "base/FolderFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "base/Printable.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "'" + Printable(path.string()) + "'"; }

[[noreturn]] void Fail(const char* doing, const std::filesystem::path& file, int error) {
    throw VorellaError("Could not " + std::string(doing) + " " + Quoted(file) + ": " + std::strerror(error) +
                       ". Check that the folder exists and that you may write to it.");
}

[[noreturn]] void NotARegularFile(const std::filesystem::path& file, FileKind kind) {
    throw VorellaError(Quoted(file) + " is " + std::string(KindText(kind)) +
                       ", not a regular file. Vorella reads and writes only regular files in its working "
                       "folder and follows no links there; remove or rename it, then make the song again.");
}

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

/// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0) ::close(m_descriptor);
    }
    Descriptor(Descriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    int Get() const { return m_descriptor; }
    /// Closes now, reporting a failure of close (a late write error) as errno.
    bool Close() { return ::close(std::exchange(m_descriptor, -1)) == 0; }

private:
    int m_descriptor;
};

/// Reads at most maxBytes from an open regular file.
Bytes ReadUpTo(int descriptor, std::size_t maxBytes, const std::filesystem::path& file) {
    Bytes bytes;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
        bytes.reserve(std::min(maxBytes, static_cast<std::size_t>(status.st_size)));
    std::uint8_t buffer[16384];
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
        const ssize_t got = ::read(descriptor, buffer, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read", file, errno);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

void WriteAll(int descriptor, std::span<const std::uint8_t> bytes, const std::filesystem::path& file) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            Fail("write", file, errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

constexpr std::string_view kTemporaryStart = ".vorella-";
constexpr std::string_view kTemporaryEnd = ".tmp";

std::string TemporaryName(const std::string& name, int counter) {
    return std::string(kTemporaryStart) + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter) +
           std::string(kTemporaryEnd);
}

}  // namespace

FileKind KindOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return FileKind::Missing;
    return KindOfMode(status.st_mode);
}

std::string_view KindText(FileKind kind) {
    switch (kind) {
        case FileKind::Missing: return "missing";
        case FileKind::Regular: return "a regular file";
        case FileKind::Folder: return "a folder";
        case FileKind::Link: return "a symbolic link";
        case FileKind::Fifo: return "a FIFO (named pipe)";
        case FileKind::Device: return "a device";
        case FileKind::Socket: return "a socket";
        case FileKind::Other: break;
    }
    return "a special file";
}

std::optional<Bytes> ReadFolderFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::string_view tooLong) {
    // Look before opening: opening a device can have effects of its own.
    const FileKind kind = KindOf(file);
    if (kind == FileKind::Missing) return std::nullopt;
    if (kind != FileKind::Regular) NotARegularFile(file, kind);
    Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (descriptor.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) NotARegularFile(file, FileKind::Link);
        Fail("read", file, errno);
    }
    // It may have been swapped between the look and the open.
    struct stat status {};
    if (::fstat(descriptor.Get(), &status) != 0) Fail("read", file, errno);
    if (!S_ISREG(status.st_mode)) NotARegularFile(file, KindOfMode(status.st_mode));
    Bytes bytes = ReadUpTo(descriptor.Get(), tooLong.empty() ? maxBytes : maxBytes + 1, file);
    if (!tooLong.empty() && bytes.size() > maxBytes)
        throw VorellaError(Quoted(file) + " " + std::string(tooLong) + " (more than " + std::to_string(maxBytes) +
                           " bytes); remove or rename it, then make the song again.");
    return bytes;
}

std::optional<OutsideFile> ReadOutsideFile(const std::filesystem::path& file, std::size_t maxBytes) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        if (errno == ELOOP) return OutsideFile{FileKind::Link, {}};
        Fail("read", file, errno);
    }
    OutsideFile result{KindOfMode(status.st_mode), {}};
    if (result.kind != FileKind::Regular) return result;
    Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (descriptor.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("read", file, errno);
    }
    if (::fstat(descriptor.Get(), &status) != 0) Fail("read", file, errno);
    result.kind = KindOfMode(status.st_mode);
    if (result.kind == FileKind::Regular) result.bytes = ReadUpTo(descriptor.Get(), maxBytes, file);
    return result;
}

FolderWriter::FolderWriter(std::filesystem::path folder) : m_folder(std::move(folder)) {}

void FolderWriter::Add(std::string name, Bytes bytes) {
    for (auto& [existing, content] : m_files) {
        if (existing == name) {
            content = std::move(bytes);
            return;
        }
    }
    m_files.emplace_back(std::move(name), std::move(bytes));
}

void FolderWriter::Commit() {
    // Refuse every target that is not a regular file before anything is written.
    for (const auto& [name, bytes] : m_files) {
        const FileKind kind = KindOf(m_folder / name);
        if (kind != FileKind::Missing && kind != FileKind::Regular) NotARegularFile(m_folder / name, kind);
    }
    Descriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) Fail("open the folder", m_folder, errno);

    struct Staged {
        std::string name;
        std::string temporary;
        Descriptor file;
        bool named = false;  ///< the temporary has a name in the folder already
    };
    std::vector<Staged> staged;
    staged.reserve(m_files.size());
    const auto removeNamed = [&] {
        for (const Staged& s : staged)
            if (s.named) ::unlinkat(folder.Get(), s.temporary.c_str(), 0);
    };
    try {
        int counter = 0;
        for (const auto& [name, bytes] : m_files) {
            Staged s{name, TemporaryName(name, counter++), Descriptor(), false};
            // An unnamed file leaves nothing behind when the program is killed
            // while it writes; where the file system has none, a named one is
            // made exclusively (never an existing file, never through a link).
            s.file = Descriptor(::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (s.file.Get() < 0) {
                s.file = Descriptor(::openat(folder.Get(), s.temporary.c_str(),
                                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
                if (s.file.Get() < 0) Fail("write", m_folder / name, errno);
                s.named = true;
            }
            staged.push_back(std::move(s));
            WriteAll(staged.back().file.Get(), bytes, m_folder / name);
            // Start writing it out now, so the flushes below overlap.
            ::sync_file_range(staged.back().file.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        }
        // The data of every new file reaches the disk before any of them takes
        // the place of an old one. Each file is flushed on its own: flushing
        // the whole file system could wait on everything else being written.
        for (std::size_t i = 0; i < staged.size(); ++i)
            if (::fdatasync(staged[i].file.Get()) != 0) Fail("write", m_folder / m_files[i].first, errno);
        // Everything is on disk: move the files into place, each by one rename.
        for (Staged& s : staged) {
            if (!s.named) {
                const std::string self = "/proc/self/fd/" + std::to_string(s.file.Get());
                if (::linkat(AT_FDCWD, self.c_str(), folder.Get(), s.temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
                    Fail("write", m_folder / s.name, errno);
                s.named = true;
            }
            if (::renameat(folder.Get(), s.temporary.c_str(), folder.Get(), s.name.c_str()) != 0)
                Fail("write", m_folder / s.name, errno);
            s.named = false;
            if (!s.file.Close()) Fail("write", m_folder / s.name, errno);
        }
    } catch (...) {
        removeNamed();
        throw;
    }
    // The renames themselves reach the disk with the folder.
    ::fsync(folder.Get());
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(kTemporaryStart) && name.ends_with(kTemporaryEnd)) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    const std::filesystem::path file = folder / kFileName;
    m_descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (m_descriptor < 0) {
        if (errno == ELOOP) NotARegularFile(file, FileKind::Link);
        Fail("lock the folder with", file, errno);
    }
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const FileKind kind = KindOfMode(status.st_mode);
        ::close(m_descriptor);
        NotARegularFile(file, kind);
    }
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int error = errno;
            ::close(m_descriptor);
            Fail("lock the folder with", file, error);
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::close(m_descriptor);
            throw VorellaError("Another Vorella is making a song in " + Quoted(folder) +
                               ". Wait until it has finished and try again, or make this song in another folder.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FolderLock::~FolderLock() {
    if (m_descriptor >= 0) ::close(m_descriptor);  // closing lets go of the lock
}

}  // namespace vorella
