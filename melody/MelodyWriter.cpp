#include "melody/MelodyWriter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <stdexcept>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

void WriteMainNote(MelodyOutput& output, const RangeTable& range, int position, int lengthSixteenths,
                   SectionKind kind) {
    WriteKeptNote(output, MelodyRangeNote(range, position), lengthSixteenths, kind);
}

}  // namespace

// For 7 sixteenths the halves are 4 and 3 and the quarters 2 and 1, so 4 + 3 and 4 + 2 + 1 both
// give 7. A remainder of 1 goes to the longer half alone, which is why the longer quarter grows
// only from 2 on.
SpanPartLengths SpanParts(int lengthSixteenths) {
    const int l = lengthSixteenths;
    const int rest = l % 4;
    return SpanPartLengths{(l + l % 2) / 2, l / 2, l / 4 + (rest >= 2 ? 1 : 0), l / 4};
}

Bytes MelodyUnit(int note, int lengthSixteenths) {
    assert(note >= 0 && note <= 127);
    assert(lengthSixteenths >= 1 && lengthSixteenths <= kMaxDeltaSixteenths);
    if (note < 0 || note > 127) throw std::logic_error("melody note " + std::to_string(note) + " is outside 0 .. 127");
    if (lengthSixteenths < 1 || lengthSixteenths > kMaxDeltaSixteenths)
        throw std::logic_error("melody length " + std::to_string(lengthSixteenths) + " is outside 1 .. 68");
    const auto delta = EncodeDelta(lengthSixteenths);
    const auto n = static_cast<std::uint8_t>(note);
    // The second event has velocity 0, which MIDI takes as a note off, and its delta of 0 lets the
    // next unit start at once.
    return Bytes{n, kMelodyVelocity, delta[0], delta[1], n, 0x00, 0x00};
}

int MelodyRangeNote(const RangeTable& range, int position) {
    const int n = range.NoteCount();
    assert(n >= 2 && position >= 0 && position <= n + 1);
    // Two notes are the minimum because position 0 is answered from positions[2], which must be a
    // range note and not the upper guard.
    if (n < 2 || position < 0 || position > n + 1)
        throw std::logic_error("range position " + std::to_string(position) + " is outside 0 .. " +
                               std::to_string(n + 1));
    // Position 0 holds the guard n + 1; one step below the lowest note turns
    // back to the second-lowest instead.
    if (position == 0) return range.positions[2];
    return range.positions[static_cast<std::size_t>(position)];
}

Bytes MelodyRestUnit(int lengthSixteenths) {
    if (lengthSixteenths < 1 || lengthSixteenths > kMaxDeltaSixteenths)
        throw std::logic_error("rest length " + std::to_string(lengthSixteenths) + " is outside 1 .. 68");
    const auto delta = EncodeDelta(lengthSixteenths);
    return Bytes{0x00, 0x00, delta[0], delta[1], 0x00, 0x00, 0x00};
}

namespace {

// The Timed stream: silence is the delta between a note-off and the next note-on.
Bytes TimedMelodyBytes(std::span<const MelodyNote> notes, int endSixteenths) {
    Bytes stream;
    stream.reserve(kMelodyUnitBytes * notes.size() + 8);
    const auto silence = [&stream](int from, int to) {
        AppendVariableLength(stream, static_cast<std::uint32_t>(std::max(0, to - from) * kTicksPerSixteenth));
    };
    int end = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const MelodyNote& note = notes[i];
        if (i == 0) {
            silence(0, note.startSixteenths);
            stream.push_back(kNoteOnStatus | 0x01);
        } else {
            silence(end, note.startSixteenths);
        }
        Bytes unit = MelodyUnit(note.note, note.lengthSixteenths);
        unit.pop_back();  // the unit's delta 0 to the next event: the silence after it takes its place
        stream.insert(stream.end(), unit.begin(), unit.end());
        end = std::max(end, note.startSixteenths + note.lengthSixteenths);
    }
    silence(end, endSixteenths);
    return stream;
}

}  // namespace

Bytes MelodyScratchBytes(std::span<const MelodyNote> notes, int endSixteenths, MelodyStreamForm form) {
    if (form == MelodyStreamForm::Timed) return TimedMelodyBytes(notes, endSixteenths);
    Bytes scratch;
    scratch.reserve(kMelodyUnitBytes * notes.size());
    const auto silence = [&scratch](int from, int to) {
        // A delta field holds at most 68 sixteenths, so a long rest takes several units.
        for (int at = from; at < to;) {
            const int length = std::min(to - at, 64);
            const Bytes unit = MelodyRestUnit(length);
            scratch.insert(scratch.end(), unit.begin(), unit.end());
            at += length;
        }
    };
    int end = 0;
    for (const MelodyNote& note : notes) {
        silence(end, note.startSixteenths);
        const Bytes unit = MelodyUnit(note.note, note.lengthSixteenths);
        scratch.insert(scratch.end(), unit.begin(), unit.end());
        end = std::max(end, note.startSixteenths + note.lengthSixteenths);
    }
    silence(end, endSixteenths);
    return scratch;
}

