#include "app/SongView.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/SongViewColours.h"

namespace vorella {

namespace {

/// One colour per section kind, Intro .. Outro.
const std::array<QColor, kSectionKindCount> kSectionColours = {QColor(143, 184, 222), QColor(156, 204, 156),
                                                               QColor(230, 210, 122), QColor(232, 154, 138),
                                                               QColor(195, 163, 217), QColor(168, 196, 196)};
const QColor kMelodyColour(200, 60, 40);
const QColor kChordColour(60, 100, 170);
const QColor kBandColour(60, 140, 90);
const QColor kPlayheadColour(220, 0, 60);

// Zooming out multiplies by the inverse, so one step in and one step out cancel unless a zoom
// limit cuts one of them short.
constexpr double kZoomStep = 1.5;
/// The drum rows' names, in pixels high.
constexpr int kDrumLabelPixels = 9;
/// Bar numbers stand at least this far apart, in pixels.
constexpr int kBarNumberSpacing = 40;

/// The whole bars from the bar of fromTick to the bar of toTick (either
/// order), at least one, within a song of lengthTicks.
std::pair<long, long> BarsBetween(long fromTick, long toTick, long lengthTicks) {
    const long low = std::clamp(std::min(fromTick, toTick), 0L, std::max(lengthTicks - 1, 0L));
    const long high = std::clamp(std::max(fromTick, toTick), 0L, std::max(lengthTicks - 1, 0L));
    const long start = low / kTicksPerBar * kTicksPerBar;
    const long end = std::min((high / kTicksPerBar + 1) * kTicksPerBar, std::max(lengthTicks, start + kTicksPerBar));
    return {start, end};
}

// Passes the size along because a string_view need not end in a zero byte.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The result has no parent: whoever calls this owns it until it is handed on, for example to
// QDrag::setMimeData, which takes it over. A local file URL lets the drop target receive the song
// as a file.
QMimeData* SongMimeData(const std::filesystem::path& songFile) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(songFile.string()))});
    return data;
}

