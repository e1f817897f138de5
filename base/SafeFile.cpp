#include "base/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "base/FolderFiles.h"
#include "base/Printable.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

/// Of the target's name, at most this much goes into a temporary's name, so
/// that the temporary's name stays within the file system's 255 bytes.
constexpr std::size_t kNameInTemporary = 160;
/// After this many bytes written, a ReplacingFile starts their writeback.
constexpr std::size_t kWritebackBytes = 4 * 1024 * 1024;

std::string Quoted(const std::filesystem::path& path) { return "'" + Printable(path.string()) + "'"; }

[[noreturn]] void CannotRead(const std::filesystem::path& file, const std::string& reason) {
    throw VorellaError("Could not read " + Quoted(file) + ": " + reason + ".");
}

[[noreturn]] void NotRegular(const std::filesystem::path& file, FileKind kind) {
    throw VorellaError(Quoted(file) + " is " + std::string(KindText(kind)) +
                       ", not a regular file, so Vorella does not read it. Remove or rename it and try again.");
}

/// Writes every byte, retrying after signals; false with errno set on failure.
bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
    // write may take fewer bytes than it was given. Of 10000 bytes with 4096 taken, the next call
    // starts at 4096 and offers 5904.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string TemporaryName(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    return TemporaryFileName(std::string_view(name).substr(0, kNameInTemporary), ::getpid(), counter++);
}

/// The process id in a temporary's name ".vorella-NAME-PID-N.tmp"; 0 for any other name.
pid_t PidOfTemporary(std::string_view name) {
    if (!name.starts_with(kTemporaryFilePrefix) || !name.ends_with(kTemporaryFileSuffix)) return 0;
    name.remove_suffix(kTemporaryFileSuffix.size());
    const std::size_t counterDash = name.rfind('-');
    if (counterDash == std::string_view::npos || counterDash < kTemporaryFilePrefix.size()) return 0;
    const std::size_t pidDash = name.rfind('-', counterDash - 1);
    if (pidDash == std::string_view::npos || pidDash < kTemporaryFilePrefix.size()) return 0;
    const std::string_view digits = name.substr(pidDash + 1, counterDash - pidDash - 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
    return pid;
}

void RemoveDeadTemporaries(int folder) {
    // A working folder with a commit record holds a killed run's set, which
    // the next song run finishes under the folder's lock: its temporaries
    // are not debris yet.
    struct stat record {};
    if (::fstatat(folder, FolderWriter::kCommitRecordName, &record, AT_SYMLINK_NOFOLLOW) == 0) return;
    // closedir closes the descriptor it was given, so the listing works on a duplicate and the
    // caller's folder stays open. The two share one read position, hence the rewind.
    const int listing = ::dup(folder);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    ::rewinddir(entries);
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t pid = PidOfTemporary(entry->d_name);
        // This process may have other ReplacingFiles open in the folder, and their temporaries are
        // still in use.
        if (pid == 0 || pid == ::getpid()) continue;
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // The name alone is not enough: a folder or link that happens to match, or another user's
        // file, stays.
        if (!S_ISREG(status.st_mode) || status.st_uid != me) continue;
        // Another user's process cannot be signalled (EPERM) but is alive.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

}  // namespace

std::string TemporaryFileName(std::string_view name, long pid, unsigned long counter) {
    return std::string(kTemporaryFilePrefix) + std::string(name) + "-" + std::to_string(pid) + "-" +
           std::to_string(counter) + std::string(kTemporaryFileSuffix);
}

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, LinkRule links, bool refuseLonger) {
    struct stat status {};
    // With Refuse the link itself is examined, with Follow what it leads to.
    const int looked = links == LinkRule::Refuse ? ::lstat(file.c_str(), &status) : ::stat(file.c_str(), &status);
    if (looked != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        // When links are followed, a chain that loops or is too long ends here and is reported as
        // a link.
        if (errno == ELOOP) return {FileKind::Link, {}, false};
        CannotRead(file, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) return {KindOfMode(status.st_mode), {}, false};
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. O_NOFOLLOW repeats the link rule at the open itself,
    // where a link put there since the look gives ELOOP.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == LinkRule::Refuse ? O_NOFOLLOW : 0);
    const int descriptor = ::open(file.c_str(), flags);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        if (errno == ELOOP) return {FileKind::Link, {}, false};
        CannotRead(file, std::strerror(errno));
    }
    // Closes the descriptor on each return and throw below.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    // It may have been swapped between the look and the open.
    if (::fstat(descriptor, &status) != 0) CannotRead(file, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return {KindOfMode(status.st_mode), {}, false};
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (refuseLonger && size > maxBytes) return {FileKind::Regular, {}, true};

    // One byte more than allowed shows a file that grew since it was looked at.
    const std::size_t limit = refuseLonger ? maxBytes + 1 : maxBytes;
    FileRead read{FileKind::Regular, {}, false};
    // The size only guides the reserve. A huge file read with a limit of 1000 reserves 1000 bytes,
    // and a file that reports size 0 yet has content, as in /proc, is still read to its end.
    read.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, size)));
    std::uint8_t buffer[16384];
    while (read.bytes.size() < limit) {
        // Never asks past the limit: with 20000 and full reads, the first takes 16384 bytes and
        // the second 3616.
        const ssize_t got = ::read(descriptor, buffer, std::min(sizeof buffer, limit - read.bytes.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            CannotRead(file, std::strerror(errno));
        }
        if (got == 0) break;
        read.bytes.insert(read.bytes.end(), buffer, buffer + got);
    }
    // With maxBytes 100 the limit is 101, so a 101st byte proves the file too long, and what was
    // read is dropped.
    if (refuseLonger && read.bytes.size() > maxBytes) return {FileKind::Regular, {}, true};
    return read;
}

