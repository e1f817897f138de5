#pragma once

#include <QWidget>

#include <filesystem>
#include <optional>
#include <utility>

#include "view/SongSketch.h"
#include "view/SongViewModel.h"

class QLabel;
class QMimeData;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace vorella {

class SongCanvas;

/// The drag data of a song file: its file URL, which file managers and DAWs
/// take as a dropped file. The caller owns the result.
QMimeData* SongMimeData(const std::filesystem::path& songFile);

/// The song view: the song in view drawn from its sketch, sections as
/// coloured bands with their names, bar numbers, the chord of every span,
/// the melody on a pitch grid with the voice shaded, the chords, the band's
/// roles when there are any, and one row per drum sound; a playhead, the
/// elapsed and total time and the section playing. It scrolls and zooms
/// across time and fits the whole song on request. A click moves playback
/// there (SeekRequested), a click on a section's band selects it; a drag
/// carries the song file away.
class SongView final : public QWidget {
    Q_OBJECT

public:
    explicit SongView(QWidget* parent = nullptr);
    ~SongView() override;

    /// Shows a song, the whole of it, the playhead at its start.
    /// @param dragFile the file a drag carries (a kept song.mid, or out.mid)
    void ShowSketch(SongSketch sketch, std::filesystem::path dragFile);
    /// Shows no song.
    void Clear();
    bool HasSong() const { return m_sketch.has_value(); }
    /// The song in view; only when HasSong().
    const SongSketch& Sketch() const { return *m_sketch; }
    const std::filesystem::path& DragFile() const { return m_dragFile; }

    /// Moves the playhead, scrolling the view a page on when it leaves the
    /// view, and shows the time and section there.
    /// @param tick ticks from the start of the song
    void SetPlayhead(long tick);
    long Playhead() const { return m_playhead; }

    /// Selects a section of the sketch (an index into Sketch().sections),
    /// drawn shaded and framed, or none; an index the song has not is none.
    /// A click on a section's band selects it, a click on it again none;
    /// showing another song selects none.
    void SelectSection(std::optional<int> section);
    /// The selected section of the sketch; std::nullopt for none.
    std::optional<int> SelectedSection() const { return m_selected; }

    /// The whole song across the view's width.
    void FitSong();
    /// Closer (factor 1.5) or wider, around the middle of the view.
    void ZoomIn();
    void ZoomOut();

    const TimeAxis& Axis() const { return m_axis; }
    /// Scrolls so that firstTick is at the left edge (kept within the song).
    void ScrollTo(double firstTick);
    /// The widget the song is drawn on; canvas coordinates are its own.
    QWidget* Canvas() const;
    /// Width of the row labels at the canvas's left edge, in pixels.
    static constexpr int kGutter = 104;

    /// Draws the loop: the ticks from first up to second shaded; std::nullopt draws none.
    void SetLoopRange(std::optional<std::pair<long, long>> range);
    const std::optional<std::pair<long, long>>& LoopRange() const { return m_loop; }

signals:
    /// The user clicked the song at tick (the start of the sixteenth there).
    void SeekRequested(long tick);
    /// The user asked to loop the ticks from startTick up to endTick: the
    /// bars dragged over (Shift+drag, or a drag in the bar numbers).
    void LoopRequested(long startTick, long endTick);
    /// The selected section changed (SelectSection, or a click on a band).
    void SelectionChanged(std::optional<int> section);
    /// The time bar's readout was shown again (it may be the same).
    /// @param time "elapsed / total" at the playhead, e.g. "0:12 / 2:32"; empty with no song
    /// @param section the name of the section under the playhead; empty where there is none
    void ReadoutChanged(const QString& time, const QString& section);

private:
    friend class SongCanvas;
    /// Shows the time bar, the labels and the scroll bar of the current state.
    void Stabilize();
    void ZoomAround(double factor, double x);
    int CanvasWidth() const;

    std::optional<SongSketch> m_sketch;
    std::filesystem::path m_dragFile;
    TimeAxis m_axis;
    long m_playhead = 0;
    std::optional<int> m_selected;  ///< the selected section of the sketch
    std::optional<std::pair<long, long>> m_loop;
    bool m_fitted = true;  ///< the whole song is in view and stays so when the width changes
    SongCanvas* m_canvas = nullptr;
    QScrollArea* m_rowsArea = nullptr;
    QScrollBar* m_timeScroll = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_fit = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_section = nullptr;
};

}  // namespace vorella