/// The drawing surface of the song view: paints the rows of the visible
/// time span, moves playback on a click and starts a drag of the song file.
class SongCanvas final : public QWidget {
public:
    explicit SongCanvas(SongView& view) : QWidget(&view), m_view(view) {
        setObjectName(QStringLiteral("SongCanvas"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setToolTip(QStringLiteral(
            "Click to play from there; drag to take the song file along; Shift+drag or drag the bar numbers "
            "to loop those bars"));
    }

    // Rows hold indices into the sketch's lanes, so they must be rebuilt when the sketch is
    // replaced, before the next paint uses them.
    void Relayout() {
        m_rows = m_view.m_sketch ? LayoutRows(*m_view.m_sketch, height()) : std::vector<ViewRow>{};
        update();
    }

    /// The height the rows need with the smallest melody lane.
    int RowsMinimumHeight() const { return m_view.m_sketch ? RowsHeight(LayoutRows(*m_view.m_sketch, 0)) : 0; }

    const std::vector<ViewRow>& Rows() const { return m_rows; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        Relayout();
        // A fitted view stays fitted at the new width. Otherwise scrolling to the current first
        // tick applies the scroll limits again, as a wider canvas shows more of the song.
        if (m_view.m_fitted)
            m_view.FitSong();
        else
            m_view.ScrollTo(m_view.m_axis.firstTick);
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_colours = SongViewColours::Of(palette());
        painter.fillRect(event->rect(), m_colours.background);
        if (!m_view.m_sketch) {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(rect(), Qt::AlignCenter,
                             QStringLiteral("Your song appears here: press \u201cCreate My New Song\u201d (Return)."));
            return;
        }
        const SongSketch& sketch = *m_view.m_sketch;
        const TimeAxis& axis = m_view.m_axis;
        const double fromTick = axis.TickOfX(SongView::kGutter);
        const double toTick = axis.TickOfX(width());
        painter.setClipRect(SongView::kGutter, 0, width() - SongView::kGutter, height());
        PaintGrid(painter, sketch, axis, fromTick, toTick);
        for (const ViewRow& row : m_rows) PaintRow(painter, row, sketch, axis, fromTick, toTick);
        PaintLoop(painter, axis);
        PaintSelection(painter, sketch, axis);
        const int x = static_cast<int>(std::lround(PlayheadX(axis, m_view.m_playhead, sketch.lengthTicks)));
        painter.fillRect(x - 1, 0, 2, height(), kPlayheadColour);
        painter.setClipping(false);
        PaintGutter(painter);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_pressAt = event->position().toPoint();
            m_pressed = true;
            // Shift, or a press on the bar numbers, drags a loop instead of the song.
            m_loopDrag = m_view.m_sketch && ((event->modifiers() & Qt::ShiftModifier) || OnBarNumbers(m_pressAt.y()));
        }
        QWidget::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_pressed && m_loopDrag && (event->buttons() & Qt::LeftButton)) {
            if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
            m_dragged = DraggedBars(event->position().x());
            update();
            return;
        }
        if (!m_pressed || !(event->buttons() & Qt::LeftButton) || m_view.m_dragFile.empty()) return;
        if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
        m_pressed = false;
        auto* drag = new QDrag(this);
        drag->setMimeData(SongMimeData(m_view.m_dragFile));
        drag->exec(Qt::CopyAction);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_pressed && m_loopDrag && m_dragged) {
            const auto [start, end] = *m_dragged;
            m_pressed = false;
            m_loopDrag = false;
            m_dragged.reset();
            update();
            emit m_view.LoopRequested(start, end);
            return;
        }
        m_loopDrag = false;
        if (event->button() == Qt::LeftButton && m_pressed && m_view.m_sketch) {
            m_pressed = false;
            const long tick = TickOfClick(m_view.m_axis, event->position().x(), m_view.m_sketch->lengthTicks);
            // A click on a section's band selects it (again: no section);
            // anywhere else playback moves there.
            if (OnSections(event->position().toPoint().y())) {
                const int section = m_view.m_sketch->SectionAt(tick);
                m_view.SelectSection(section < 0 || m_view.m_selected == section ? std::nullopt
                                                                                 : std::optional<int>(section));
                return;
            }
            emit m_view.SeekRequested(tick);
        }
        m_pressed = false;
    }

    void wheelEvent(QWheelEvent* event) override {
        if (!m_view.m_sketch) return;
        const QPoint angle = event->angleDelta();
        if (event->modifiers() & Qt::ControlModifier) {
            if (angle.y() != 0) m_view.ZoomAround(angle.y() > 0 ? kZoomStep : 1 / kZoomStep, event->position().x());
        } else {
            // A horizontal turn wins over a vertical one. An ordinary wheel notch is 120 units and
            // moves an eighth of the visible span: with 7680 ticks in view, 960 ticks. Positive
            // values move towards the start.
            const int steps = angle.x() != 0 ? angle.x() : angle.y();
            const double shown = (width() - SongView::kGutter) / m_view.m_axis.pixelsPerTick;
            m_view.ScrollTo(m_view.m_axis.firstTick - steps / 120.0 * shown / 8);
        }
        // Accepting the event keeps it from going on to the scroll area around the canvas.
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (!m_view.m_sketch) return QWidget::keyPressEvent(event);
        const double shown = (width() - SongView::kGutter) / m_view.m_axis.pixelsPerTick;
        // Arrows move by an eighth of the visible span and the page keys by all of it. Targets may
        // lie outside the song here, since ScrollTo applies the limit; End simply asks for the
        // song's last tick.
        switch (event->key()) {
            case Qt::Key_Left: m_view.ScrollTo(m_view.m_axis.firstTick - shown / 8); break;
            case Qt::Key_Right: m_view.ScrollTo(m_view.m_axis.firstTick + shown / 8); break;
            case Qt::Key_PageUp: m_view.ScrollTo(m_view.m_axis.firstTick - shown); break;
            case Qt::Key_PageDown: m_view.ScrollTo(m_view.m_axis.firstTick + shown); break;
            case Qt::Key_Home: m_view.ScrollTo(0); break;
            case Qt::Key_End: m_view.ScrollTo(static_cast<double>(m_view.m_sketch->lengthTicks)); break;
            case Qt::Key_Plus:
            case Qt::Key_Equal: m_view.ZoomIn(); break;
            case Qt::Key_Minus: m_view.ZoomOut(); break;
            // Keys not used here go to the base class, which leaves them to the parent widgets.
            default: return QWidget::keyPressEvent(event);
        }
        event->accept();
    }

