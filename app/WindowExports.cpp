#include "app/WindowExports.h"
#include "app/WindowText.h"

#include <QLabel>
#include <QString>

#include <string>

#include "app/DialogFolder.h"
#include "app/Dialogs.h"
#include "app/SoundPanel.h"
#include "app/Transport.h"
#include "app/WorkFolder.h"
#include "export/LeadSheet.h"
#include "session/SessionExports.h"

namespace vorella {

namespace {}  // namespace

WindowExports::WindowExports(QWidget* parent, Dialogs& dialogs, const SessionHistory& history,
                             const Transport& transport, QLabel& status, std::filesystem::path workFolder,
                             DialogFolder& folders, std::function<void(const std::filesystem::path&)> addRecent)
    : m_parent(parent),
      m_dialogs(dialogs),
      m_history(history),
      m_transport(transport),
      m_status(status),
      m_workFolder(std::move(workFolder)),
      m_folders(folders),
      m_addRecent(std::move(addRecent)) {}

ExportSound WindowExports::Sound() const {
    return {SoundFontInUse(m_transport.Sound()), m_transport.Sound().loudnessLufs};
}

void WindowExports::SayWritten(const std::string& what, const std::filesystem::path& where) const {
    m_status.setText(StatusText(what + " " + where.string()));
}

void WindowExports::SaveSongAs(const SongInView& song) const {
    const QString chosen =
        m_dialogs.AskSongFile(m_parent, PathText(m_folders.Start(m_workFolder) / (song.name + ".mid")));
    if (chosen.isEmpty()) return;
    const std::filesystem::path target = WithExtension(chosen.toStdString(), ".mid");
    m_folders.Chosen(target);
    RefuseTheSongsOwnFile(target, m_workFolder);
    SaveSongFiles(target, song.songFile, song.bandFile);
    SayWritten("Song saved to", target);
    m_addRecent(target);
}

void WindowExports::ExportWav(const SongInView& song, const PlayOptions& clicks) const {
    // The song in view as it plays (the band's, when it has one), from
    // memory: the working folder may hold another program's song by now.
    const Bytes& inView = song.bandFile ? *song.bandFile : song.songFile;
    // The count-in and clicks ticked for the export go into the sound only.
    const Bytes sound = MakePlayBytes(inView, clicks).bytes;
    const std::filesystem::path written =
        vorella::ExportWav(m_parent, m_dialogs, sound, song.midiFile.filename(),
                           m_folders.Start(m_workFolder) / (song.name + ".wav"), m_workFolder, Sound());
    if (written.empty()) return;
    m_folders.Chosen(written);
    SayWritten("WAV written to", written);
}

void WindowExports::ExportStems(const SongInView& song) const {
    const bool band = song.bandFile.has_value();
    const Bytes& file = band ? *song.bandFile : song.songFile;
    const std::string name = song.entry ? song.entry->name : std::string("song");
    const std::filesystem::path folder = vorella::ExportStems(m_parent, m_dialogs, file, band, song.midiFile.filename(),
                                                              name, m_folders.Start(m_workFolder), Sound());
    if (folder.empty()) return;
    m_folders.Chosen(folder, true);
    SayWritten("Stems written to", folder);
}

void WindowExports::ExportLeadSheet(const SongInView& song) const {
    if (!song.song && !song.entry) return;
    const std::string name = song.entry ? song.entry->name : std::string("song");
    const QString chosen =
        m_dialogs.AskLeadSheetFile(m_parent, PathText(m_folders.Start(m_workFolder) / (name + ".musicxml")));
    if (chosen.isEmpty()) return;
    const std::filesystem::path target = WithExtension(chosen.toStdString(), ".musicxml");
    m_folders.Chosen(target);
    RefuseTheSongsOwnFile(target, m_workFolder);
    // A song in memory has its chords' degrees (and its band's symbols
    // while the band in view is the one made with it); a kept one is read
    // from its song file and request.
    SessionSong sheet;
    sheet.song = song.song;
    if (song.band && song.bandFile && song.band->file == *song.bandFile) sheet.band = song.band;
    sheet.entry = song.entry;
    WriteLeadSheet(target, LeadSheetOf(sheet, song.songFile, m_history));
    SayWritten("Lead sheet written to", target);
}

}  // namespace vorella
