#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/ByteFile.h"

class QWidget;

namespace vorella {

class Dialogs;

/// What the window's exports render with.
struct ExportSound {
    std::filesystem::path soundFont;  ///< empty: FindSoundFont()
    double loudnessLufs = -16.0;      ///< of the mix, -36 .. -6 LUFS
};

/// "Export WAV...": asks for a file name (suggesting the full path suggested;
/// ".wav" added to a name typed without an extension) and renders song, the song in view (songName in messages), into
/// it with sound, showing the progress. Does nothing when the user cancels. Throws VorellaError when rendering fails or
/// the build has no audio.
/// @return the WAV file written, or an empty path when cancelled
/// @param workFolder whose song's own files are refused as the target
std::filesystem::path ExportWav(QWidget* parent, Dialogs& dialogs, const Bytes& song,
                                const std::filesystem::path& songName, const std::filesystem::path& suggested,
                                const std::filesystem::path& workFolder, const ExportSound& sound);

/// "Export Stems...": asks for a folder (suggesting start) and writes
/// into it one WAV and one MIDI file per role of song, "NAME-bass.wav" and
/// "NAME-bass.mid", showing the progress. Does nothing when the user cancels.
/// Throws VorellaError when the folder cannot be written, rendering fails or
/// the build has no audio.
/// @param band true when song is a band's file (seven roles), false for the plain song's
/// @param name the start of every file name
/// @return the folder written to, or an empty path when cancelled
std::filesystem::path ExportStems(QWidget* parent, Dialogs& dialogs, const Bytes& song, bool band,
                                  const std::filesystem::path& songName, const std::string& name,
                                  const std::filesystem::path& start, const ExportSound& sound);

}  // namespace vorella
