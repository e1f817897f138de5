#include "app/PlayingControls.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

#include "app/SongView.h"
#include "midi/MidiFile.h"

namespace vorella {

namespace {

QAction* AddToggle(QMenu& menu, const char* name, const QString& text, const QKeySequence& shortcut) {
    QAction* action = menu.addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

}  // namespace

PlayingControls::PlayingControls(QMenu& playback, QMenu& sound, Transport& transport, SongView& view, QScrollBar& tempo,
                                 QPushButton& tap, std::function<long()> division, QObject* parent)
    : QObject(parent), m_transport(transport), m_view(view), m_tempo(tempo), m_division(std::move(division)) {
    playback.addSeparator();
    m_actions.loop = AddToggle(playback, "LoopAction", QStringLiteral("&Loop"), QKeySequence(Qt::Key_L));
    m_actions.clearLoop =
        AddToggle(playback, "ClearLoopAction", QStringLiteral("Stop Loo&ping"), QKeySequence(Qt::Key_Escape));
    m_actions.clearLoop->setCheckable(false);
    m_actions.countIn = AddToggle(playback, "CountInAction", QStringLiteral("&Count-In"), QKeySequence());
    m_actions.metronome = AddToggle(playback, "MetronomeAction", QStringLiteral("&Metronome"), QKeySequence());
    m_actions.tapTempo = AddToggle(playback, "TapTempoAction", QStringLiteral("&Tap Tempo"), QKeySequence(Qt::Key_T));
    m_actions.tapTempo->setCheckable(false);
    sound.addSeparator();
    m_actions.wavCountIn = AddToggle(sound, "WavCountInAction", QStringLiteral("&Count-In in WAV Export"), {});
    m_actions.wavMetronome = AddToggle(sound, "WavMetronomeAction", QStringLiteral("&Metronome in WAV Export"), {});

    connect(m_actions.loop, &QAction::triggered, this, &PlayingControls::LoopHere);
    connect(m_actions.clearLoop, &QAction::triggered, this, [this] { m_transport.SetLoop(std::nullopt); });
    connect(m_actions.countIn, &QAction::toggled, this, [this](bool on) { m_transport.SetCountIn(on); });
    connect(m_actions.metronome, &QAction::toggled, this, [this](bool on) { m_transport.SetMetronome(on); });
    connect(m_actions.tapTempo, &QAction::triggered, this, [this] { Tap(TapTempo::Clock::now()); });
    connect(&tap, &QPushButton::clicked, this, [this] { Tap(TapTempo::Clock::now()); });
    connect(&m_transport, &Transport::LoopChanged, this, &PlayingControls::Stabilize);
    connect(&m_view, &SongView::LoopRequested, this, &PlayingControls::LoopViewTicks);
    Stabilize();
}

PlayOptions PlayingControls::WavClicks() const {
    PlayOptions clicks;
    clicks.countIn = m_actions.wavCountIn->isChecked();
    clicks.metronome = m_actions.wavMetronome->isChecked();
    return clicks;
}

void PlayingControls::Tap(TapTempo::Clock::time_point time) {
    if (const std::optional<int> tempo = m_taps.Tap(time)) m_tempo.setValue(*tempo);
}

void PlayingControls::LoopHere(bool on) {
    if (!on || !m_view.HasSong()) {
        m_transport.SetLoop(std::nullopt);
        return Stabilize();
    }
    LoopSectionAt(m_view.Playhead());
}

void PlayingControls::LoopSectionAt(long viewTick) {
    if (!m_view.HasSong()) return Stabilize();
    const SongSketch& sketch = m_view.Sketch();
    const int section = sketch.SectionAt(viewTick);
    if (section < 0) return Stabilize();
    const SketchSection& at = sketch.sections[static_cast<std::size_t>(section)];
    LoopViewTicks(at.startTick, at.endTick);
}

void PlayingControls::LoopViewTicks(long startTick, long endTick) {
    m_transport.SetLoop(TickRange{FileTicks(startTick), FileTicks(endTick)});
    Stabilize();
}

long PlayingControls::FileTicks(long viewTicks) const {
    const long division = std::max(m_division(), 1L);
    return division == kTicksPerQuarter ? viewTicks : viewTicks * division / kTicksPerQuarter;
}

long PlayingControls::ViewTicks(long fileTicks) const {
    const long division = std::max(m_division(), 1L);
    return division == kTicksPerQuarter ? fileTicks : fileTicks * kTicksPerQuarter / division;
}

void PlayingControls::Stabilize() {
    const std::optional<TickRange>& loop = m_transport.Loop();
    m_actions.loop->setChecked(loop.has_value());
    m_actions.clearLoop->setEnabled(loop.has_value());
    std::optional<std::pair<long, long>> shaded;
    if (loop) shaded = std::pair{ViewTicks(loop->startTick), ViewTicks(loop->endTick)};
    m_view.SetLoopRange(shaded);
}

}  // namespace vorella
