#include "base/FolderFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef VORELLA_HAVE_LIBURING
#include <liburing.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/Printable.h"
#include "base/SafeFile.h"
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

std::string TemporaryName(const std::string& name, int counter) {
    return TemporaryFileName(name, ::getpid(), static_cast<unsigned long>(counter));
}

bool IsTemporaryName(std::string_view name) {
    return name.size() > kTemporaryFilePrefix.size() + kTemporaryFileSuffix.size() &&
           name.starts_with(kTemporaryFilePrefix) && name.ends_with(kTemporaryFileSuffix) &&
           name.find('/') == std::string_view::npos;
}

// The commit record: its first line, one "temporary<TAB>target" line per
// file in the order of the renames, and its last line.
constexpr std::string_view kRecordFirstLine = "vorella commit 1";
constexpr std::string_view kRecordLastLine = "end";
constexpr std::size_t kMaxRecordBytes = 1u << 20;

/// A new file of the set before it has its place.
struct Staged {
    std::string name;       ///< the target
    std::string temporary;  ///< the name it has while it waits to be renamed
    Descriptor file;
    bool named = false;  ///< the temporary has a name in the folder already
};

/// Opens a new file for name in folder: unnamed where the file system allows
/// (a kill while it is written leaves nothing behind), else created
/// exclusively under its temporary name (never an existing file, never
/// through a link).
Staged Stage(int folder, const std::string& name, std::string temporary, const std::filesystem::path& folderPath) {
    Staged s{name, std::move(temporary), Descriptor(), false};
    s.file = Descriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (s.file.Get() < 0) {
        s.file = Descriptor(
            ::openat(folder, s.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (s.file.Get() < 0) Fail("write", folderPath / name, errno);
        s.named = true;
    }
    return s;
}

/// Gives an unnamed staged file its temporary name.
void Name(int folder, Staged& s, const std::filesystem::path& folderPath) {
    if (s.named) return;
    const std::string self = "/proc/self/fd/" + std::to_string(s.file.Get());
    if (::linkat(AT_FDCWD, self.c_str(), folder, s.temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
        Fail("write", folderPath / s.name, errno);
    s.named = true;
}

struct FlushResult {
    bool batched = false;     ///< all flushes went in one io_uring submission
    std::vector<int> errors;  ///< per descriptor: 0, or the errno of its flush
};

/// The errno a flush of one file submitted through io_uring gives when the
/// kernel cannot do that operation there (rather than a failed write).
bool FlushUnsupported(int error) { return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS; }

#ifdef VORELLA_HAVE_LIBURING
/// Submits one fdatasync per descriptor in one io_uring submission and waits
/// for them all. False when io_uring is not available here (not built in the
/// kernel, refused by a seccomp filter, no memory to lock). A flush marked
/// done has its result in errors; the caller flushes the others itself.
bool FlushInOneBatch(std::span<const int> descriptors, std::vector<int>& errors, std::vector<bool>& done) {
    struct io_uring ring {};
    if (::io_uring_queue_init(static_cast<unsigned>(descriptors.size()), &ring, 0) < 0) return false;
    unsigned queued = 0;
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        struct io_uring_sqe* entry = ::io_uring_get_sqe(&ring);
        if (!entry) break;
        ::io_uring_prep_fsync(entry, descriptors[i], IORING_FSYNC_DATASYNC);
        ::io_uring_sqe_set_data64(entry, i);
        ++queued;
    }
    // One system call submits them all and waits for them all.
    int submitted = ::io_uring_submit_and_wait(&ring, queued);
    while (submitted == -EINTR) submitted = ::io_uring_submit_and_wait(&ring, queued);
    if (submitted < 0) {
        ::io_uring_queue_exit(&ring);
        return false;
    }
    for (int seen = 0; seen < submitted;) {
        struct io_uring_cqe* completion = nullptr;
        const int waited = ::io_uring_wait_cqe(&ring, &completion);
        if (waited == -EINTR) continue;
        if (waited < 0) break;
        const std::uint64_t i = ::io_uring_cqe_get_data64(completion);
        if (i < descriptors.size() && !FlushUnsupported(-completion->res)) {
            errors[i] = completion->res < 0 ? -completion->res : 0;
            done[i] = true;
        }
        ::io_uring_cqe_seen(&ring, completion);
        ++seen;
    }
    ::io_uring_queue_exit(&ring);
    return queued > 0;
}
#endif

/// Flushes the data of every descriptor to disk: all at once through io_uring
/// where it is available, else one after another (their writes were started
/// together, so the flushes still overlap on the disk).
FlushResult FlushAll(std::span<const int> descriptors) {
    FlushResult result;
    result.errors.assign(descriptors.size(), 0);
    std::vector<bool> done(descriptors.size(), false);
#ifdef VORELLA_HAVE_LIBURING
    result.batched = FlushInOneBatch(descriptors, result.errors, done);
#endif
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        if (done[i]) continue;
        result.batched = false;
        while (::fdatasync(descriptors[i]) != 0) {
            if (errno == EINTR) continue;
            result.errors[i] = errno;
            break;
        }
    }
    return result;
}

/// A test can widen the rename phase to kill a run inside it: the pause in
/// milliseconds between two renames (VORELLA_TEST_RENAME_PAUSE_MS, 0 .. 1000).
int RenamePauseMs() {
    const char* text = std::getenv("VORELLA_TEST_RENAME_PAUSE_MS");
    if (!text || !*text) return 0;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        value = value * 10 + (*c - '0');
        if (value > 1000) return 1000;
    }
    return value;
}

struct statx StatusOf(int folder, const char* name, const std::filesystem::path& path) {
    struct statx status {};
    const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    if (::statx(folder, name, flags, STATX_TYPE | STATX_MODE | STATX_UID | STATX_SIZE, &status) != 0)
        Fail("write", path, errno);
    return status;
}

/// The status of an existing target, nothing when it is missing. Throws when
/// it is anything but a regular file.
std::optional<struct statx> TargetStatus(int folder, const std::string& name, const std::filesystem::path& path) {
    struct statx status {};
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_UID | STATX_SIZE, &status) !=
        0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("write", path, errno);
    }
    const FileKind kind = KindOfMode(status.stx_mode);
    if (kind != FileKind::Regular) NotARegularFile(path, kind);
    return status;
}

