#pragma once

#include <filesystem>

#include "base/ByteFile.h"

class QWidget;

namespace vorella {

class Dialogs;

/// "Export WAV...": asks for a file name (suggesting song.wav in workFolder)
/// and renders song, the song in view (songName in messages), into it with
/// soundFont (empty: FindSoundFont()), showing the progress. Does nothing when the user cancels.
/// Throws VorellaError when rendering fails or the build has no audio.
/// @return the WAV file written, or an empty path when cancelled
std::filesystem::path ExportWav(QWidget* parent, Dialogs& dialogs, const Bytes& song,
                                const std::filesystem::path& songName, const std::filesystem::path& workFolder,
                                const std::filesystem::path& soundFont);

}  // namespace vorella