private:
    bool OnBarNumbers(int y) const { return OnRow(RowKind::Bars, y); }
    bool OnSections(int y) const { return OnRow(RowKind::Sections, y); }
    bool OnRow(RowKind kind, int y) const {
        for (const ViewRow& row : m_rows)
            if (row.kind == kind) return y >= row.top && y < row.top + row.height;
        return false;
    }

    /// Shades the selected section over every row and frames its band.
    void PaintSelection(QPainter& painter, const SongSketch& sketch, const TimeAxis& axis) {
        if (!m_view.m_selected || *m_view.m_selected >= static_cast<int>(sketch.sections.size())) return;
        const SketchSection& section = sketch.sections[static_cast<std::size_t>(*m_view.m_selected)];
        const int left = X(axis, static_cast<double>(section.startTick));
        const int right = X(axis, static_cast<double>(section.endTick));
        QColor shade = palette().color(QPalette::Highlight);
        shade.setAlpha(40);
        painter.fillRect(QRect(left, 0, std::max(right - left, 1), height()), shade);
        for (const ViewRow& row : m_rows) {
            if (row.kind != RowKind::Sections) continue;
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(QRect(left + 1, row.top + 1, std::max(right - left - 2, 1), row.height - 2));
        }
    }

    std::pair<long, long> DraggedBars(double x) const {
        const long length = m_view.m_sketch->lengthTicks;
        return BarsBetween(TickOfClick(m_view.m_axis, m_pressAt.x(), length), TickOfClick(m_view.m_axis, x, length),
                           length);
    }

    /// Shades the loop (or the bars being dragged) over every row and marks
    /// its ends.
    void PaintLoop(QPainter& painter, const TimeAxis& axis) {
        const std::optional<std::pair<long, long>> range = m_dragged ? m_dragged : m_view.m_loop;
        if (!range) return;
        const int left = X(axis, static_cast<double>(range->first));
        const int right = X(axis, static_cast<double>(range->second));
        QColor shade = palette().color(QPalette::Highlight);
        shade.setAlpha(48);
        painter.fillRect(left, 0, std::max(right - left, 1), height(), shade);
        shade.setAlpha(255);
        painter.fillRect(left, 0, 2, height(), shade);
        painter.fillRect(right - 2, 0, 2, height(), shade);
    }

    // Rounds down instead of towards zero, so positions left of the canvas keep an even spacing:
    // -0.5 becomes -1, not 0.
    int X(const TimeAxis& axis, double tick) const { return static_cast<int>(std::floor(axis.XOfTick(tick))); }

    void PaintGrid(QPainter& painter, const SongSketch& sketch, const TimeAxis& axis, double fromTick, double toTick) {
        // Bar lines only when bars are a few pixels apart; blocks and sections always.
        const bool bars = kTicksPerBar * axis.pixelsPerTick >= 4;
        const long step = bars ? kTicksPerBar : kTicksPerBlock;
        const bool blocks = kTicksPerBlock * axis.pixelsPerTick >= 3;
        if (blocks) {
            for (long tick = std::max(0L, static_cast<long>(fromTick) / step * step); tick <= toTick; tick += step)
                painter.fillRect(X(axis, static_cast<double>(tick)), 0, 1, height(),
                                 tick % kTicksPerBlock == 0 ? m_colours.blockLine : m_colours.barLine);
        }
        for (const SketchSection& section : sketch.sections)
            if (section.startTick >= fromTick && section.startTick <= toTick)
                painter.fillRect(X(axis, static_cast<double>(section.startTick)), 0, 1, height(),
                                 m_colours.sectionLine);
    }

    void PaintRow(QPainter& painter, const ViewRow& row, const SongSketch& sketch, const TimeAxis& axis,
                  double fromTick, double toTick) {
        switch (row.kind) {
            case RowKind::Sections: return PaintSections(painter, row, sketch, axis, fromTick, toTick);
            case RowKind::Bars: return PaintBars(painter, row, sketch, axis, fromTick, toTick);
            case RowKind::ChordNames: return PaintChordNames(painter, row, sketch, axis, fromTick, toTick);
            case RowKind::Melody:
                // The voice shade goes first, as the notes would vanish beneath it.
                PaintVoice(painter, row, sketch);
                return PaintNotes(painter, row, sketch.melody.notes, kMelodyColour, axis, fromTick, toTick);
            case RowKind::Chords:
                return PaintNotes(painter, row, sketch.chordNotes.notes, kChordColour, axis, fromTick, toTick);
            case RowKind::Band:
                // row.lane is an index into the band lanes of the sketch the rows were laid out
                // from.
                return PaintNotes(painter, row, sketch.bandLanes[static_cast<std::size_t>(row.lane)].notes, kBandColour,
                                  axis, fromTick, toTick);
            case RowKind::Drum: return PaintDrums(painter, row, sketch, axis, fromTick, toTick);
        }
    }

    void PaintSections(QPainter& painter, const ViewRow& row, const SongSketch& sketch, const TimeAxis& axis,
                       double fromTick, double toTick) {
        for (const SketchSection& section : sketch.sections) {
            if (section.endTick < fromTick || section.startTick > toTick) continue;
            const int left = X(axis, static_cast<double>(section.startTick));
            const int right = X(axis, static_cast<double>(section.endTick));
            const QRect band(left, row.top, std::max(right - left, 1), row.height);
            painter.fillRect(band, kSectionColours[static_cast<std::size_t>(KindIndex(section.kind))]);
            painter.setPen(m_colours.sectionLine);
            painter.drawLine(left, row.top, left, row.top + row.height);
            painter.setPen(m_colours.sectionText);
            const QRect textRect =
                band.adjusted(4, 0, -2, 0).intersected(QRect(SongView::kGutter, row.top, width(), row.height));
            if (textRect.width() > 12)
                painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Text(section.Name()));
        }
    }

    void PaintBars(QPainter& painter, const ViewRow& row, const SongSketch& sketch, const TimeAxis& axis,
                   double fromTick, double toTick) {
        painter.fillRect(SongView::kGutter, row.top, width(), row.height, m_colours.gutter);
        long every = 1;
        while (every * kTicksPerBar * axis.pixelsPerTick < kBarNumberSpacing) every *= 2;
        const long step = every * kTicksPerBar;
        painter.setPen(m_colours.text);
        for (long tick = std::max(0L, static_cast<long>(fromTick) / step * step);
             tick <= toTick && tick < sketch.lengthTicks; tick += step) {
            const int x = X(axis, static_cast<double>(tick));
            painter.drawLine(x, row.top + row.height - 5, x, row.top + row.height);
            painter.drawText(QRect(x + 2, row.top, kBarNumberSpacing * 2, row.height), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::number(tick / kTicksPerBar + 1));
        }
    }

    void PaintChordNames(QPainter& painter, const ViewRow& row, const SongSketch& sketch, const TimeAxis& axis,
                         double fromTick, double toTick) {
        const auto first = std::lower_bound(sketch.chords.begin(), sketch.chords.end(), fromTick - 64 * 240,
                                            [](const SketchChord& c, double t) { return c.startTick < t; });
        painter.setPen(m_colours.chordName);
        for (auto chord = first; chord != sketch.chords.end() && chord->startTick <= toTick; ++chord) {
            const int left = X(axis, static_cast<double>(chord->startTick));
            const int right = X(axis, static_cast<double>(chord->startTick + chord->lengthTicks));
            painter.drawLine(left, row.top + 2, left, row.top + row.height - 2);
            const QString name = QString::fromStdString(chord->name);
            if (right - left > painter.fontMetrics().horizontalAdvance(name) + 4)
                painter.drawText(QRect(left + 3, row.top, right - left - 3, row.height),
                                 Qt::AlignVCenter | Qt::AlignLeft, name);
        }
    }

    void PaintVoice(QPainter& painter, const ViewRow& row, const SongSketch& sketch) {
        const auto [top, strip] = row.PitchStrip(sketch.voiceHighest);
        const auto [bottom, bottomStrip] = row.PitchStrip(sketch.voiceLowest);
        painter.fillRect(SongView::kGutter, top, width(), bottom + bottomStrip - top, m_colours.voiceShade);
        // A line under every C, so the pitch can be read.
        for (int pitch = row.lowestPitch; pitch <= row.highestPitch; ++pitch)
            if (pitch % 12 == 0) {
                const auto [y, h] = row.PitchStrip(pitch);
                painter.fillRect(SongView::kGutter, y + h - 1, width(), 1, m_colours.blockLine);
            }
    }

    void PaintNotes(QPainter& painter, const ViewRow& row, const std::vector<SketchNote>& notes, const QColor& colour,
                    const TimeAxis& axis, double fromTick, double toTick) {
        // The longest note goes along because a note that starts left of the view can still sound
        // within it.
        const auto [first, last] = VisibleNotes(notes, fromTick, toTick, LongestNote(notes));
        // Many notes share a pixel when the whole song is in view: each pitch
        // is drawn once per pixel column.
        std::array<int, 128> drawnTo;
        // Holds for each pitch the x up to which it is painted. The minimum stands for nothing
        // painted yet, as x can be negative.
        drawnTo.fill(INT32_MIN);
        for (std::size_t i = first; i < last; ++i) {
            const SketchNote& note = notes[i];
            const int pitch = std::clamp(note.pitch, 0, 127);
            const int left = X(axis, static_cast<double>(note.startTick));
            // Ends one pixel early to leave a gap before the next note: from x 100 to 110 the
            // columns 100 to 108 are filled. A very short note still gets one pixel.
            const int right = std::max(X(axis, static_cast<double>(note.startTick + note.lengthTicks)) - 1, left + 1);
            int& drawn = drawnTo[static_cast<std::size_t>(pitch)];
            if (right <= drawn) continue;
            const auto [y, h] = row.PitchStrip(pitch);
            // Paints just the part not covered yet: with drawn at 105, a note from 103 to 108
            // fills 105 to 107.
            const int from = std::max(left, drawn);
            // Strips higher than three pixels give one up as a gap between neighbouring pitches;
            // lower ones cannot spare it.
            painter.fillRect(from, y, right - from, std::max(h - (h > 3 ? 1 : 0), 1), colour);
            drawn = right;
        }
    }

    void PaintDrums(QPainter& painter, const ViewRow& row, const SongSketch& sketch, const TimeAxis& axis,
                    double fromTick, double toTick) {
        const std::vector<SketchNote>& hits = sketch.drums.notes;
        const auto [first, last] = VisibleNotes(hits, fromTick, toTick, 0);
        const int hitWidth = std::clamp(static_cast<int>(120 * axis.pixelsPerTick), 1, 6);
        int drawn = INT32_MIN;
        for (std::size_t i = first; i < last; ++i) {
            if (hits[i].pitch != row.drumPitch) continue;
            const int x = X(axis, static_cast<double>(hits[i].startTick));
            if (x < drawn) continue;
            // Louder hits stand out more from the background.
            const double loudness = 0.35 + 0.65 * std::clamp(hits[i].velocity, 0, 127) / 127.0;
            painter.fillRect(x, row.top + 2, hitWidth, row.height - 3,
                             Mixed(m_colours.background, m_colours.drumHit, loudness));
            drawn = x + hitWidth;
        }
        painter.fillRect(SongView::kGutter, row.top + row.height - 1, width(), 1, m_colours.barLine);
    }

    void PaintGutter(QPainter& painter) {
        painter.fillRect(0, 0, SongView::kGutter, height(), m_colours.gutter);
        painter.setPen(m_colours.text);
        QFont small = font();
        // Drum rows are short: their names fit them in pixels.
        small.setPixelSize(std::max(kDrumLabelPixels, 6));
        for (const ViewRow& row : m_rows) {
            painter.setFont(row.kind == RowKind::Drum ? small : font());
            painter.drawText(QRect(4, row.top, SongView::kGutter - 8, row.height), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::fromStdString(row.label));
            painter.fillRect(0, row.top + row.height - 1, SongView::kGutter, 1, m_colours.barLine);
        }
        painter.fillRect(SongView::kGutter - 1, 0, 1, height(), m_colours.blockLine);
    }

    SongView& m_view;
    SongViewColours m_colours;
    std::vector<ViewRow> m_rows;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_loopDrag = false;                         ///< the press drags a loop
    std::optional<std::pair<long, long>> m_dragged;  ///< the bars dragged over so far
};

