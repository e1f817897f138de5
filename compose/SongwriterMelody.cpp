#include "compose/SongwriterMelody.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>

#include "compose/internal/FirstBlockPicks.h"
#include "melody/MelodyGenerator.h"

namespace vorella {
namespace {

constexpr int kBar = 16;        // sixteenths
constexpr int kStrongBeat = 8;  // beats 1 and 3 fall on multiples of this
constexpr int kDegrees = 7;

struct Cell {
    std::vector<MotifNote> notes;  // steps 0: the contour is drawn separately
    int busyness;                  // 0 (long notes) .. 100 (running eighths)
};

// Bars of common pop melodies, one bar each; the contour is drawn apart.
const std::vector<Cell>& HeadCells() {
    static const std::vector<Cell> cells = {
        {{{0, 12, 0}}, 0},
        {{{0, 8, 0}, {8, 8, 0}}, 15},
        {{{0, 6, 0}, {6, 2, 0}, {8, 8, 0}}, 35},
        {{{2, 2, 0}, {4, 4, 0}, {8, 6, 0}}, 40},
        {{{0, 4, 0}, {4, 4, 0}, {8, 4, 0}, {12, 4, 0}}, 50},
        {{{0, 3, 0}, {3, 3, 0}, {6, 2, 0}, {8, 4, 0}, {12, 4, 0}}, 65},
        {{{0, 2, 0}, {2, 2, 0}, {4, 4, 0}, {8, 4, 0}, {12, 4, 0}}, 70},
        {{{0, 4, 0}, {6, 2, 0}, {8, 4, 0}, {12, 2, 0}, {14, 2, 0}}, 75},
        {{{0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {6, 2, 0}, {8, 2, 0}, {10, 2, 0}, {12, 4, 0}}, 90},
    };
    return cells;
}

// Second bars that leave a beat's rest at their end.
const std::vector<Cell>& AnswerCells() {
    static const std::vector<Cell> cells = {
        {{{0, 8, 0}, {8, 4, 0}}, 10},
        {{{0, 4, 0}, {4, 4, 0}, {8, 4, 0}}, 40},
        {{{0, 6, 0}, {6, 2, 0}, {8, 4, 0}}, 50},
        {{{0, 4, 0}, {4, 2, 0}, {6, 2, 0}, {8, 4, 0}}, 65},
        {{{0, 2, 0}, {2, 2, 0}, {4, 4, 0}, {8, 4, 0}}, 80},
    };
    return cells;
}

// Phrase endings: the last note is the one that lands, then two beats' rest
// (one, when the landing waits for a chord that comes at the half bar).
const std::vector<Cell>& EndingCells() {
    static const std::vector<Cell> cells = {
        {{{0, 8, 0}}, 0},
        {{{0, 4, 0}, {4, 4, 0}}, 40},
        {{{0, 6, 0}, {6, 2, 0}}, 55},
        {{{0, 2, 0}, {2, 2, 0}, {4, 4, 0}}, 70},
    };
    return cells;
}

int Brightness(int emotion) { return std::clamp(emotion, 0, 150) * 100 / 150; }

// A cell near the wanted busyness: the draw (modulo 100) walks a window of
// the closest cells, so neighbouring moods still differ.
const Cell& DrawCell(const std::vector<Cell>& cells, int busyness, int draw, const Cell* avoid = nullptr) {
    std::vector<std::size_t> order(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::abs(cells[a].busyness - busyness) < std::abs(cells[b].busyness - busyness);
    });
    std::vector<std::size_t> choices;
    for (const std::size_t i : order)
        if (&cells[i] != avoid && choices.size() < 3) choices.push_back(i);
    // The closest comes up half the time, the next two a quarter each.
    const std::size_t pick = draw < 50 ? 0 : (draw < 75 ? 1 : 2);
    return cells[choices[std::min(pick, choices.size() - 1)]];
}

// Steps for a cell's notes: mostly one position up or down or a repeat, now
// and then a third; the contour stays within three positions of the anchor.
std::vector<MotifNote> WithContour(const Cell& cell, int start, RandomSource& random) {
    std::vector<MotifNote> notes = cell.notes;
    int step = start;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const int draw = random.Draw(100);
        if (i > 0) {
            const int move = draw < 20 ? 0 : (draw < 55 ? 1 : (draw < 90 ? -1 : (draw < 95 ? 2 : -2)));
            step = std::clamp(step + move, -3, 3);
        }
        notes[i].step = step;
    }
    return notes;
}

// The chord degree 0 .. 6 sounding at a sixteenth of the song.
class ChordClock {
public:
    explicit ChordClock(const ChordTimeline& chords) {
        for (const ChordEntry& entry : chords.entries)
            m_degrees.insert(m_degrees.end(), static_cast<std::size_t>(entry.lengthSixteenths),
                             entry.degree % kDegrees);
    }
    int DegreeAt(int sixteenth) const {
        if (sixteenth < 0 || sixteenth >= static_cast<int>(m_degrees.size())) return 0;
        return m_degrees[static_cast<std::size_t>(sixteenth)];
    }

private:
    std::vector<int> m_degrees;
};

// The scale degree 0 .. 6 of each range position 1 .. n (index 0 unused).
std::vector<int> PositionDegrees(const ScaleTable& scale, const RangeTable& range) {
    std::vector<int> degrees(static_cast<std::size_t>(range.NoteCount() + 1), 0);
    for (int p = 1; p <= range.NoteCount(); ++p) {
        const int note = range.positions[static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < scale.notes.size(); ++i)
            if (scale.notes[i] == note) {
                degrees[static_cast<std::size_t>(p)] = static_cast<int>(i % kDegrees);
                break;
            }
    }
    return degrees;
}

struct UnitNote {
    int start = 0;  // sixteenths from the start of the song
    int length = 0;
    int position = 0;
};

enum class UnitShape { Statement, Ending, Contrast, Last };

class UnitWriter {
public:
    UnitWriter(const ChordClock& clock, std::vector<int> degrees, KindRegister reg)
        : m_clock(clock), m_degrees(std::move(degrees)), m_register(reg) {}