void WriteMelodyRest(MelodyOutput& output, int lengthSixteenths) {
    if (lengthSixteenths < 1) throw std::logic_error("rest length " + std::to_string(lengthSixteenths) + " is below 1");
    output.restSixteenths += lengthSixteenths;
}

void WriteKeptRest(MelodyOutput& output, int lengthSixteenths, SectionKind kind) {
    WriteMelodyRest(output, lengthSixteenths);
    output.keepFiles[kind].Append(
        {static_cast<std::uint8_t>(kRestRecordNote), static_cast<std::uint8_t>(lengthSixteenths & 0xFF)});
}

void WriteMelodyNote(MelodyOutput& output, int note, int lengthSixteenths) {
    assert(note >= 0 && note <= 127);
    assert(lengthSixteenths >= 1 && lengthSixteenths <= kMaxDeltaSixteenths);
    if (note < 0 || note > 127) throw std::logic_error("melody note " + std::to_string(note) + " is outside 0 .. 127");
    if (lengthSixteenths < 1 || lengthSixteenths > kMaxDeltaSixteenths)
        throw std::logic_error("melody length " + std::to_string(lengthSixteenths) + " is outside 1 .. 68");
    // EndSixteenths still includes the pending rest here, so the rest is cleared only afterwards:
    // with a last note ending at 16 and a rest of 4, this note starts at 20. Left uncleared, the
    // rest would be counted again for the following note.
    output.notes.push_back(MelodyNote{note, output.EndSixteenths(), lengthSixteenths, output.section});
    output.restSixteenths = 0;
}

void WriteKeptNote(MelodyOutput& output, int note, int lengthSixteenths, SectionKind kind) {
    WriteMelodyNote(output, note, lengthSixteenths);
    output.keepFiles[kind].Append(
        {static_cast<std::uint8_t>(note & 0xFF), static_cast<std::uint8_t>(lengthSixteenths & 0xFF)});
}

void WriteRandomFigure(MelodyOutput& output, const RangeTable& range, int chordLengthSixteenths, int high, int low,
                       SectionKind kind, RandomSource& random) {
    // All three values are drawn before the short-span return, so a call uses up the same number
    // of draws whichever figure comes out.
    const int registerDraw = random.Draw(100);
    const int figureDraw = random.Draw(100);
    const int directionDraw = random.Draw(100);
    const int position = registerDraw < 50 ? low : high;
    const int length = chordLengthSixteenths;
    // Below 4 the shorter quarter would be 0, a length WriteMelodyNote refuses.
    if (length < 4) {
        WriteMainNote(output, range, position, length, kind);
        return;
    }
    const SpanPartLengths parts = SpanParts(length);
    if (figureDraw < 50) {
        WriteMainNote(output, range, position, parts.longHalf, kind);
        // The neighbour of the lowest or highest place falls on position 0 or n + 1, which
        // MelodyRangeNote still resolves to a note.
        WriteMainNote(output, range, directionDraw < 50 ? position - 1 : position + 1, parts.shortHalf, kind);
    } else if (figureDraw < 85) {
        WriteMainNote(output, range, position, length, kind);
    } else if (directionDraw < 50) {
        WriteMainNote(output, range, position, parts.longHalf, kind);
        WriteMainNote(output, range, position + 1, parts.longQuarter, kind);
        WriteMainNote(output, range, position - 1, parts.shortQuarter, kind);
    } else {
        // Skips the main place itself and sounds only its two neighbours, the lower one first.
        WriteMainNote(output, range, position - 1, parts.longHalf, kind);
        WriteMainNote(output, range, position + 1, parts.shortHalf, kind);
    }
}

std::optional<StoredMelody> ReadStoredMelody(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    StoredMelody melody;
    melody.blockCount = static_cast<std::int8_t>(bytes[0]);
    if (melody.blockCount == 0) return std::nullopt;
    const std::size_t recordBytes = bytes.size() - 1;
    if (recordBytes == 0 || recordBytes % 2 != 0) return std::nullopt;
    melody.records.reserve(recordBytes / 2);
    for (std::size_t i = 1; i < bytes.size(); i += 2) {
        // Read as signed, bytes from 0x80 up turn negative, so the lower bounds below refuse them
        // too.
        const int note = static_cast<std::int8_t>(bytes[i]);
        const int length = static_cast<std::int8_t>(bytes[i + 1]);
        // One bad record discards the whole melody, including the records already read.
        if (note < 0 || length < 1 || length > kMaxDeltaSixteenths) return std::nullopt;
        melody.records.push_back(MelodyRecord{note, length});
    }
    return melody;
}

std::optional<StoredMelody> ReadMelodyKeepFile(const KeptFiles& keepFiles, SectionKind kind) {
    const Bytes& bytes = keepFiles[kind].bytes;
    // Only the first 30000 bytes count. A longer file is cut inside a record
    // there, and that half record is left out; a file of exactly 30000 bytes
    // keeps its odd, broken record area.
    if (bytes.size() <= kMaxMelodyKeepBytes) return ReadStoredMelody(bytes);
    // These 29999 bytes are the block count and 14999 whole records.
    return ReadStoredMelody(std::span<const std::uint8_t>(bytes.data(), kMaxMelodyKeepBytes - 1));
}

}  // namespace vorella