SongView::SongView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SongView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QHBoxLayout;
    m_zoomOut = new QPushButton(QStringLiteral("Zoom &Out"), this);
    m_zoomOut->setObjectName(QStringLiteral("ZoomOut"));
    m_zoomIn = new QPushButton(QStringLiteral("Zoom &In"), this);
    m_zoomIn->setObjectName(QStringLiteral("ZoomIn"));
    m_fit = new QPushButton(QStringLiteral("Fit &Song"), this);
    m_fit->setObjectName(QStringLiteral("FitSong"));
    m_fit->setToolTip(QStringLiteral("Show the whole song (Ctrl+0)"));
    for (QPushButton* button : {m_zoomOut, m_zoomIn, m_fit}) {
        button->setAutoDefault(true);
        bar->addWidget(button);
    }
    bar->addStretch(1);
    m_section = new QLabel(this);
    m_section->setObjectName(QStringLiteral("PlaybackSection"));
    m_section->setTextFormat(Qt::PlainText);
    m_section->setMinimumWidth(m_section->fontMetrics().horizontalAdvance(QStringLiteral("PreChorus")) + 8);
    bar->addWidget(m_section);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("PlaybackTime"));
    m_time->setTextFormat(Qt::PlainText);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00:00 / 00:00")) + 8);
    bar->addWidget(m_time);
    layout->addLayout(bar);

    m_canvas = new SongCanvas(*this);
    m_rowsArea = new QScrollArea(this);
    m_rowsArea->setObjectName(QStringLiteral("SongRows"));
    m_rowsArea->setWidget(m_canvas);
    m_rowsArea->setWidgetResizable(true);
    m_rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsArea->setFocusPolicy(Qt::NoFocus);
    m_rowsArea->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_rowsArea, 1);
    m_timeScroll = new QScrollBar(Qt::Horizontal, this);
    m_timeScroll->setObjectName(QStringLiteral("SongScroll"));
    m_timeScroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_timeScroll);

    connect(m_zoomOut, &QPushButton::clicked, this, &SongView::ZoomOut);
    connect(m_zoomIn, &QPushButton::clicked, this, &SongView::ZoomIn);
    connect(m_fit, &QPushButton::clicked, this, &SongView::FitSong);
    connect(m_timeScroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (static_cast<int>(m_axis.firstTick) != value) ScrollTo(value);
    });
    m_axis.gutter = kGutter;
    Stabilize();
}