[[noreturn]] void NotReplaceable(const std::filesystem::path& file, const std::string& why, const std::string& what) {
    throw VorellaError(Quoted(file) + " cannot be replaced: " + why + ". Nothing was changed; " + what +
                       ", or make the song in another folder.");
}

bool Has(const struct statx& status, std::uint64_t attribute) {
    return (status.stx_attributes_mask & attribute) != 0 && (status.stx_attributes & attribute) != 0;
}

/// Throws when the process may not rename a new file over target.
void CheckReplaceable(const struct statx& target, const struct statx& folder, const std::filesystem::path& path) {
    if (Has(target, STATX_ATTR_IMMUTABLE))
        NotReplaceable(path, "it is immutable", "make it changeable again (chattr -i)");
    if (Has(target, STATX_ATTR_APPEND))
        NotReplaceable(path, "it may only be appended to", "make it changeable again (chattr -a)");
    // In a sticky folder (such as /tmp) only a file's owner, the folder's
    // owner and root may replace it.
    const uid_t me = ::geteuid();
    if ((folder.stx_mode & S_ISVTX) != 0 && me != 0 && target.stx_uid != me && folder.stx_uid != me)
        NotReplaceable(path, "it belongs to another user in a folder where only a file's owner may replace it",
                       "remove it as its owner");
}

/// Throws when no file of folder can be replaced.
void CheckFolderReplaceable(const struct statx& folder, const std::filesystem::path& path, const std::string& name) {
    if (Has(folder, STATX_ATTR_IMMUTABLE) || Has(folder, STATX_ATTR_APPEND))
        NotReplaceable(path / name, "its folder is immutable or append-only",
                       "make the folder changeable (chattr -i -a)");
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        NotReplaceable(path / name, std::string("its folder is not writable (") + std::strerror(errno) + ")",
                       "make the folder writable");
}

/// Whether the regular file name of folder, of the given status, holds exactly bytes.
bool Holds(int folder, const struct statx& status, const std::string& name, std::span<const std::uint8_t> bytes) {
    if (status.stx_size != bytes.size()) return false;
    if (bytes.empty()) return true;
    Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) return false;
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
    std::uint8_t buffer[16384];
    std::size_t at = 0;
    while (true) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        const auto count = static_cast<std::size_t>(got);
        if (at + count > bytes.size() || std::memcmp(buffer, bytes.data() + at, count) != 0) return false;
        at += count;
    }
    return at == bytes.size();
}

