#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace vorella {

// The desktop's recently used files (the freedesktop.org desktop bookmark
// format, an XBEL file that file choosers and file managers share): a song
// saved or opened is added, and every other program's bookmark stays as it was.

/// The desktop's list: $XDG_DATA_HOME/recently-used.xbel, or
/// ~/.local/share/recently-used.xbel; empty when there is no home either.
std::filesystem::path RecentlyUsedFile();

/// Adds file to the list at list: a new bookmark, or for a file already
/// listed (by any program, its URI compared decoded) that bookmark with new
/// modified and visited times, Vorella's record counted up, other programs'
/// records kept. Every other bookmark and the rest of the file stay byte for
/// byte. A missing list is made. Returns false and leaves the list as it
/// was when it is no XBEL file, too large, a link or special file, or cannot
/// be written; never throws.
/// @param file     an absolute path
/// @param mimeType "audio/midi", "text/plain"
bool AddRecentlyUsed(const std::filesystem::path& list, const std::filesystem::path& file, std::string_view mimeType,
                     std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace vorella