SongView::~SongView() = default;

QWidget* SongView::Canvas() const { return m_canvas; }

// Leaves at least one pixel beside the gutter, so the time span computed from it stays positive
// even before the first layout.
int SongView::CanvasWidth() const { return std::max(m_canvas->width(), kGutter + 1); }

void SongView::ShowSketch(SongSketch sketch, std::filesystem::path dragFile) {
    m_sketch = std::move(sketch);
    m_dragFile = std::move(dragFile);
    m_playhead = 0;
    m_selected.reset();
    m_canvas->setMinimumHeight(m_canvas->RowsMinimumHeight());
    m_canvas->Relayout();
    FitSong();
}

void SongView::Clear() {
    m_sketch.reset();
    m_dragFile.clear();
    m_playhead = 0;
    m_selected.reset();
    m_canvas->setMinimumHeight(0);
    m_canvas->Relayout();
    Stabilize();
}

void SongView::SelectSection(std::optional<int> section) {
    if (section && (!m_sketch || *section < 0 || *section >= static_cast<int>(m_sketch->sections.size())))
        section.reset();
    m_selected = section;
    m_canvas->update();
    emit SelectionChanged(m_selected);
}

void SongView::SetPlayhead(long tick) {
    if (!m_sketch) return;
    // Ticks outside the song are held at its ends: in a song of 7680 ticks, 9000 becomes 7680.
    m_playhead = std::clamp(tick, 0L, m_sketch->lengthTicks);
    m_axis.firstTick = FollowPlayhead(m_axis, m_playhead, m_sketch->lengthTicks, CanvasWidth());
    Stabilize();
}