/// Does the renames a complete commit record lists and that have not
/// happened yet (a temporary that is gone was renamed already).
void FinishRenames(const std::filesystem::path& folderPath, const Bytes& record) {
    const std::string text(record.begin(), record.end());
    std::vector<std::pair<std::string, std::string>> renames;
    std::size_t at = 0;
    bool first = true, complete = false;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return;  // cut short: not a record this writer finished
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (first) {
            if (line != kRecordFirstLine) return;
            first = false;
            continue;
        }
        if (line == kRecordLastLine) {
            complete = at == text.size();
            break;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        std::string temporary(line.substr(0, tab)), target(line.substr(tab + 1));
        // Only a temporary of ours is renamed, and only onto a plain name of this folder.
        if (!IsTemporaryName(temporary) || target.empty() || target == "." || target == ".." ||
            target.find('/') != std::string::npos || target.starts_with(".vorella"))
            return;
        renames.emplace_back(std::move(temporary), std::move(target));
    }
    if (!complete) return;
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return;
    for (const auto& [temporary, target] : renames) {
        struct stat status {};
        if (::fstatat(folder.Get(), temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        ::renameat(folder.Get(), temporary.c_str(), folder.Get(), target.c_str());
    }
    ::fsync(folder.Get());
}

}  // namespace

FileKind KindOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return FileKind::Missing;
    return KindOfMode(status.st_mode);
}

