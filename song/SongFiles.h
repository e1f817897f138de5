#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plan/KeptFiles.h"
#include "plan/SectionKind.h"
#include "song/Song.h"

namespace vorella {

/// The keep files of one family as a run starts with them: a ticked kind's
/// file as it is in folder (nothing when missing), an unticked kind's empty
/// and due to be written so, as a new song starts it afresh. Only ticked
/// files are read, never through a link. Throws VorellaError when a file is
/// no regular file, cannot be read, or (when tooLong is given) holds more than maxBytes.
/// @param fileName ChordKeepFileName or MelodyKeepFileName
/// @param maxBytes the most of a file that is read
/// @param tooLong  empty: a longer file is cut at maxBytes; else the reason it is refused
KeptFiles ReadKeptFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep,
                        std::string_view (*fileName)(SectionKind), std::size_t maxBytes, std::string_view tooLong);

/// The chord keep files "prev-intro.dat" .. (their first 30000 bytes).
KeptFiles ReadChordKeepFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep);

/// The melody keep files "m_prev-intro.dat" .. (whole, up to 16 MiB).
KeptFiles ReadMelodyKeepFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep);

/// Writes a complete song's files into folder as one set (FolderWriter):
/// drum.dat, chords.dat, melody.dat, every keep file the run wrote whose bytes
/// differ from the file's (compared under the caller's lock), and out.mid;
/// all are written whole and flushed before any is renamed into place, so a
/// failed run leaves the old set and a killed one the old or, once the next
/// run has started, the new set. Returns the full path of out.mid. Throws
/// VorellaError naming the file that could not be written or replaced (a
/// link, FIFO or folder, an immutable file, another user's); the old files
/// are then as they were.
/// @param more further files written in the same commit, before out.mid
/// @param keepFilesAsRead also the keep files the song read and left as they
///        were (a ticked box over a usable file), where the folder's differ:
///        writing an earlier song again (an undo) then restores them
std::filesystem::path WriteSongFiles(const std::filesystem::path& folder, const Song& song,
                                     std::span<const SongFileBytes> more = {}, bool keepFilesAsRead = false);

/// The name of the song's own file in the working folder work that file is
/// (out.mid, drum.dat, chords.dat, melody.dat, a keep file, or one of
/// alsoNames), so that an export or a copy is never written over one;
/// std::nullopt for any other file. Paths are compared made absolute, with
/// links and "." and ".." resolved as far as they exist.
std::optional<std::string> SongsOwnFileAt(const std::filesystem::path& file, const std::filesystem::path& work,
                                          std::span<const std::string_view> alsoNames = {});

}  // namespace vorella