void SongView::SetLoopRange(std::optional<std::pair<long, long>> range) {
    m_loop = range;
    m_canvas->update();
}

void SongView::FitSong() {
    if (!m_sketch) return;
    m_axis.pixelsPerTick = MinZoom(m_sketch->lengthTicks, CanvasWidth(), kGutter);
    m_axis.firstTick = 0;
    // Makes later resizes fit the song again, until a zoom or a scroll clears the flag.
    m_fitted = true;
    Stabilize();
}

// Zooms around the middle of the time area, not of the canvas: with a gutter of 100 and a width of
// 900, that is x 500.
void SongView::ZoomIn() { ZoomAround(kZoomStep, (kGutter + CanvasWidth()) / 2.0); }

void SongView::ZoomOut() { ZoomAround(1 / kZoomStep, (kGutter + CanvasWidth()) / 2.0); }

void SongView::ZoomAround(double factor, double x) {
    if (!m_sketch) return;
    m_axis = Zoomed(m_axis, factor, x, m_sketch->lengthTicks, CanvasWidth());
    // Zooming out as far as the whole song counts as fitted again, just as if the fit button had
    // been pressed.
    m_fitted = m_axis.pixelsPerTick <= MinZoom(m_sketch->lengthTicks, CanvasWidth(), kGutter);
    Stabilize();
}

