#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "view/SongSketch.h"

namespace vorella {

/// Where time runs across the song view: the canvas shows ticks from
/// firstTick on, pixelsPerTick wide each, right of a gutter of row labels.
struct TimeAxis {
    int gutter = 0;               ///< pixels of row labels at the left edge
    double firstTick = 0;         ///< the tick at the gutter's right edge
    double pixelsPerTick = 0.01;  ///< the zoom, above 0

    /// The canvas x of a tick (may lie outside the canvas).
    double XOfTick(double tick) const { return gutter + (tick - firstTick) * pixelsPerTick; }
    /// The tick shown at canvas x, not rounded.
    double TickOfX(double x) const { return firstTick + (x - gutter) / pixelsPerTick; }
};

/// The zoom at which a song of lengthTicks fills width pixels (less the
/// gutter); a song of no length fits at any zoom and gets 0.01.
double FitZoom(long lengthTicks, int width, int gutter);

/// The zoom limits: the whole song in the width at the widest, 48 pixels a
/// sixteenth at the closest.
double MinZoom(long lengthTicks, int width, int gutter);
inline constexpr double kMaxPixelsPerTick = 48.0 / 240.0;

/// The axis zoomed by factor around canvas x (the tick under x stays
/// there), within the zoom limits and scrolled into the song.
TimeAxis Zoomed(const TimeAxis& axis, double factor, double x, long lengthTicks, int width);

/// firstTick kept within the song: 0 .. lengthTicks less the ticks the width shows.
double ClampFirstTick(double firstTick, const TimeAxis& axis, long lengthTicks, int width);

/// The playhead's canvas x for a playback position.
/// @param tick ticks from the start of the song, clamped to 0 .. lengthTicks
double PlayheadX(const TimeAxis& axis, long tick, long lengthTicks);

/// The tick a click at canvas x moves playback to: the start of the
/// sixteenth under the pointer, within 0 .. lengthTicks; a click in the
/// gutter means the tick at its edge.
long TickOfClick(const TimeAxis& axis, double x, long lengthTicks);

/// Where the view scrolls so that the playhead stays in sight while the song
/// plays: unchanged while tick is inside the width, else a page on with the
/// playhead near the left edge.
double FollowPlayhead(const TimeAxis& axis, long tick, long lengthTicks, int width);

/// What a row of the song view shows.
enum class RowKind { Sections, Bars, ChordNames, Melody, Chords, Band, Drum };

/// One row of the song view, top to bottom.
struct ViewRow {
    RowKind kind = RowKind::Sections;
    std::string label;     ///< the gutter's text: "Melody", "Chords", a band role, a drum sound
    int top = 0;           ///< pixels from the canvas top
    int height = 0;        ///< pixels, at least 1
    int lowestPitch = 0;   ///< note lanes: the pitch at the bottom edge
    int highestPitch = 0;  ///< note lanes: the pitch at the top edge
    int drumPitch = -1;    ///< drum rows: the sound of the row
    int lane = -1;         ///< band rows: the index into SongSketch::bandLanes

    /// Note lanes: the top and height of a pitch's strip.
    std::pair<int, int> PitchStrip(int pitch) const;
};

/// The rows for a sketch in a canvas of height pixels: sections, bar
/// numbers and chord names at the top, the melody lane (its pitch range the
/// voice and every melody note, two semitones more on each side), the
/// chords, each band role, then one row per drum sound, lowest number first.
/// The melody lane takes the height the others leave, at least 3 pixels a
/// semitone; the rows may then run past height.
std::vector<ViewRow> LayoutRows(const SongSketch& sketch, int height);

/// Height of all rows together.
int RowsHeight(std::span<const ViewRow> rows);

/// The notes of a lane that sound between two ticks, as index range
/// [first, last) of notes sorted by start; notes are at most maxLength long.
std::pair<std::size_t, std::size_t> VisibleNotes(std::span<const SketchNote> notes, double fromTick, double toTick,
                                                 long maxLength);

/// The longest note of a lane, in ticks.
long LongestNote(std::span<const SketchNote> notes);

}  // namespace vorella
