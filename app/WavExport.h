#pragma once

#include <filesystem>

class QWidget;

namespace vorella {

class Dialogs;

/// "Export WAV...": asks for a file name (suggesting song.wav in workFolder)
/// and renders midiFile into it with soundFont (empty: FindSoundFont()),
/// showing the progress. Does nothing when the user cancels.
/// Throws VorellaError when rendering fails or the build has no audio.
/// @return the WAV file written, or an empty path when cancelled
std::filesystem::path ExportWav(QWidget* parent, Dialogs& dialogs, const std::filesystem::path& midiFile,
                                const std::filesystem::path& workFolder, const std::filesystem::path& soundFont);

}  // namespace vorella