    bool IsChordTone(int position, int chord) const {
        const int degree = m_degrees[static_cast<std::size_t>(position)];
        const int above = ((degree - chord) % kDegrees + kDegrees) % kDegrees;
        return above == 0 || above == 2 || above == 4;
    }

    // The chord tone nearest to position inside the register; of two as near,
    // the one nearer the note before (previous, 0 for none), so the line keeps
    // to steps.
    int NearestChordTone(int position, int chord, int previous) const {
        for (int distance = 0; distance <= kDegrees; ++distance) {
            int best = 0;
            for (const int sign : {-1, 1}) {
                const int p = position + sign * distance;
                if (p < m_register.lowest || p > m_register.highest || !IsChordTone(p, chord)) continue;
                if (best == 0 || (previous > 0 && std::abs(p - previous) < std::abs(best - previous))) best = p;
            }
            if (best != 0) return best;
        }
        return Clamp(position);
    }

    // The chord's root nearest to position inside the register.
    int NearestRoot(int position, int chord) const {
        for (int distance = 0; distance <= kDegrees; ++distance)
            for (const int sign : {-1, 1}) {
                const int p = position + sign * distance;
                if (p >= m_register.lowest && p <= m_register.highest &&
                    m_degrees[static_cast<std::size_t>(p)] == chord)
                    return p;
            }
        return NearestChordTone(position, chord, 0);
    }

    int Clamp(int position) const { return std::clamp(position, m_register.lowest, m_register.highest); }

    // One bar of the motif at barStart: strong beats on chord tones, the rest
    // following the contour; a leap of a fourth or more turns back by a step.
    void Bar(std::span<const MotifNote> notes, int barStart, std::vector<UnitNote>& out, bool peakFree) const {
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const MotifNote& n = notes[i];
            const int start = barStart + n.onsetSixteenths;
            int target = Clamp(m_register.anchor + n.step);
            const std::size_t count = out.size();
            if (count >= 2) {
                const int leap = out[count - 1].position - out[count - 2].position;
                if (std::abs(leap) >= 3) target = Clamp(out[count - 1].position + (leap > 0 ? -1 : 1));
            }
            const int previous = count > 0 ? out.back().position : 0;
            const bool peak = peakFree && target == m_register.highest;
            int position = target;
            if (start % kStrongBeat == 0 && !peak)
                position = NearestChordTone(target, m_clock.DegreeAt(start), previous);
            out.push_back(UnitNote{start, n.lengthSixteenths, position});
        }
    }

