#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ByteFile.h"

namespace vorella {

// Files of the working folder, touched only in safe ways: a symbolic link is
// never followed, nothing but a regular file is read or replaced, no open can
// hang on a FIFO, and a set of files is replaced so that every file is either
// its old or its new self, whatever happens to the program on the way.

/// What a path names, without following a final symbolic link.
enum class FileKind { Missing, Regular, Folder, Link, Fifo, Device, Socket, Other };

/// The kind of path, looked at without following a final link.
FileKind KindOf(const std::filesystem::path& path);

/// The kind of file a stat mode (st_mode, stx_mode) names.
FileKind KindOfMode(unsigned mode);

/// "a folder", "a symbolic link", "a FIFO (named pipe)", "a device", "a socket", ...
std::string_view KindText(FileKind kind);

/// Reads a file of the working folder: at most maxBytes, never through a
/// symbolic link and never blocking on a FIFO or device. std::nullopt when the
/// file is missing. Throws VorellaError naming the file when it is no regular
/// file, when it holds more than maxBytes and tooLong says so, or when it
/// cannot be read.
/// @param maxBytes the most the file's format allows
/// @param tooLong  when not empty, a longer file is refused with this reason
///                 ("is longer than any keep file can be"); when empty, only
///                 the first maxBytes are read
std::optional<Bytes> ReadFolderFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::string_view tooLong = {});

/// Reads a file that may lie outside the working folder (a shipped pattern,
/// a song to play): a symbolic link is followed, but anything that is not a
/// regular file is refused without being opened for long (a FIFO cannot hang
/// the read). std::nullopt when missing; otherwise the file's kind and, for a
/// regular file, at most maxBytes of it.
struct OutsideFile {
    FileKind kind = FileKind::Missing;  ///< of the file the link leads to
    Bytes bytes;                        ///< for a regular file
};
std::optional<OutsideFile> ReadOutsideFile(const std::filesystem::path& file, std::size_t maxBytes);

/// Replaces a set of files of one folder together. Every file is written
/// whole to a new, unnamed file in the folder and flushed to disk (all
/// flushes in one batch); only when all are written are they moved into
/// place, each by one rename, so a failure leaves every file as it was. Before
/// the first rename a small commit record (kCommitRecordName) lists every
/// temporary and its target, so that a kill during the renames is finished by
/// the next run (RecoverInterruptedCommit): a killed run leaves the whole old
/// or, once the next run has started, the whole new set. A target that exists
/// as anything but a regular file (a link, a FIFO, a folder), or that cannot
/// be replaced (immutable, append-only, another user's in a sticky folder, an
/// unwritable folder), is refused before anything is written.
///
/// Commit expects the folder's FolderLock to be held and
/// RecoverInterruptedCommit to have run under it.
class FolderWriter {
public:
    /// The commit record of a set being moved into place.
    static constexpr const char* kCommitRecordName = ".vorella-commit";

    /// Called at each step of Commit with the step and the file's name, in
    /// the order the steps happen: "write", "flush" (one file after another)
    /// or "flush-batch" (all submitted at once), "link", "record", "rename",
    /// "sync-folder", "done". For tests that check the order of the steps.
    using Trace = std::function<void(std::string_view step, const std::string& name)>;

    explicit FolderWriter(std::filesystem::path folder);

    /// Adds a file to write; later additions of the same name replace earlier ones.
    /// @param onlyIfChanged leave the file in place when it holds these bytes already
    void Add(std::string name, Bytes bytes, bool onlyIfChanged = false);

    /// Sets the trace of the steps (nothing by default).
    void SetTrace(Trace trace) { m_trace = std::move(trace); }

    /// Writes every added file. Throws VorellaError naming the file and the
    /// reason when one cannot be written; then no added file has been replaced.
    void Commit();

private:
    struct Entry {
        std::string name;
        Bytes bytes;
        bool onlyIfChanged = false;
    };
    void Step(std::string_view step, const std::string& name) const {
        if (m_trace) m_trace(step, name);
    }

    std::filesystem::path m_folder;
    std::vector<Entry> m_files;
    Trace m_trace;
};

/// Makes a folder whole after a run that was killed while it wrote its set:
/// when a complete commit record is there, the renames it lists that have not
/// happened yet are done (the new set wins), and the record is removed; then
/// every temporary file FolderWriter made and never renamed is removed (the
/// old set stays). Call it under the folder's FolderLock, before reading the
/// folder's files. Quiet about anything it cannot remove.
void RecoverInterruptedCommit(const std::filesystem::path& folder);

/// Removes what a killed run may have left in folder: temporary files named
/// by FolderWriter that were never renamed. Quiet about anything it cannot
/// remove. (RecoverInterruptedCommit ends with this.)
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

/// An exclusive lock on a working folder, held while a song is made so that
/// two programs never write one folder's files at once.
class FolderLock {
public:
    /// The lock file every Vorella locks in its working folder.
    static constexpr const char* kFileName = ".vorella.lock";

    /// Takes the lock, waiting up to patience for another holder to let go.
    /// Throws VorellaError "Another Vorella is making a song in <folder>. ..."
    /// when it is still held then, or naming the lock file when it cannot be made.
    explicit FolderLock(const std::filesystem::path& folder,
                        std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_descriptor = -1;
};

}  // namespace vorella
