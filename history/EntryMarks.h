#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "history/SongHistory.h"

namespace vorella {

// What a user adds to a kept song: a pin (never pruned) and a title. Each is
// a small file in the entry's folder, so the folder's name, and every entry
// kept before there were pins or titles, read as they always did.

/// The longest title kept, in bytes of UTF-8.
inline constexpr std::size_t kMaxTitleBytes = 120;

/// A title as it is kept and shown: bytes that are no UTF-8 and control
/// characters dropped, each run of blanks one blank, no blank at either end,
/// at most kMaxTitleBytes (cut between characters). Empty for a title of
/// nothing but blanks and controls.
std::string SafeTitle(std::string_view text);

/// Reads entry's pin and title from its folder into entry. A title that
/// cannot be read (a link, a FIFO, too long) is no title; never throws.
void ReadMarks(HistoryEntry& entry);

/// Pins (never pruned) or unpins entry, in its folder and in entry. Throws
/// VorellaError naming the song when its folder cannot be written; entry is
/// then as it was.
void SetPinned(HistoryEntry& entry, bool pinned);

/// Gives entry the title SafeTitle(title), in its folder and in entry; an
/// empty title gives back the folder's name. Throws VorellaError naming the
/// song when its folder cannot be written; entry is then as it was.
void SetTitle(HistoryEntry& entry, std::string_view title);

}  // namespace vorella