    // The phrase lands on the root of the chord it ends on, from that chord's
    // start at the latest, and leaves a beat's rest before the bar ends; the
    // note before steps into it when it falls on a weak beat.
    void Land(std::vector<UnitNote>& out, int barStart) const {
        const int barEnd = barStart + kBar;
        const int chord = m_clock.DegreeAt(barEnd - 1);
        int chordStart = barEnd - 1;
        while (chordStart > barStart && m_clock.DegreeAt(chordStart - 1) == chord) --chordStart;
        UnitNote& last = out.back();
        if (last.start < chordStart) {
            const int end = std::min(std::max(last.start + last.length, chordStart + 4), barEnd - 4);
            last.length = chordStart - last.start;
            out.push_back(UnitNote{chordStart, std::max(1, end - chordStart), last.position});
        }
        const int landing = NearestRoot(out[out.size() - 2].position, chord);
        out.back().position = landing;
        UnitNote& before = out[out.size() - 2];
        if (before.start >= barStart && before.start % kStrongBeat != 0 && std::abs(before.position - landing) > 2)
            before.position = Clamp(landing + (before.position > landing ? 1 : -1));
    }

    // A two-bar unit starting at start (sixteenths), of the given shape.
    std::vector<UnitNote> Unit(const Motif& motif, UnitShape shape, int start, bool peakFree) const {
        std::vector<UnitNote> out;
        Bar(motif.head, start, out, peakFree);
        const int second = start + kBar;
        switch (shape) {
            case UnitShape::Statement: Bar(motif.answer, second, out, peakFree); break;
            case UnitShape::Contrast: Bar(motif.contrast, second, out, peakFree); break;
            case UnitShape::Ending: {
                Bar(motif.ending, second, out, false);
                Land(out, second);
                break;
            }
            case UnitShape::Last: {
                // The song ends on the tonic, held for the whole last bar.
                const int landing = NearestRoot(out.empty() ? m_register.anchor : out.back().position, 0);
                out.push_back(UnitNote{second, kBar, landing});
                break;
            }
        }
        return out;
    }

private:
    const ChordClock& m_clock;
    std::vector<int> m_degrees;
    KindRegister m_register;
};

UnitShape ShapeOf(int unit, int units, bool lastSection) {
    if (unit == units - 1) return lastSection ? UnitShape::Last : UnitShape::Ending;
    switch (unit % 4) {
        case 0: return UnitShape::Statement;
        case 2: return UnitShape::Contrast;
        default: return UnitShape::Ending;
    }
}

// Writes a section's notes with rests in the gaps, up to the section's end;
// into the kind's keep file too when keep is set.
void WriteSection(MelodyOutput& output, const std::vector<UnitNote>& notes, int sectionEnd, const RangeTable& range,
                  SectionKind kind, bool keep) {
    const auto rest = [&](int length) {
        if (length <= 0) return;
        if (keep)
            WriteKeptRest(output, length, kind);
        else
            WriteMelodyRest(output, length);
    };
    for (const UnitNote& note : notes) {
        rest(note.start - output.EndSixteenths());
        const int pitch = MelodyRangeNote(range, note.position);
        if (keep)
            WriteKeptNote(output, pitch, note.length, kind);
        else
            WriteMelodyNote(output, pitch, note.length);
    }
    rest(sectionEnd - output.EndSixteenths());
}

}  // namespace

KindRegister RegisterOf(SectionKind kind, int noteCount) {
    const int n = std::max(noteCount, 2);
    KindRegister reg;
    int anchor = 0;
    switch (kind) {
        case SectionKind::Chorus: anchor = n - 3; break;
        case SectionKind::Verse: anchor = (n * 35 + 50) / 100; break;
        case SectionKind::PreChorus: anchor = n / 2; break;
        case SectionKind::Bridge: anchor = (n * 55 + 50) / 100; break;
        default: anchor = (n * 42 + 50) / 100; break;
    }
    reg.anchor = std::clamp(anchor, 1, n);
    reg.lowest = std::max(1, reg.anchor - 4);
    // Only the chorus reaches the top note, so the song's highest note is its.
    reg.highest = kind == SectionKind::Chorus ? n : std::min(n - 1, reg.anchor + 4);
    return reg;
}

