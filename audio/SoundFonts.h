#pragma once

#include <filesystem>
#include <span>
#include <vector>

namespace vorella {

/// The folders where General MIDI SoundFonts are installed, in this order:
/// /usr/share/sounds/sf2, /usr/share/sounds/sf3, /usr/share/soundfonts,
/// /usr/local/share/soundfonts and the user's own $XDG_DATA_HOME/soundfonts
/// (~/.local/share/soundfonts). Folders that do not exist are listed too.
std::vector<std::filesystem::path> SystemSoundFontFolders();

/// The SoundFont files (.sf2 and .sf3, in any case) directly inside folders,
/// each file once: a link and the file it points to count as one and are
/// listed by the file's own path. Sorted by file name, ignoring case. A
/// folder that is missing or cannot be read adds nothing; never throws.
std::vector<std::filesystem::path> InstalledSoundFonts(std::span<const std::filesystem::path> folders);

}  // namespace vorella
