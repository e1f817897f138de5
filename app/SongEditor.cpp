#include "app/SongEditor.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>

#include "app/Dialogs.h"
#include "app/SongUndo.h"
#include "app/SongView.h"
#include "app/WindowControls.h"
#include "app/WindowHistory.h"
#include "base/VorellaError.h"
#include "midi/MidiFile.h"
#include "song/SongEdit.h"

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

SongEditor::SongEditor(QMainWindow& window, Session& session, WindowHistory& history, Dialogs& dialogs,
                       WindowControls& controls, EditHooks hooks)
    : QObject(&window),
      m_window(window),
      m_session(session),
      m_history(history),
      m_dialogs(dialogs),
      m_controls(controls),
      m_hooks(std::move(hooks)) {
    m_undo = std::make_unique<SongUndo>([this](const SessionSong& song) { Restore(song); }, this);
    connect(m_undo.get(), &SongUndo::Failed, this, [this](const QString& why) { m_dialogs.ShowError(&m_window, why); });
    m_edits = BuildEditMenu(m_window, *m_undo, *m_controls.songView);
    ConnectSectionEdits();
    ConnectSongEdits();
    ConnectBandEdits();
    OnContextMenu(*m_controls.songView->Canvas(), [this](QPoint position, QPoint global, bool byMouse) {
        if (!m_hooks.inView()) return;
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
    Stabilize(CommandStates{});
}

SongEditor::~SongEditor() = default;

void SongEditor::ClearUndo() { m_undo->Clear(); }

void SongEditor::ConnectSectionEdits() {
    for (std::size_t part = 0; part < kAgainParts; ++part) {
        for (const bool every : {false, true}) {
            QAction* action = every ? m_edits.againEvery[part] : m_edits.again[part];
            connect(action, &QAction::triggered, this, [this, part, every] {
                m_hooks.guarded([this, part, every] {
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

void SongEditor::ConnectSongEdits() {
    const auto on = [this](QAction* action, std::function<void()> edit) {
        connect(action, &QAction::triggered, this, [this, edit = std::move(edit)] { m_hooks.guarded(edit); });
    };
    on(m_edits.transposeUp, [this] { ApplyEdit(TransposeEdit(1), QStringLiteral("Transpose +1")); });
    on(m_edits.transposeDown, [this] { ApplyEdit(TransposeEdit(-1), QStringLiteral("Transpose -1")); });
    on(m_edits.transposeBy, [this] {
        const std::optional<int> semitones = m_dialogs.AskInterval(&m_window, 2);
        if (!semitones || *semitones == 0) return;
        ApplyEdit(TransposeEdit(*semitones), QStringLiteral("Transpose %1").arg(SignedText(*semitones)));
    });
    const auto tempoEdit = [this](int tempo) { ApplyEdit(TempoEdit(tempo), QStringLiteral("Tempo %1").arg(tempo)); };
    on(m_edits.tempoFromControl, [this, tempoEdit] { tempoEdit(m_controls.tempo->value()); });
    on(m_edits.tempoAsk, [this, tempoEdit] {
        const SongInView* inView = m_hooks.inView();
        const int current = inView && inView->song ? inView->song->request.tempo : m_controls.tempo->value();
        if (const std::optional<int> tempo = m_dialogs.AskTempo(&m_window, current)) tempoEdit(*tempo);
    });
}

void SongEditor::ConnectBandEdits() {
    for (std::size_t role = 0; role < m_edits.bandRoleAgain.size(); ++role) {
        connect(m_edits.bandRoleAgain[role], &QAction::triggered, this, [this, role] {
            m_hooks.guarded([this, role] {
                const std::string name(kEditBandRoleNames[role]);
                ApplyEdit(m_session.WithNewSeed(BandRoleAgainEdit(name, 0)),
                          QStringLiteral("Band %1 Again").arg(QString::fromStdString(name)));
            });
        });
    }
    for (int up = 1; up <= 2; ++up) {
        connect(m_edits.lastChorusUp[static_cast<std::size_t>(up - 1)], &QAction::triggered, this, [this, up] {
            m_hooks.guarded(
                [this, up] { ApplyEdit(LastChorusUpEdit(up), QStringLiteral("Last Chorus Up %1").arg(up)); });
        });
    }
}

int SongEditor::EditSection(const Song& song) const {
    if (m_menuTick) return SectionAtTick(song, *m_menuTick);
    // The selected section, before the mouse and the playhead.
    const SongView& view = *m_controls.songView;
    if (const std::optional<int> selected = view.SelectedSection(); selected && view.HasSong())
        return SectionAtTick(song, view.Sketch().sections[static_cast<std::size_t>(*selected)].startTick);
    const QWidget* canvas = m_controls.songView->Canvas();
    const QPoint mouse = canvas->mapFromGlobal(QCursor::pos());
    if (canvas->rect().contains(mouse) && mouse.x() >= SongView::kGutter)
        return SectionAtTick(song, static_cast<long>(m_controls.songView->Axis().TickOfX(mouse.x())));
    return SectionAtTick(song, m_controls.songView->Playhead());
}

SessionSong SongEditor::SongToEdit() {
    SongInView* inView = m_hooks.inView();
    if (!inView) throw VorellaError("Make a song or choose one in the history first: there is no song to edit.");
    if (!inView->song) {
        if (!inView->recipe)
            throw VorellaError(
                "This song cannot be edited: it was not made by Vorella. Make a song, or choose one "
                "in the history.");
        inView->song = std::make_shared<const Song>(m_session.Remake(*inView->recipe));
    }
    std::string style = inView->style;
    if (inView->bandFile && style.empty()) style = m_controls.genre->currentText().toStdString();
    SessionSong song;
    song.song = inView->song;
    song.bandFile = inView->bandFile;
    song.band = inView->band;
    song.style = style;
    song.entry = inView->entry;
    return song;
}

void SongEditor::ApplyEdit(const SongEdit& edit, const QString& name) {
    const SessionSong before = SongToEdit();
    SessionSong after = m_session.Edit(before, edit);
    after.entry = m_history.ShowKept(after.kept);
    m_hooks.show(after, after.song->outFile, true);
    m_undo->Push(name, before, after);
}

void SongEditor::Restore(const SessionSong& song) {
    const std::filesystem::path written = m_session.Restore(song);
    m_hooks.show(song, written, true);
}

void SongEditor::Stabilize(const CommandStates& states) {
    for (QAction* action : m_edits.again) action->setEnabled(states.edits);
    for (QAction* action : m_edits.againEvery) action->setEnabled(states.edits);
    for (QAction* action :
         {m_edits.transposeUp, m_edits.transposeDown, m_edits.transposeBy, m_edits.tempoFromControl, m_edits.tempoAsk})
        action->setEnabled(states.edits);
    m_edits.bandRoleMenu->menuAction()->setEnabled(states.bandEdits);
    for (QAction* action : m_edits.bandRoleAgain) action->setEnabled(states.bandEdits);
    for (QAction* action : m_edits.lastChorusUp) action->setEnabled(states.bandEdits);
}

}  // namespace vorella