Motif DrawMotif(SectionKind kind, int activity, int melodyPick, RandomSource& random) {
    // The console's activity counts twice as much as the mood: 25 .. 50 spans 0 .. 100.
    const int activityShare = (activity - kMinActivity) * 100 / (kMaxActivity - kMinActivity);
    const int busyness = std::clamp((2 * activityShare + Brightness(melodyPick)) / 3, 0, 100);
    Motif motif;
    if (kind == SectionKind::Intro) {
        // The intro leaves the band room: one held tone a bar.
        const Cell held{{{0, 12, 0}}, 0};
        const Cell shorter{{{0, 8, 0}}, 0};
        motif.head = WithContour(held, 0, random);
        motif.answer = WithContour(shorter, 1, random);
        motif.ending = WithContour(shorter, 0, random);
        motif.contrast = WithContour(shorter, 2, random);
        return motif;
    }
    const int headDraw = random.Draw(100);
    const Cell& head = DrawCell(HeadCells(), busyness, headDraw);
    const Cell& answer = DrawCell(AnswerCells(), busyness, random.Draw(100));
    const Cell& ending = DrawCell(EndingCells(), busyness, random.Draw(100));
    const Cell& contrast = DrawCell(HeadCells(), busyness, random.Draw(100), &head);
    motif.head = WithContour(head, 0, random);
    motif.answer = WithContour(answer, motif.head.back().step, random);
    motif.ending = WithContour(ending, 0, random);
    motif.contrast = WithContour(contrast, 1, random);
    // B leaves a beat before the phrase's ending comes back.
    while (!motif.contrast.empty() && motif.contrast.back().onsetSixteenths >= kBar - 4) motif.contrast.pop_back();
    if (!motif.contrast.empty()) {
        MotifNote& last = motif.contrast.back();
        last.lengthSixteenths = std::min(last.lengthSixteenths, kBar - 4 - last.onsetSixteenths);
    }
    if (kind == SectionKind::Chorus) {
        // The hook climbs to the top of the chorus's register in its answer.
        auto peak = std::max_element(motif.answer.begin(), motif.answer.end(),
                                     [](const MotifNote& a, const MotifNote& b) { return a.step < b.step; });
        peak->step = 4;
    }
    return motif;
}

void ComposeMelody(const SongRequest& request, const SectionTable& sections, const BlockPlan& plan,
                   const ChordTimeline& chords, const ScaleTable& scale, const RangeTable& range, RandomSource& random,
                   MelodyOutput& output) {
    if (range.NoteCount() < 2) throw std::logic_error("the vocal range table has not been built");
    const KeptFiles kept = output.keepFiles;  // the melodies kept from the song before
    const int sectionCount = std::clamp(sections.sectionCount, 0, static_cast<int>(sections.sections.size()));

    // The kinds' motifs, drawn in the order of the kinds from the melody pick
    // of each kind's first block.
    const auto firstPicks = FirstBlockPicks(plan);
    std::array<std::optional<Motif>, kSectionKindCount> motifs;
    for (const SectionKind kind : kSectionKinds) {
        const auto k = static_cast<std::size_t>(KindIndex(kind));
        if (firstPicks[k]) motifs[k] = DrawMotif(kind, request.melodicActivity[k], firstPicks[k]->melody, random);
    }
    int lastSung = -1;
    for (int k = 0; k < sectionCount; ++k)
        if (sections.sections[static_cast<std::size_t>(k)].blocks > 0) lastSung = k;

    const ChordClock clock(chords);
    const std::vector<int> degrees = PositionDegrees(scale, range);
    std::array<bool, kSectionKindCount> stored{};
    int start = 0;
    for (int k = 0; k < sectionCount; ++k) {
        const Section& section = sections.sections[static_cast<std::size_t>(k)];
        if (section.blocks <= 0) continue;
        const SectionKind kind = section.kind;
        const auto kindIndex = static_cast<std::size_t>(KindIndex(kind));
        const int length = section.blocks * kSixteenthsPerBlock;
        output.section = k;

        const std::optional<StoredMelody> keptMelody = ReadMelodyKeepFile(kept, kind);
        if (keptMelody) {
            // A melody kept from a section of another length is fitted to this
            // one: cut short, or played again from its start until it fills it.
            ReplayStoredMelody(output, *keptMelody, length);
        } else {
            const UnitWriter writer(clock, degrees, RegisterOf(kind, range.NoteCount()));
            std::vector<UnitNote> notes;
            for (int unit = 0; unit < section.blocks; ++unit) {
                const std::vector<UnitNote> more =
                    writer.Unit(*motifs[kindIndex], ShapeOf(unit, section.blocks, k == lastSung),
                                start + unit * kSixteenthsPerBlock, kind == SectionKind::Chorus);
                notes.insert(notes.end(), more.begin(), more.end());
            }
            const bool keep = !stored[kindIndex];
            if (keep) output.keepFiles[kind].Replace({static_cast<std::uint8_t>(section.blocks & 0xFF)});
            stored[kindIndex] = true;
            WriteSection(output, notes, start + length, range, kind, keep);
        }
        start += length;
    }
}

}  // namespace vorella