void SongView::ScrollTo(double firstTick) {
    if (!m_sketch) return;
    m_axis.firstTick = ClampFirstTick(firstTick, m_axis, m_sketch->lengthTicks, CanvasWidth());
    // Scrolling can end the fitted state but not begin it: a zoomed-in view scrolled back to tick
    // 0 stays as it is when resized.
    m_fitted = m_fitted && m_axis.firstTick == 0;
    Stabilize();
}

void SongView::Stabilize() {
    const bool song = m_sketch.has_value();
    for (QPushButton* button : {m_zoomOut, m_zoomIn, m_fit}) button->setEnabled(song);
    if (song) {
        const SongSketch& sketch = *m_sketch;
        m_time->setText(QStringLiteral("%1 / %2").arg(
            QString::fromStdString(TimeText(SecondsOfTicks(m_playhead, sketch.tempo))),
            QString::fromStdString(TimeText(SecondsOfTicks(sketch.lengthTicks, sketch.tempo)))));
        const int section = sketch.SectionAt(m_playhead);
        m_section->setText(section < 0 ? QString() : Text(sketch.sections[static_cast<std::size_t>(section)].Name()));
        const double shown = (CanvasWidth() - kGutter) / m_axis.pixelsPerTick;
        const int maximum = static_cast<int>(std::max(0.0, static_cast<double>(sketch.lengthTicks) - shown));
        const QSignalBlocker blocker(m_timeScroll);
        m_timeScroll->setRange(0, maximum);
        m_timeScroll->setPageStep(static_cast<int>(std::max(shown, 1.0)));
        m_timeScroll->setSingleStep(static_cast<int>(std::max(shown / 8, 1.0)));
        m_timeScroll->setValue(static_cast<int>(m_axis.firstTick));
    } else {
        m_time->clear();
        m_section->clear();
        m_timeScroll->setRange(0, 0);
    }
    m_zoomIn->setEnabled(song && m_axis.pixelsPerTick < kMaxPixelsPerTick);
    m_canvas->update();
    emit ReadoutChanged(m_time->text(), m_section->text());
}

}  // namespace vorella
