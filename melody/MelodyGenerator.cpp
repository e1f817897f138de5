#include "melody/MelodyGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace vorella {
namespace {

constexpr int kDrawModulus = 100;

/// The range position that holds note, searched in positions 1 .. n.
int PositionOf(const RangeTable& range, int note) {
    const int n = range.NoteCount();
    for (int p = 1; p <= n; ++p)
        if (range.positions[static_cast<std::size_t>(p)] == note) return p;
    throw std::logic_error("note " + std::to_string(note) + " is not a note of the vocal range");
}

/// The position of tone's pitch class lowest in the range.
int LowPosition(const RangeTable& range, int tone) {
    int t = tone;
    while (t < range.positions[1]) t += 12;
    return PositionOf(range, t);
}

/// The position of tone's pitch class highest in the range.
int HighPosition(const RangeTable& range, int tone) {
    const int top = range.positions[static_cast<std::size_t>(range.NoteCount())];
    int t = tone + 108;
    while (t > top) t -= 12;
    return PositionOf(range, t);
}

/// What one generated chord step needs to write its notes.
struct ChordStep {
    int lengthSixteenths = 0;
    int interval = 0;
    int low = 0;
    int high = 0;
    int position = 0;       ///< the range position the chord's notes start from: low or high
    int figureDraw = 0;     ///< 0 .. 99; 80 and above plays a random figure instead
    int neighbourDraw = 0;  ///< 0 .. 99; below the activity an upper neighbour, below twice it a lower one
};

void WriteGeneratedSpan(MelodyOutput& output, const RangeTable& range, const ChordStep& step, SectionKind kind,
                        int activity, RandomSource& random) {
    const int length = step.lengthSixteenths;
    const auto write = [&](int position, int partLength) {
        WriteKeptNote(output, MelodyRangeNote(range, position), partLength, kind);
    };
    if (length < 4) {
        write(step.position, length);
        return;
    }
    if (step.figureDraw >= 80) {
        WriteRandomFigure(output, range, length, step.high, step.low, kind, random);
        return;
    }
    const SpanPartLengths parts = SpanParts(length);
    const int magnitude = std::abs(step.interval);
    if (step.interval == 0) {
        // A tone shared with the next chord: a neighbour figure as often as the
        // section's activity asks, held otherwise.
        if (step.neighbourDraw < activity) {
            write(step.position, parts.longHalf);
            write(step.position + 1, parts.longQuarter);
            write(step.position, parts.shortQuarter);
        } else if (step.neighbourDraw < 2 * activity) {
            write(step.position, parts.longHalf);
            write(step.position - 1, parts.longQuarter);
            write(step.position, parts.shortQuarter);
        } else {
            write(step.position, length);
        }
    } else if (magnitude >= 3) {
        // A third to the next chord: a passing note toward it.
        write(step.position, parts.longHalf);
        write(step.interval < 0 ? step.position - 1 : step.position + 1, parts.shortHalf);
    } else {
        write(step.position, length);
    }
}

}  // namespace

int ChordInterval(const ScaleTable& scale, int tone, int nextDegree) {
    const int p = tone % 12;
    int interval = 0;
    for (int j = 0; j <= 4; j += 2) {
        const int difference = scale.notes[static_cast<std::size_t>(nextDegree + j)] % 12 - p;
        if (j == 0 || std::abs(difference) < std::abs(interval)) interval = difference;
    }
    return interval;
}

void ReplayStoredMelody(MelodyOutput& output, const StoredMelody& melody, int spanSixteenths) {
    if (melody.records.empty()) throw std::logic_error("a stored melody without notes cannot be replayed");
    int written = 0;
    std::size_t next = 0;
    while (written < spanSixteenths) {
        const MelodyRecord& record = melody.records[next];
        const int length = std::min(record.lengthSixteenths, spanSixteenths - written);
        if (record.note == kRestRecordNote)
            WriteMelodyRest(output, length);
        else
            WriteMelodyNote(output, record.note, length);
        written += length;
        next = (next + 1) % melody.records.size();
    }
}

void GenerateMelody(const SectionTable& sections, const ChordTimeline& chords, const ScaleTable& scale,
                    const RangeTable& range, const std::array<int, kSectionKindCount>& activity, RandomSource& random,
                    MelodyOutput& output) {
    if (range.NoteCount() < 2) throw std::logic_error("the vocal range table has not been built");
    const std::vector<ChordEntry>& entries = chords.entries;
    std::size_t c = 0;

    const int sectionCount = std::clamp(sections.sectionCount, 0, static_cast<int>(sections.sections.size()));
    for (int k = 0; k < sectionCount; ++k) {
        const Section& section = sections.sections[static_cast<std::size_t>(k)];
        const SectionKind kind = section.kind;
        const int sectionLength = section.blocks * kSixteenthsPerBlock;
        bool keepFileChecked = false;
        output.section = k;

        for (int s = 0; s < sectionLength;) {
            // The chords ran out before the sections: the melody ends with them.
            if (c >= entries.size()) return;
            const ChordEntry& chord = entries[c];
            if (chord.degree < 0 || chord.degree > kMaxChordDegree)
                throw std::logic_error("chord degree " + std::to_string(chord.degree) + " is outside 0 .. 7");
            const int nextDegree = c + 1 < entries.size() ? entries[c + 1].degree : 0;

            const int toneDraw = random.Draw(kDrawModulus);
            const int third = toneDraw < 55 ? 0 : (toneDraw < 85 ? 2 : 4);
            const int tone = scale.notes[static_cast<std::size_t>(chord.degree + third)];

            ChordStep step;
            step.lengthSixteenths = chord.lengthSixteenths;
            step.low = LowPosition(range, tone);
            step.high = HighPosition(range, tone);
            step.interval = ChordInterval(scale, tone, nextDegree);
            output.stepIntervals.push_back(step.interval);
            step.position = random.Draw(kDrawModulus) == 0 ? step.high : step.low;
            step.figureDraw = random.Draw(kDrawModulus);
            step.neighbourDraw = random.Draw(kDrawModulus);

            if (!keepFileChecked) {
                // Nothing else touches the keep file while a section is written, so
                // reading it at the section's first chord is enough.
                keepFileChecked = true;
                const std::optional<StoredMelody> stored = ReadMelodyKeepFile(output.keepFiles, kind);
                if (stored && section.blocks % stored->blockCount == 0) {
                    // The section consumes the chords that start inside it; its
                    // melody covers exactly their span, which may pass its end.
                    std::size_t last = c;
                    int span = 0;
                    while (last < entries.size() && span < sectionLength) span += entries[last++].lengthSixteenths;
                    ReplayStoredMelody(output, *stored, span);
                    c = last;
                    break;
                }
                if (!stored) output.keepFiles[kind].Replace({static_cast<std::uint8_t>(section.blocks & 0xFF)});
            }

            WriteGeneratedSpan(output, range, step, kind, activity[static_cast<std::size_t>(KindIndex(kind))], random);
            s += chord.lengthSixteenths;
            ++c;
        }
    }
}

}  // namespace vorella