FileKind KindOfMode(unsigned mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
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

std::optional<Bytes> ReadFolderFile(const std::filesystem::path& file, std::size_t maxBytes, std::string_view tooLong) {
    FileRead read = ReadRegularFile(file, maxBytes, LinkRule::Refuse, !tooLong.empty());
    if (read.kind == FileKind::Missing) return std::nullopt;
    if (read.kind != FileKind::Regular) NotARegularFile(file, read.kind);
    if (read.tooLong)
        throw VorellaError(Quoted(file) + " " + std::string(tooLong) + " (more than " + std::to_string(maxBytes) +
                           " bytes); remove or rename it, then make the song again.");
    return std::move(read.bytes);
}

std::optional<OutsideFile> ReadOutsideFile(const std::filesystem::path& file, std::size_t maxBytes) {
    FileRead read = ReadRegularFile(file, maxBytes, LinkRule::Follow, false);
    if (read.kind == FileKind::Missing) return std::nullopt;
    return OutsideFile{read.kind, std::move(read.bytes)};
}

FolderWriter::FolderWriter(std::filesystem::path folder) : m_folder(std::move(folder)) {}

void FolderWriter::Add(std::string name, Bytes bytes, bool onlyIfChanged) {
    for (Entry& existing : m_files) {
        if (existing.name == name) {
            existing.bytes = std::move(bytes);
            existing.onlyIfChanged = onlyIfChanged;
            return;
        }
    }
    m_files.push_back(Entry{std::move(name), std::move(bytes), onlyIfChanged});
}

void FolderWriter::Commit() {
    Descriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) Fail("open the folder", m_folder, errno);
    // Refuse every target that is not a regular file or cannot be replaced
    // before anything is written, and leave the files that would not change.
    const struct statx folderStatus = StatusOf(folder.Get(), "", m_folder);
    std::vector<const Entry*> changed;
    changed.reserve(m_files.size());
    for (const Entry& entry : m_files) {
        const std::optional<struct statx> target = TargetStatus(folder.Get(), entry.name, m_folder / entry.name);
        if (target) CheckReplaceable(*target, folderStatus, m_folder / entry.name);
        if (!(entry.onlyIfChanged && target && Holds(folder.Get(), *target, entry.name, entry.bytes)))
            changed.push_back(&entry);
    }
    if (changed.empty()) return;
    CheckFolderReplaceable(folderStatus, m_folder, changed.front()->name);

    std::vector<Staged> staged;
    staged.reserve(changed.size() + 1);
    const auto removeNamed = [&] {
        for (const Staged& s : staged)
            if (s.named) ::unlinkat(folder.Get(), s.temporary.c_str(), 0);
    };
    Staged recordFile{"", "", Descriptor(), false};
    bool recorded = false;
    try {
        int counter = 0;
        for (const Entry* entry : changed) {
            staged.push_back(Stage(folder.Get(), entry->name, TemporaryName(entry->name, counter++), m_folder));
            Step("write", entry->name);
            WriteAll(staged.back().file.Get(), entry->bytes, m_folder / entry->name);
            // Start writing it out now, so the flushes below overlap.
            ::sync_file_range(staged.back().file.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        }
        // The record that lets the next run finish the renames if this one is
        // killed while it does them; flushed with the files.
        std::string record = std::string(kRecordFirstLine) + "\n";
        for (const Staged& s : staged) record += s.temporary + "\t" + s.name + "\n";
        record += std::string(kRecordLastLine) + "\n";
        staged.push_back(Stage(folder.Get(), kCommitRecordName, TemporaryName("commit", counter++), m_folder));
        WriteAll(staged.back().file.Get(),
                 std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()),
                 m_folder / kCommitRecordName);
        recordFile = std::move(staged.back());
        staged.pop_back();

        // The data of every new file reaches the disk before any of them takes
        // the place of an old one.
        std::vector<int> descriptors;
        for (const Staged& s : staged) descriptors.push_back(s.file.Get());
        descriptors.push_back(recordFile.file.Get());
        const FlushResult flushed = FlushAll(descriptors);
        for (std::size_t i = 0; i < staged.size(); ++i) {
            Step(flushed.batched ? "flush-batch" : "flush", staged[i].name);
            if (flushed.errors[i] != 0) Fail("write", m_folder / staged[i].name, flushed.errors[i]);
        }
        if (flushed.errors.back() != 0) Fail("write", m_folder / kCommitRecordName, flushed.errors.back());

        // Every new file gets its temporary name; a kill from here until the
        // record is in place leaves only temporaries, which the next run removes.
        for (Staged& s : staged) {
            Name(folder.Get(), s, m_folder);
            Step("link", s.name);
        }
        // From the record on, the new set is the one that stays.
        Name(folder.Get(), recordFile, m_folder);
        if (::linkat(folder.Get(), recordFile.temporary.c_str(), folder.Get(), kCommitRecordName, 0) != 0)
            Fail("write", m_folder / kCommitRecordName, errno);
        ::unlinkat(folder.Get(), recordFile.temporary.c_str(), 0);
        recordFile.named = false;
        recorded = true;
        Step("record", kCommitRecordName);

        const int pauseMs = RenamePauseMs();
        for (std::size_t i = 0; i < staged.size(); ++i) {
            Staged& s = staged[i];
            if (i > 0 && pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            if (::renameat(folder.Get(), s.temporary.c_str(), folder.Get(), s.name.c_str()) != 0)
                Fail("write", m_folder / s.name, errno);
            s.named = false;
            Step("rename", s.name);
            if (!s.file.Close()) Fail("write", m_folder / s.name, errno);
        }
    } catch (...) {
        removeNamed();
        if (recordFile.named) ::unlinkat(folder.Get(), recordFile.temporary.c_str(), 0);
        if (recorded) ::unlinkat(folder.Get(), kCommitRecordName, 0);
        throw;
    }
    // The renames themselves reach the disk with the folder; only then is the
    // record no longer needed.
    ::fsync(folder.Get());
    Step("sync-folder", m_folder.filename().string());
    ::unlinkat(folder.Get(), kCommitRecordName, 0);
    Step("done", kCommitRecordName);
}

void RecoverInterruptedCommit(const std::filesystem::path& folder) {
    const std::filesystem::path recordPath = folder / FolderWriter::kCommitRecordName;
    const FileKind kind = KindOf(recordPath);
    if (kind == FileKind::Regular) {
        std::optional<Bytes> record;
        try {
            record = ReadFolderFile(recordPath, kMaxRecordBytes);
        } catch (const VorellaError&) {
            // Unreadable: the renames cannot be finished, so the old set stays.
        }
        if (record) FinishRenames(folder, *record);
    }
    if (kind != FileKind::Missing && kind != FileKind::Folder) ::unlink(recordPath.c_str());
    RemoveStaleTemporaryFiles(folder);
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (IsTemporaryName(name)) {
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