std::optional<Bytes> ReadUserFile(const std::filesystem::path& file, std::size_t maxBytes, std::string_view tooLong,
                                  LinkRule links) {
    // Giving a reason is what turns the refusal on, so read.tooLong is set only when there is text
    // to put in the message.
    FileRead read = ReadRegularFile(file, maxBytes, links, !tooLong.empty());
    if (read.kind == FileKind::Missing) return std::nullopt;
    if (read.kind != FileKind::Regular) NotRegular(file, read.kind);
    if (read.tooLong)
        throw VorellaError(Quoted(file) + " " + std::string(tooLong) + " (more than " + std::to_string(maxBytes) +
                           " bytes); remove or rename it and try again.");
    // A member of a local is not moved implicitly on return; without the move the whole content
    // would be copied.
    return std::move(read.bytes);
}

ReplacingFile::ReplacingFile(std::filesystem::path target, std::string what)
    : m_target(std::move(target)), m_what(std::move(what)) {
    // A path such as "songs/" ends in a slash and has no file name. Fail builds its message from
    // m_target and m_what, which are both set by now.
    if (m_target.empty() || !m_target.has_filename()) Fail("it names no file");
    m_folder = m_target.parent_path().empty() ? std::filesystem::path(".") : m_target.parent_path();
    struct stat status {};
    // A target that does not exist yet fails the lstat and is accepted.
    if (::lstat(m_target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        const FileKind kind = KindOfMode(status.st_mode);
        Fail("it is " + std::string(KindText(kind)) + ", not a regular file" +
             (kind == FileKind::Link ? " (Vorella writes through no link)" : ""));
    }
    // The later open, link and rename go through this descriptor, so they stay in the same folder
    // even if its path is renamed meanwhile.
    m_folderDescriptor = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderDescriptor < 0) Fail(std::strerror(errno));
    RemoveDeadTemporaries(m_folderDescriptor);
    // O_TMPFILE comes without O_EXCL, which would forbid Commit to link the file in later. The
    // umask narrows 0666, as for an ordinary new file.
    m_descriptor = ::openat(m_folderDescriptor, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: an exclusive new name, never through a link.
        const std::string name = TemporaryName(m_target.filename().string());
        m_descriptor =
            ::openat(m_folderDescriptor, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // A filled m_temporary also tells Commit that the file has a name already and needs no
        // link.
        if (m_descriptor >= 0) m_temporary = name;
    }
    if (m_descriptor < 0) {
        // The close may overwrite errno. It is done by hand because no destructor runs for an
        // object whose constructor throws.
        const int error = errno;
        ::close(m_folderDescriptor);
        Fail(std::strerror(error));
    }
}

ReplacingFile::~ReplacingFile() {
    // After a successful Commit there is no name left to remove. An unnamed file disappears with
    // its descriptor, and the folder closes last because unlinkat needs it.
    if (!m_temporary.empty()) ::unlinkat(m_folderDescriptor, m_temporary.c_str(), 0);
    if (m_descriptor >= 0) ::close(m_descriptor);
    if (m_folderDescriptor >= 0) ::close(m_folderDescriptor);
}

void ReplacingFile::Fail(const std::string& reason) const {
    throw VorellaError("The " + m_what + " " + Quoted(m_target) + " cannot be written: " + reason +
                       ". Choose a folder that exists and that you may write to.");
}

void ReplacingFile::Write(std::span<const std::uint8_t> bytes) {
    if (m_descriptor < 0) Fail("it is complete already");
    if (!WriteAll(m_descriptor, bytes)) Fail(std::strerror(errno));
    // A large file starts on its way to the disk while the rest is written,
    // so that the flush in Commit has little left to wait for.
    m_unflushed += bytes.size();
    // With writes of 1 MiB every fourth one starts a writeback. Offset 0 and length 0 span the
    // file to its end, and the call does not wait for the disk; durability rests on fdatasync in
    // Commit.
    if (m_unflushed >= kWritebackBytes) {
        ::sync_file_range(m_descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
        m_unflushed = 0;
    }
}

void ReplacingFile::Commit() {
    if (m_descriptor < 0) Fail("it is complete already");
    // The data must be on the disk before the rename, or a crash could leave the target's name on
    // a file whose content never arrived.
    if (::fdatasync(m_descriptor) != 0) Fail(std::strerror(errno));
    // A rename needs a name to start from, and linkat cannot replace an existing target, so an
    // unnamed file first gets a temporary name.
    if (m_temporary.empty()) {
        const std::string name = TemporaryName(m_target.filename().string());
        const std::string self = "/proc/self/fd/" + std::to_string(m_descriptor);
        // The first form follows the /proc entry to the open file; the second needs no /proc, but
        // the kernel may demand a privilege for it.
        if (::linkat(AT_FDCWD, self.c_str(), m_folderDescriptor, name.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(m_descriptor, "", m_folderDescriptor, name.c_str(), AT_EMPTY_PATH) != 0)
            Fail(std::strerror(errno));
        // Set only once the link exists, so that the destructor removes it if a later step throws.
        m_temporary = name;
    }
    // Refused at the start already; looked at again in case it was swapped
    // since. The rename itself replaces a link, never what it points to.
    struct stat status {};
    if (::fstatat(m_folderDescriptor, m_target.filename().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(status.st_mode))
        Fail("it is " + std::string(KindText(KindOfMode(status.st_mode))) + ", not a regular file");
    // Both names are in one folder, so the rename is a single step: others see the old file or the
    // new one, never a part.
    if (::renameat(m_folderDescriptor, m_temporary.c_str(), m_folderDescriptor, m_target.filename().c_str()) != 0)
        Fail(std::strerror(errno));
    m_temporary.clear();
    // Set to -1 before the close, so that the destructor does not close the same number again if
    // this one fails.
    const int descriptor = std::exchange(m_descriptor, -1);
    if (::close(descriptor) != 0) Fail(std::strerror(errno));
    // The rename reaches the disk with the folder.
    ::fsync(m_folderDescriptor);
}

void WriteFileSafely(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string what) {
    // If Write or Commit throws, unwinding destroys this object and its temporary goes with it.
    ReplacingFile file(target, std::move(what));
    file.Write(bytes);
    file.Commit();
}

ScratchFile::ScratchFile(const std::filesystem::path& folder) : m_folder(folder) {
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    // Opened for both directions, since ReadAt reads back what Append wrote, and with access for
    // the owner alone.
    m_descriptor = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // The name follows the common pattern, so if the program is killed before the unlink,
        // RemoveDeadTemporaries can recognise the leftover.
        const std::filesystem::path named = where / TemporaryName("scratch");
        m_descriptor = ::open(named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_descriptor >= 0) ::unlink(named.c_str());
    }
    if (m_descriptor < 0)
        throw VorellaError("Could not make a scratch file in " + Quoted(where) + ": " + std::strerror(errno) +
                           ". Choose a folder that exists and that you may write to.");
}

ScratchFile::~ScratchFile() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

void ScratchFile::Append(std::span<const std::uint8_t> bytes) {
    if (!WriteAll(m_descriptor, bytes))
        throw VorellaError("Could not write a scratch file in " + Quoted(m_folder) + ": " + std::strerror(errno) +
                           ". Free some space on the disk and try again.");
    // Counted only after the whole span is written; a failed Append may leave bytes in the file
    // that m_size does not include.
    m_size += bytes.size();
}

void ScratchFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pread leaves the file position alone, so reads may be mixed with Append, which continues
        // at that position.
        const ssize_t got =
            ::pread(m_descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the span was full, which throws instead of returning a
        // partly filled buffer.
        if (got <= 0)
            throw VorellaError("Could not read back a scratch file in " + Quoted(m_folder) + ": " +
                               (got < 0 ? std::strerror(errno) : "it ends early") + ". Try again.");
        done += static_cast<std::size_t>(got);
    }
}

void RemoveDeadTemporaryFiles(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A missing folder or an empty path ends here without an error.
    if (descriptor < 0) return;
    RemoveDeadTemporaries(descriptor);
    ::close(descriptor);
}

}  // namespace vorella
