#include "view/SongViewModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

constexpr int kSectionsHeight = 20;
constexpr int kBarsHeight = 16;
constexpr int kChordNamesHeight = 18;
constexpr int kChordsHeight = 48;
constexpr int kBandHeight = 40;
constexpr int kDrumHeight = 10;
constexpr int kMinPixelsPerSemitone = 3;
constexpr int kPitchMargin = 2;

int Width(int width, int gutter) { return std::max(width - gutter, 1); }

std::pair<int, int> PitchRange(std::span<const SketchNote> notes, int lowest, int highest) {
    for (const SketchNote& note : notes) {
        lowest = std::min(lowest, note.pitch);
        highest = std::max(highest, note.pitch);
    }
    return {lowest, highest};
}

}  // namespace

double FitZoom(long lengthTicks, int width, int gutter) {
    if (lengthTicks <= 0) return 0.01;
    return static_cast<double>(Width(width, gutter)) / static_cast<double>(lengthTicks);
}

double MinZoom(long lengthTicks, int width, int gutter) {
    return std::min(FitZoom(lengthTicks, width, gutter), kMaxPixelsPerTick);
}

double ClampFirstTick(double firstTick, const TimeAxis& axis, long lengthTicks, int width) {
    const double shown = Width(width, axis.gutter) / axis.pixelsPerTick;
    const double last = std::max(0.0, static_cast<double>(lengthTicks) - shown);
    return std::clamp(firstTick, 0.0, last);
}

TimeAxis Zoomed(const TimeAxis& axis, double factor, double x, long lengthTicks, int width) {
    TimeAxis zoomed = axis;
    const double anchor = axis.TickOfX(x);
    zoomed.pixelsPerTick =
        std::clamp(axis.pixelsPerTick * factor, MinZoom(lengthTicks, width, axis.gutter), kMaxPixelsPerTick);
    zoomed.firstTick = anchor - (x - axis.gutter) / zoomed.pixelsPerTick;
    zoomed.firstTick = ClampFirstTick(zoomed.firstTick, zoomed, lengthTicks, width);
    return zoomed;
}

double PlayheadX(const TimeAxis& axis, long tick, long lengthTicks) {
    return axis.XOfTick(static_cast<double>(std::clamp(tick, 0L, std::max(lengthTicks, 0L))));
}

long TickOfClick(const TimeAxis& axis, double x, long lengthTicks) {
    const double tick = std::max(axis.TickOfX(std::max(x, static_cast<double>(axis.gutter))), 0.0);
    const long sixteenth = static_cast<long>(std::floor(tick / kTicksPerSixteenth)) * kTicksPerSixteenth;
    return std::clamp(sixteenth, 0L, std::max(lengthTicks, 0L));
}

double FollowPlayhead(const TimeAxis& axis, long tick, long lengthTicks, int width) {
    const double shown = Width(width, axis.gutter) / axis.pixelsPerTick;
    const double at = static_cast<double>(tick);
    if (at >= axis.firstTick && at < axis.firstTick + shown) return axis.firstTick;
    // A page on, with a twentieth of the width behind the playhead.
    return ClampFirstTick(at - shown / 20, axis, lengthTicks, width);
}

std::pair<int, int> ViewRow::PitchStrip(int pitch) const {
    const int semitones = std::max(highestPitch - lowestPitch + 1, 1);
    const int strip = std::max(height / semitones, 1);
    const int fromTop = highestPitch - pitch;
    return {top + (height - strip * semitones) / 2 + fromTop * strip, strip};
}

std::vector<ViewRow> LayoutRows(const SongSketch& sketch, int height) {
    std::vector<ViewRow> rows;
    int top = 0;
    const auto add = [&](ViewRow row) {
        row.top = top;
        top += row.height;
        rows.push_back(std::move(row));
    };
    add(ViewRow{RowKind::Sections, "Sections", 0, kSectionsHeight});
    add(ViewRow{RowKind::Bars, "Bars", 0, kBarsHeight});
    add(ViewRow{RowKind::ChordNames, "Chord", 0, kChordNamesHeight});

    const auto [melodyLow, melodyHigh] = PitchRange(sketch.melody.notes, sketch.voiceLowest, sketch.voiceHighest);
    ViewRow melody{RowKind::Melody, sketch.melody.role, 0, 0, melodyLow - kPitchMargin, melodyHigh + kPitchMargin};
    const int semitones = melody.highestPitch - melody.lowestPitch + 1;

    // The drum sounds played, lowest pitch first: a flag per pitch, as a
    // long song has tens of thousands of hits and a few sounds.
    std::array<bool, 128> played{};
    for (const SketchNote& hit : sketch.drums.notes)
        if (hit.pitch >= 0 && hit.pitch < 128) played[static_cast<std::size_t>(hit.pitch)] = true;
    std::vector<int> drumSounds;
    for (int pitch = 0; pitch < 128; ++pitch)
        if (played[static_cast<std::size_t>(pitch)]) drumSounds.push_back(pitch);
    const int below = kChordsHeight + static_cast<int>(sketch.bandLanes.size()) * kBandHeight +
                      static_cast<int>(drumSounds.size()) * kDrumHeight;
    const int melodyPixels = std::max(height - top - below, semitones * kMinPixelsPerSemitone);
    // Whole pixels per semitone, so that every strip is as high as the others.
    melody.height = std::max(melodyPixels / semitones, kMinPixelsPerSemitone) * semitones;
    add(melody);

    const auto [chordLow, chordHigh] = PitchRange(sketch.chordNotes.notes, 127, 0);
    add(ViewRow{RowKind::Chords, sketch.chordNotes.role, 0, kChordsHeight, std::min(chordLow, chordHigh),
                std::max(chordLow, chordHigh)});
    for (std::size_t lane = 0; lane < sketch.bandLanes.size(); ++lane) {
        const auto [low, high] = PitchRange(sketch.bandLanes[lane].notes, 127, 0);
        ViewRow band{RowKind::Band, sketch.bandLanes[lane].role, 0,
                     kBandHeight,   std::min(low, high),         std::max(low, high)};
        band.lane = static_cast<int>(lane);
        add(band);
    }
    for (const int sound : drumSounds) {
        ViewRow drum{RowKind::Drum, DrumSoundName(sound), 0, kDrumHeight};
        drum.drumPitch = sound;
        add(drum);
    }
    return rows;
}

int RowsHeight(std::span<const ViewRow> rows) { return rows.empty() ? 0 : rows.back().top + rows.back().height; }

std::pair<std::size_t, std::size_t> VisibleNotes(std::span<const SketchNote> notes, double fromTick, double toTick,
                                                 long maxLength) {
    const auto byStart = [](const SketchNote& note, double tick) { return static_cast<double>(note.startTick) < tick; };
    const auto first = std::lower_bound(notes.begin(), notes.end(), fromTick - static_cast<double>(maxLength), byStart);
    const auto last = std::lower_bound(first, notes.end(), toTick, byStart);
    return {static_cast<std::size_t>(first - notes.begin()), static_cast<std::size_t>(last - notes.begin())};
}

long LongestNote(std::span<const SketchNote> notes) {
    long longest = 0;
    for (const SketchNote& note : notes) longest = std::max(longest, note.lengthTicks);
    return longest;
}

}  // namespace vorella
