#pragma once

#include <QObject>

#include <functional>
#include <optional>

#include "app/Transport.h"
#include "midi/PlayBytes.h"
#include "view/TapTempo.h"

class QAction;
class QMenu;
class QPushButton;
class QScrollBar;

namespace vorella {

class SongView;

/// The commands of playing while writing.
struct PlayingActions {
    QAction* loop = nullptr;          ///< Playback > Loop (L), checkable: the section under the playhead
    QAction* clearLoop = nullptr;     ///< Playback > Stop Looping (Escape), enabled while a loop is set
    QAction* countIn = nullptr;       ///< Playback > Count-In, checkable: one bar of clicks before playing
    QAction* metronome = nullptr;     ///< Playback > Metronome, checkable: a click on every beat
    QAction* tapTempo = nullptr;      ///< Playback > Tap Tempo (T)
    QAction* wavCountIn = nullptr;    ///< Sound > Count-In in WAV Export, checkable
    QAction* wavMetronome = nullptr;  ///< Sound > Metronome in WAV Export, checkable
};

/// Loop, count-in, metronome and tap tempo: their menu entries, the Tap
/// button and the song view's loop range, kept in step with the transport.
class PlayingControls final : public QObject {
    Q_OBJECT

public:
    /// Adds the commands to the playback and sound menus and connects them,
    /// the Tap button and the song view to transport and the tempo bar.
    /// @param division the ticks per quarter of the song file in view (the
    ///        view draws every song at 960, the transport counts the file's)
    PlayingControls(QMenu& playback, QMenu& sound, Transport& transport, SongView& view, QScrollBar& tempo,
                    QPushButton& tap, std::function<long()> division, QObject* parent);

    const PlayingActions& Actions() const { return m_actions; }
    /// What a WAV export adds to the song: the count-in and clicks ticked in the Sound menu.
    PlayOptions WavClicks() const;
    /// A tap of the beat at time: the tempo bar takes the tempo of the last taps.
    void Tap(TapTempo::Clock::time_point time);
    /// Loops the section under the playhead (on), or stops looping.
    void LoopHere(bool on);
    /// Loops the section at viewTick (ticks of the song view).
    void LoopSectionAt(long viewTick);

private:
    /// Shows the loop's state in the menu and the song view.
    void Stabilize();
    /// Loops the view's ticks from startTick up to endTick.
    void LoopViewTicks(long startTick, long endTick);
    long FileTicks(long viewTicks) const;
    long ViewTicks(long fileTicks) const;

    Transport& m_transport;
    SongView& m_view;
    QScrollBar& m_tempo;
    std::function<long()> m_division;
    PlayingActions m_actions;
    TapTempo m_taps;
};

}  // namespace vorella
