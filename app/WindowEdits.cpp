// The main window's edits of the song in view: the Edit menu and the song
// view's context menu, each edit written and kept as a new song, and Undo
// and Redo putting the songs before and after back byte for byte.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>

#include "app/AdjustConsole.h"
#include "app/Dialogs.h"
#include "app/HistoryLoad.h"
#include "app/HistoryPanel.h"
#include "app/MainWindow.h"
#include "app/ReportView.h"
#include "app/RequestFromControls.h"
#include "app/SongUndo.h"
#include "app/SongView.h"
#include "app/WindowHistory.h"
#include "band/BandSong.h"
#include "base/Printable.h"
#include "base/VorellaError.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"
#include "song/EditSong.h"
#include "song/SongEdit.h"
#include "song/SongFiles.h"
#include "view/BandLanes.h"

namespace vorella {

namespace {

constexpr std::array<EditPart, kAgainParts> kParts = {EditPart::Chords, EditPart::Melody, EditPart::Drums,
                                                      EditPart::Everything};
constexpr std::array<const char*, kAgainParts> kPartWords = {"Chords", "Melody", "Drums", "Everything"};

/// The section (an index into song.sections) playing at tick; -1 past the end.
int SectionAtTick(const Song& song, long tick) {
    long start = 0;
    for (int section = 0; section < song.sections.sectionCount; ++section) {
        const long end = start + static_cast<long>(song.sections.sections[static_cast<std::size_t>(section)].blocks) *
                                     kTicksPerBlock;
        if (tick >= start && tick < end) return section;
        start = end;
    }
    return -1;
}

/// The bar a section starts at, counted from 1 as the song view shows it.
int SectionBar(const Song& song, int section) {
    int blocks = 0;
    for (int before = 0; before < section; ++before)
        blocks += song.sections.sections[static_cast<std::size_t>(before)].blocks;
    return 1 + 2 * blocks;
}

QString KindText(SectionKind kind) {
    const std::string_view text = KindItemText(kind);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString SignedText(int semitones) {
    return (semitones > 0 ? QStringLiteral("+%1") : QStringLiteral("%1")).arg(semitones);
}

}  // namespace

void MainWindow::SetUpEdits() {
    m_undo = std::make_unique<SongUndo>([this](const SessionSong& song) { RestoreSong(song); }, this);
    connect(m_undo.get(), &SongUndo::Failed, this, [this](const QString& why) { m_dialogs.ShowError(this, why); });
    m_edits = BuildEditMenu(*this, *m_undo, *m_controls.songView);
    ConnectSectionEdits();
    ConnectSongEdits();
    ConnectBandEdits();
    OnContextMenu(*m_controls.songView->Canvas(), [this](QPoint position, QPoint global, bool byMouse) {
        if (!m_inView) return;
        const TimeAxis& axis = m_controls.songView->Axis();
        if (byMouse) {
            if (position.x() < SongView::kGutter) return;
            m_menuTick = static_cast<long>(axis.TickOfX(position.x()));
        } else {
            // The menu key: the section at the playhead, the menu beside it.
            m_menuTick = m_controls.songView->Playhead();
            const QPoint at(static_cast<int>(axis.XOfTick(static_cast<double>(*m_menuTick))), position.y());
            global = m_controls.songView->Canvas()->mapToGlobal(at);
        }
        m_edits.sectionMenu->exec(global);
        m_menuTick.reset();
    });
    StabilizeEdits();
}

void MainWindow::ConnectSectionEdits() {
    for (std::size_t part = 0; part < kAgainParts; ++part) {
        for (const bool every : {false, true}) {
            QAction* action = every ? m_edits.againEvery[part] : m_edits.again[part];
            connect(action, &QAction::triggered, this, [this, part, every] {
                Guarded([this, part, every] {
                    const SessionSong before = SongToEdit();
                    const int section = EditSection(*before.song);
                    if (section < 0)
                        throw VorellaError("Point at a section of the song view first, or move the playhead into one.");
                    const QString kind =
                        KindText(before.song->sections.sections[static_cast<std::size_t>(section)].kind);
                    const QString where =
                        every ? QStringLiteral("Every %1").arg(kind)
                              : QStringLiteral("%1 at Bar %2").arg(kind).arg(SectionBar(*before.song, section));
                    ApplyEdit(m_session.WithNewSeed(AgainEdit(kParts[part], section, every, 0)),
                              QStringLiteral("%1 Again: %2").arg(QString::fromLatin1(kPartWords[part]), where));
                });
            });
        }
    }
}

void MainWindow::ConnectSongEdits() {
    const auto on = [this](QAction* action, std::function<void()> edit) {
        connect(action, &QAction::triggered, this, [this, edit = std::move(edit)] { Guarded(edit); });
    };
    on(m_edits.transposeUp, [this] { ApplyEdit(TransposeEdit(1), QStringLiteral("Transpose +1")); });
    on(m_edits.transposeDown, [this] { ApplyEdit(TransposeEdit(-1), QStringLiteral("Transpose -1")); });
    on(m_edits.transposeBy, [this] {
        const std::optional<int> semitones = m_dialogs.AskInterval(this, 2);
        if (!semitones || *semitones == 0) return;
        ApplyEdit(TransposeEdit(*semitones), QStringLiteral("Transpose %1").arg(SignedText(*semitones)));
    });
    const auto tempoEdit = [this](int tempo) { ApplyEdit(TempoEdit(tempo), QStringLiteral("Tempo %1").arg(tempo)); };
    on(m_edits.tempoFromControl, [this, tempoEdit] { tempoEdit(m_controls.tempo->value()); });
    on(m_edits.tempoAsk, [this, tempoEdit] {
        const int current = m_inView && m_inView->song ? m_inView->song->request.tempo : m_controls.tempo->value();
        if (const std::optional<int> tempo = m_dialogs.AskTempo(this, current)) tempoEdit(*tempo);
    });
}

void MainWindow::ConnectBandEdits() {
    for (std::size_t role = 0; role < m_edits.bandRoleAgain.size(); ++role) {
        connect(m_edits.bandRoleAgain[role], &QAction::triggered, this, [this, role] {
            Guarded([this, role] {
                const std::string name(kEditBandRoleNames[role]);
                ApplyEdit(m_session.WithNewSeed(BandRoleAgainEdit(name, 0)),
                          QStringLiteral("Band %1 Again").arg(QString::fromStdString(name)));
            });
        });
    }
    for (int up = 1; up <= 2; ++up) {
        connect(m_edits.lastChorusUp[static_cast<std::size_t>(up - 1)], &QAction::triggered, this, [this, up] {
            Guarded([this, up] { ApplyEdit(LastChorusUpEdit(up), QStringLiteral("Last Chorus Up %1").arg(up)); });
        });
    }
}

int MainWindow::EditSection(const Song& song) const {
    if (m_menuTick) return SectionAtTick(song, *m_menuTick);
    const QWidget* canvas = m_controls.songView->Canvas();
    const QPoint mouse = canvas->mapFromGlobal(QCursor::pos());
    if (canvas->rect().contains(mouse) && mouse.x() >= SongView::kGutter)
        return SectionAtTick(song, static_cast<long>(m_controls.songView->Axis().TickOfX(mouse.x())));
    return SectionAtTick(song, m_controls.songView->Playhead());
}

SessionSong MainWindow::SongToEdit() {
    if (!m_inView) throw VorellaError("Make a song or choose one in the history first: there is no song to edit.");
    if (!m_inView->song) {
        if (!m_inView->recipe)
            throw VorellaError(
                "This song cannot be edited: it was not made by Vorella. Make a song, or choose one "
                "in the history.");
        m_inView->song = std::make_shared<const Song>(m_session.Remake(*m_inView->recipe));
    }
    std::string style = m_inView->style;
    if (m_inView->bandFile && style.empty()) style = m_controls.genre->currentText().toStdString();
    SessionSong song;
    song.song = m_inView->song;
    song.bandFile = m_inView->bandFile;
    song.band = m_inView->band;
    song.style = style;
    song.entry = m_inView->entry;
    return song;
}

void MainWindow::ApplyEdit(const SongEdit& edit, const QString& name) {
    const SessionSong before = SongToEdit();
    SessionSong after = m_session.Edit(before, edit);
    after.entry = m_history->ShowKept(after.kept);
    ShowEditedSong(after, after.song->outFile, true);
    m_undo->Push(name, before, after);
    StabilizeEdits();
}

void MainWindow::RestoreSong(const SessionSong& song) {
    const std::filesystem::path written = m_session.Restore(song);
    ShowEditedSong(song, written, true);
}

void MainWindow::ShowEditedSong(const SessionSong& edited, const std::filesystem::path& written, bool editStep) {
    const Song& song = *edited.song;
    ShowOutput(song);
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
}

bool MainWindow::MakeAgainMakesTheSongInView(std::uint32_t seed) const {
    if (!m_inView || !m_inView->recipe || m_inView->recipe->seed != seed) return false;
    const SongRequest& request = m_inView->recipe->request;
    const bool keeps =
        std::find(request.keepChords.begin(), request.keepChords.end(), true) != request.keepChords.end() ||
        std::find(request.keepMelody.begin(), request.keepMelody.end(), true) != request.keepMelody.end();
    // Without edits or ticked keep boxes, a plain song of the controls is the same song.
    if (m_inView->recipe->edits.empty() && !keeps) return false;
    return SameRequest(ReadRequest(m_controls, m_console ? m_console->Activity() : kDefaultActivity), request);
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

void MainWindow::StabilizeEdits() {
    const bool song = m_inView.has_value() && (m_inView->song || m_inView->recipe);
    const bool band = song && m_inView->bandFile.has_value();
    for (QAction* action : m_edits.again) action->setEnabled(song);
    for (QAction* action : m_edits.againEvery) action->setEnabled(song);
    for (QAction* action :
         {m_edits.transposeUp, m_edits.transposeDown, m_edits.transposeBy, m_edits.tempoFromControl, m_edits.tempoAsk})
        action->setEnabled(song);
    for (QAction* action : m_edits.bandRoleAgain) action->setEnabled(band);
    for (QAction* action : m_edits.lastChorusUp) action->setEnabled(band);
}

}  // namespace vorella
