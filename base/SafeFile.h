#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/ByteFile.h"
#include "base/FolderFiles.h"

namespace vorella {

// Files a user names or keeps, anywhere (an exported WAV, a saved song, a
// history entry, a SoundFont): read and written only in safe ways. A reader
// never blocks on a FIFO or device, reads nothing but a regular file and
// never more than its format allows; a writer never writes through a link or
// into a special file, and puts a complete, flushed file in the target's place
// by one rename, or nothing at all.

/// Whether a reader follows a symbolic link at the file's own name.
enum class LinkRule {
    Refuse,  ///< a link is refused like any other special file (kept files)
    Follow,  ///< a link is followed to a regular file (a system SoundFont behind an alternatives link)
};

/// What the one reader found at a path.
struct FileRead {
    FileKind kind = FileKind::Missing;  ///< of the file itself, or of what a followed link leads to
    Bytes bytes;                        ///< of a regular file: at most maxBytes
    bool tooLong = false;               ///< refused by its size (refuseLonger): bytes is empty
};

/// The one reader of files, which every other read of a file outside the
/// build goes through: looks at the path before opening it (opening a device
/// can have effects of its own), opens only a regular file and never blocks
/// while opening (a FIFO swapped in after the look is found by fstat), reads at
/// most maxBytes, and with refuseLonger reads nothing of a longer file. A path
/// that does not exist (or runs through a file) is Missing. Throws VorellaError
/// "Could not read '<file>': <reason>." only for the system's failures.
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, LinkRule links, bool refuseLonger);

/// Reads a user's or a kept file: never blocking (the open does not wait on a
/// FIFO), only a regular file, at most maxBytes. A file larger than maxBytes is
/// refused by its size before any byte is read when tooLong is given, so a
/// huge sparse file costs no memory. std::nullopt when the file is missing.
/// Throws VorellaError naming the file when it is a link (with LinkRule::Refuse),
/// a folder, FIFO, device or socket, longer than allowed, or unreadable.
/// @param maxBytes the most the file's format allows
/// @param tooLong  when not empty, a longer file is refused with this reason
///                 ("is larger than any song"); when empty, only the first
///                 maxBytes are read
std::optional<Bytes> ReadUserFile(const std::filesystem::path& file, std::size_t maxBytes,
                                  std::string_view tooLong = {}, LinkRule links = LinkRule::Refuse);

/// The temporaries of ReplacingFile and FolderWriter are named
/// ".vorella-NAME-PID-N.tmp": this prefix, the target's name, the writing
/// process's id, the writer's count of its temporaries, and this suffix.
inline constexpr std::string_view kTemporaryFilePrefix = ".vorella-";
inline constexpr std::string_view kTemporaryFileSuffix = ".tmp";

/// The temporary's name for a file named name ("out.mid"), written by process
/// pid (above 0) as its counter-th temporary (0 ..).
std::string TemporaryFileName(std::string_view name, long pid, unsigned long counter);

/// A new file that takes the place of target whole. It is written into an
/// unnamed file in target's folder (or, where the file system has none, an
/// exclusively created ".vorella-NAME-PID-N.tmp" there), flushed to disk on
/// Commit and renamed over target. A target that is a symbolic link, folder,
/// FIFO, device or socket is refused before anything is written. Dropped
/// without Commit, it leaves target as it was and no file behind; temporaries
/// of a process that was killed are removed by the next ReplacingFile in the
/// same folder.
class ReplacingFile {
public:
    /// Checks target and opens the temporary. Throws VorellaError "The <what>
    /// '<target>' cannot be written: <reason>. ..." when it cannot be.
    /// @param what the file's kind for messages, "WAV file", "song file"
    explicit ReplacingFile(std::filesystem::path target, std::string what = "file");
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    /// Appends bytes to the new file. Throws VorellaError naming the target
    /// with the system's reason (a full disk shows here).
    void Write(std::span<const std::uint8_t> bytes);

    /// Flushes the new file and renames it over the target. Throws
    /// VorellaError naming the target when the file cannot be put in place;
    /// then the target is as it was.
    void Commit();

    const std::filesystem::path& Target() const { return m_target; }
    /// The folder the target lies in ("." for a bare name).
    const std::filesystem::path& Folder() const { return m_folder; }

    /// Throws VorellaError "The <what> '<target>' cannot be written: reason. ...".
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    std::filesystem::path m_target;
    std::filesystem::path m_folder;
    std::string m_what;
    std::string m_temporary;  ///< the temporary's name in m_folder, when it has one
    int m_folderDescriptor = -1;
    int m_descriptor = -1;
    std::size_t m_unflushed = 0;  ///< bytes written since the last writeback was started
};

/// Writes bytes to target through one ReplacingFile.
void WriteFileSafely(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                     std::string what = "file");

/// A scratch file with no name, in a folder: gone with its descriptor, so a
/// killed program leaves nothing behind. Where the file system has no unnamed
/// files, a named one is made exclusively and unlinked at once.
class ScratchFile {
public:
    /// Throws VorellaError naming the folder when no file can be made there.
    explicit ScratchFile(const std::filesystem::path& folder);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    /// Appends bytes. Throws VorellaError with the system's reason.
    void Append(std::span<const std::uint8_t> bytes);
    /// Fills bytes from offset on. Throws VorellaError when the file is shorter.
    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
    /// The bytes appended so far.
    std::uint64_t Size() const { return m_size; }

private:
    std::filesystem::path m_folder;
    int m_descriptor = -1;
    std::uint64_t m_size = 0;
};

/// Removes from folder the temporaries of ReplacingFile and FolderWriter
/// (".vorella-NAME-PID-N.tmp") that belong to this user and whose process
/// is gone. Quiet about anything it cannot look at or remove.
void RemoveDeadTemporaryFiles(const std::filesystem::path& folder);

}  // namespace vorella
