/*
 * Reads and writes whole files through C streams held by a FileHandle, which closes them when an
 * error is thrown. Each stream call that can fail is turned into a VorellaError with errno's
 * reason, or EIO when errno was left at 0.
 */
#include "base/ByteFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/Printable.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

// Drops fclose's result, so a writer that must know about it closes the stream itself.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void Fail(const char* doing, const std::filesystem::path& file, int error) {
    throw VorellaError("Could not " + std::string(doing) + " '" + Printable(file.string()) +
                       "': " + std::strerror(error) + ". Check that the folder exists and that you may write to it.");
}

FileHandle Open(const std::filesystem::path& file, const char* mode, const char* doing) {
    errno = 0;
    FileHandle handle(std::fopen(file.c_str(), mode));
    if (!handle) Fail(doing, file, errno ? errno : EIO);
    return handle;
}

// Takes the handle over and releases it before fclose, so the stream is not closed twice.
void WriteAndClose(FileHandle handle, const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                   const char* doing) {
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), handle.get()) != bytes.size())
        Fail(doing, file, errno ? errno : EIO);
    // fclose flushes; a full disk shows up here.
    if (std::fclose(handle.release()) != 0) Fail(doing, file, errno ? errno : EIO);
}

}  // namespace

void WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    WriteAndClose(Open(file, "wb", "create"), file, bytes, "write to");
}

std::optional<Bytes> ReadBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    errno = 0;
    FileHandle handle(std::fopen(file.c_str(), "rb"));
    if (!handle) {
        // Only a missing file is an ordinary answer; other failures, such as no permission, throw.
        if (errno == ENOENT) return std::nullopt;
        Fail("read", file, errno ? errno : EIO);
    }
    Bytes bytes;
    std::uint8_t buffer[4096];
    while (bytes.size() < maxBytes) {
        // Never asks past the cap: with maxBytes 5000 it reads 4096, then 904.
        const std::size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
        const std::size_t got = std::fread(buffer, 1, want, handle.get());
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A short read means the end or an error, and ferror tells which.
        if (got < want) {
            if (std::ferror(handle.get())) Fail("read", file, errno ? errno : EIO);
            break;
        }
    }
    return bytes;
}

}  // namespace vorella
