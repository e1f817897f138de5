#pragma once

#include <filesystem>
#include <functional>

#include "app/SongInView.h"
#include "app/WavExport.h"
#include "midi/PlayBytes.h"

class QLabel;
class QWidget;

namespace vorella {

class DialogFolder;
class Dialogs;
class SessionHistory;
class Transport;

/// What leaves the window beside the song's own files, for the song in
/// view: Save Song As, Export WAV, Export Stems and Export Lead Sheet. Each
/// asks for its target, refuses the song's own files in the working folder,
/// writes from memory and says in the status line where it wrote; a
/// cancelled dialog does nothing. Each dialog opens in the folder last
/// chosen (DialogFolder) and a name typed without an extension takes the
/// export's. Each throws VorellaError when it cannot write (the window's
/// handler shows it).
class WindowExports {
public:
    /// @param status the status line's label
    /// @param addRecent adds a saved song file to the desktop's recently used files
    /// @param folders where the dialogs open; must outlive this
    WindowExports(QWidget* parent, Dialogs& dialogs, const SessionHistory& history, const Transport& transport,
                  QLabel& status, std::filesystem::path workFolder, DialogFolder& folders,
                  std::function<void(const std::filesystem::path&)> addRecent);

    /// Writes the song's MIDI file (and its band's beside it, NAME-band.mid)
    /// where the user chooses, ".mid" added to a name typed without an extension.
    void SaveSongAs(const SongInView& song) const;
    /// Renders the song as it plays (its band's, when it has one) to a WAV
    /// file, with the clicks ticked for the export in the sound only.
    void ExportWav(const SongInView& song, const PlayOptions& clicks) const;
    /// Writes the song's stems (its band's seven roles, when it has a band)
    /// into a folder the user chooses.
    void ExportStems(const SongInView& song) const;
    /// Writes the song's lead sheet (MusicXML, ".musicxml" added to a name
    /// typed without an extension): with its band's chords for a
    /// song made in this window, from its kept files for a song of the history.
    void ExportLeadSheet(const SongInView& song) const;

private:
    /// The SoundFont and loudness the exports render with: the player's.
    ExportSound Sound() const;
    void SayWritten(const std::string& what, const std::filesystem::path& where) const;

    QWidget* m_parent;
    Dialogs& m_dialogs;
    const SessionHistory& m_history;
    const Transport& m_transport;
    QLabel& m_status;
    std::filesystem::path m_workFolder;
    DialogFolder& m_folders;
    std::function<void(const std::filesystem::path&)> m_addRecent;
};

}  // namespace vorella
