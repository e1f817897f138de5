// The window's side of the edits: an edited, undone or made-again song put
// in view, and Make Again of the song in view.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

#include "app/AdjustConsole.h"
#include "app/HistoryLoad.h"
#include "app/MainWindow.h"
#include "app/RequestFromControls.h"
#include "app/SongEditor.h"
#include "app/SongView.h"
#include "app/WindowHistory.h"
#include "band/BandFile.h"
#include "base/Printable.h"
#include "view/BandLanes.h"

namespace vorella {

void MainWindow::ShowEditedSong(const SessionSong& edited, const std::filesystem::path& written, bool editStep) {
    const Song& song = *edited.song;
    // An edit, its undo and redo keep the place in the song: the next edit
    // works on the same section.
    const long place = m_controls.songView->Playhead();
    const std::optional<int> selected = m_controls.songView->SelectedSection();
    ShowOutput(song);
    // Every control follows the song as it now is: its key and tempo as the
    // edits leave them, its band and style.
    ShowRequest(m_controls, Console(), song.request);
    ShowBand(edited.bandFile.has_value(), edited.style);
    if (!song.chords.entries.empty()) m_controls.melodyInterval->setText(QString::number(song.lastInterval));
    m_songPath->setText(QString::fromStdString(Printable("Song written to " + written.string())));
    SongSketch sketch = SketchOfSong(song);
    SongInView view;
    view.songFile = song.songFile;
    if (edited.bandFile) {
        view.bandFile = edited.bandFile;
        AddBandLanesOfFile(sketch, *edited.bandFile);
        m_transport.ShowSong(BandFilePath(written));
    } else {
        m_transport.ShowSong(written);
    }
    view.midiFile = m_transport.SongFile();
    view.entry = edited.entry;
    view.seed = song.seed;
    view.song = edited.song;
    view.style = edited.style;
    view.recipe = RecipeOf(song);
    ShowInView(std::move(view), std::move(sketch), editStep);
    if (editStep && m_controls.songView->HasSong() && place < m_controls.songView->Sketch().lengthTicks)
        m_controls.songView->SetPlayhead(place);
    if (editStep) m_controls.songView->SelectSection(selected);
}

bool MainWindow::MakeAgainMakesTheSongInView(std::uint32_t seed) const {
    if (!m_inView || !m_inView->recipe || m_inView->recipe->seed != seed) return false;
    const SongRequest& request = m_inView->recipe->request;
    const bool keeps =
        std::find(request.keepChords.begin(), request.keepChords.end(), true) != request.keepChords.end() ||
        std::find(request.keepMelody.begin(), request.keepMelody.end(), true) != request.keepMelody.end();
    // Without edits or ticked keep boxes, a plain song of the controls is the same song.
    if (m_inView->recipe->edits.empty() && !keeps) return false;
    // The controls show the song as its edits leave it (key, tempo).
    return SameRequest(ReadRequest(m_controls, m_console ? m_console->Activity() : kDefaultActivity),
                       AsEdited(request, m_inView->recipe->edits));
}

void MainWindow::MakeTheSongInViewAgain() {
    FinishStart();
    const std::string style =
        m_controls.band->isChecked() ? m_session.StyleNamed(m_controls.genre->currentText().toStdString()).name : "";
    SessionSong made = m_session.MakeAgain(*m_inView->recipe, style);
    m_controls.progress->setValue(100);
    made.entry = m_history->ShowKept(made.kept);
    ShowEditedSong(made, made.song->outFile, false);
}

}  // namespace vorella
