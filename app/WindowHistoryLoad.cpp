// The main window's history loading: a kept song chosen by a click or the
// keys comes into view with its request in every control, so that Make
// Again makes it again.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <exception>

#include "app/AdjustConsole.h"
#include "app/HistoryLoad.h"
#include "app/HistoryPanel.h"
#include "app/MainWindow.h"
#include "app/ReportView.h"
#include "app/SongUndo.h"
#include "app/SongView.h"
#include "app/WindowHistory.h"
#include "base/Printable.h"
#include "view/BandLanes.h"

namespace vorella {

void MainWindow::ShowBand(bool on, const std::string& style) {
    {
        const QSignalBlocker blocker(m_controls.band);
        m_controls.band->setChecked(on);
    }
    if (on && !style.empty()) {
        const int index = m_controls.genre->findText(QString::fromStdString(style), Qt::MatchFixedString);
        if (index >= 0) {
            const QSignalBlocker blocker(m_controls.genre);
            m_controls.genre->setCurrentIndex(index);
        }
    }
    BandClick();
}

void MainWindow::ShowKeptControls(const KeptSong& kept) {
    m_controls.emotionSummary->setText(QString::fromStdString(EmotionSummary(kept.request)));
    m_controls.emotionSummary->setToolTip(m_controls.emotionSummary->text());
    // The key and tempo as the song sounds, which Make Again compares with.
    ShowRequest(m_controls, Console(), AsEdited(kept.request, kept.edits));
    // Make Again plays the band again when the song had one, in the style it
    // played (an entry kept before styles were noted keeps the chosen one).
    ShowBand(kept.bandFile.has_value(), kept.bandFile ? kept.bandStyle : std::string());
}

void MainWindow::HistoryEntryCurrent(int row) {
    try {
        LoadEntry(row);
    } catch (const std::exception& error) {
        // Moving through the list by keys says it in the status line; a
        // click or Return on the entry shows the box as well.
        m_songPath->setText(QString::fromStdString(Printable(error.what())));
    }
}

bool MainWindow::LoadEntry(int row) {
    const std::vector<HistoryEntry>& entries = m_controls.history->Entries();
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) return false;
    const HistoryEntry entry = entries[static_cast<std::size_t>(row)];
    if (m_inView && m_inView->entry == entry && m_inView->recipe) {
        // Already in view (a click after its highlight moved): the controls
        // take its request again.
        ShowRequest(m_controls, Console(), AsEdited(m_inView->recipe->request, m_inView->recipe->edits));
        return true;
    }
    KeptSong kept;
    try {
        kept = m_history->Read(entry);
    } catch (...) {
        m_transport.ShowNoSong();
        m_controls.songView->Clear();
        m_inView.reset();
        m_inViewDeleted = false;
        m_controls.history->SetCurrent(entry.folder);
        Stabilize();
        throw;
    }
    SongSketch sketch = SketchOfSongFile(AsEdited(kept.request, kept.edits), kept.songFile);
    if (kept.bandFile) AddBandLanesOfFile(sketch, *kept.bandFile);
    ShowReport(m_controls.report, QString::fromStdString(kept.report));
    ShowKeptControls(kept);
    // A song kept with its band plays the band, as it did when it was made.
    const std::filesystem::path played = kept.bandFile ? entry.BandFile() : entry.SongFile();
    m_transport.ShowSong(played);
    SongInView song;
    song.songFile = kept.songFile;
    song.bandFile = kept.bandFile;
    song.midiFile = played;
    song.entry = entry;
    song.seed = kept.seed;
    if (kept.bandFile) song.style = kept.bandStyle;
    song.recipe = SongRecipe{kept.request, kept.seed, kept.edits, StartKeepFiles(kept)};
    ShowInView(std::move(song), std::move(sketch));
    m_songPath->setText(QString::fromStdString(Printable("The kept song " + entry.folder.string())));
    return true;
}

}  // namespace vorella
