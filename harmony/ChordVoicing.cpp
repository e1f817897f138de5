#include "harmony/ChordVoicing.h"

#include <array>
#include <cassert>
#include <stdexcept>
#include <string>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

using Triad = std::array<int, 3>;

// Semitones of each degree's triad above the key's base note, per mode.
// Harmonic minor raises the scale's seventh (10 -> 11) in degrees 2, 4 and 6.
constexpr std::array<Triad, 8> kMajorTriads = {
    {{0, 4, 7}, {2, 5, 9}, {4, 7, 11}, {5, 9, 12}, {7, 11, 14}, {9, 12, 16}, {11, 14, 17}, {12, 16, 19}}};
// Values run on past 12 instead of wrapping, which keeps each triad ascending; the entry for
// degree 7 is that of degree 0 raised by 12.
constexpr std::array<Triad, 8> kNaturalMinorTriads = {
    {{0, 3, 7}, {2, 5, 8}, {3, 7, 10}, {5, 8, 12}, {7, 10, 14}, {8, 12, 15}, {10, 14, 17}, {12, 15, 19}}};
constexpr std::array<Triad, 8> kHarmonicMinorTriads = {
    {{0, 3, 7}, {2, 5, 8}, {3, 7, 11}, {5, 8, 12}, {7, 11, 14}, {8, 12, 15}, {11, 14, 17}, {12, 15, 19}}};

constexpr int kLowestBaseNote = 4 * 12 + kFirstKeyPitchClass;  // 57, key 0's A

// Does not check the degree itself, so each caller must do so before the call.
const Triad& TriadOf(int degree, ScaleMode mode) {
    const auto index = static_cast<std::size_t>(degree);
    switch (mode) {
        case ScaleMode::NaturalMinor: return kNaturalMinorTriads[index];
        case ScaleMode::HarmonicMinor: return kHarmonicMinorTriads[index];
        case ScaleMode::Major: break;
    }
    return kMajorTriads[index];
}

}  // namespace

std::array<int, 3> ChordTriadSemitones(int degree, ScaleMode mode) {
    if (degree < 0 || degree > kMaxChordDegree)
        throw std::logic_error("chord degree " + std::to_string(degree) + " is outside 0 .. 7");
    return TriadOf(degree, mode);
}

std::array<int, kChordNoteCount> ChordNotes(int degree, int key, ScaleMode mode) {
    assert(degree >= 0 && degree <= kMaxChordDegree);
    if (degree < 0 || degree > kMaxChordDegree)
        throw std::logic_error("chord degree " + std::to_string(degree) + " is outside 0 .. 7");
    const Triad& triad = TriadOf(degree, mode);
    const int base = kLowestBaseNote + key;
    std::array<int, kChordNoteCount> notes{};
    // Octave 0 is the highest copy. In major, degree 0 in key 3 has base 60 and gives 60, 64, 67,
    // then 48, 52, 55, then 36, 40, 43. Over keys 0 .. 11 the notes stay within 33 .. 87, which
    // fits MIDI's seven data bits.
    for (int octave = 0; octave < 3; ++octave)
        for (int i = 0; i < 3; ++i)
            notes[static_cast<std::size_t>(octave * 3 + i)] = base + triad[static_cast<std::size_t>(i)] - 12 * octave;
    return notes;
}

Bytes ChordUnit(int degree, int lengthSixteenths, int key, ScaleMode mode) {
    // The chord progression only passes checked degrees; anything else is a
    // fault in the caller and must never index the triad table.
    assert(degree >= 0 && degree <= kMaxChordDegree);
    assert(key >= 0 && key <= 11);
    assert(lengthSixteenths >= 1 && lengthSixteenths <= kMaxDeltaSixteenths);
    if (degree < 0 || degree > kMaxChordDegree)
        throw std::logic_error("chord degree " + std::to_string(degree) + " is outside 0 .. 7");
    // ChordNotes checks only the degree, so the key has to be checked before it is called.
    if (key < 0 || key > 11) throw std::logic_error("key " + std::to_string(key) + " is outside 0 .. 11");
    if (lengthSixteenths < 1 || lengthSixteenths > kMaxDeltaSixteenths)
        throw std::logic_error("chord length " + std::to_string(lengthSixteenths) + " is outside 1 .. 68");

    const std::array<int, kChordNoteCount> notes = ChordNotes(degree, key, mode);

    Bytes unit;
    unit.reserve(kChordUnitBytes);
    // All nine notes start together: delta 0 between them, none after the last.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        unit.push_back(static_cast<std::uint8_t>(notes[i]));
        unit.push_back(kChordVelocity);
        if (i + 1 < notes.size()) unit.push_back(0x00);
    }
    // This delta follows the ninth note-on and is the only one that lets time pass. The sizes are
    // 26 bytes before it and 27 after, so it must take two bytes for the unit to reach 55.
    const auto delta = EncodeDelta(lengthSixteenths);
    unit.insert(unit.end(), delta.begin(), delta.end());
    // ... and stop together; the last delta 0 leads to the next chord.
    for (const int note : notes) {
        unit.push_back(static_cast<std::uint8_t>(note));
        // In MIDI a note-on with velocity 0 ends the note, so no separate note-off status is
        // needed.
        unit.push_back(0x00);
        unit.push_back(0x00);
    }
    return unit;
}

void WriteChord(const ChordEntry& chord, int key, ScaleMode mode, Bytes& chordScratch) {
    // The unit is complete before anything is appended, so a chord that throws leaves chordScratch
    // as it was.
    const Bytes unit = ChordUnit(chord.degree, chord.lengthSixteenths, key, mode);
    chordScratch.insert(chordScratch.end(), unit.begin(), unit.end());
}

Bytes ChordScratchBytes(const ChordTimeline& timeline, int key, ScaleMode mode) {
    Bytes scratch;
    scratch.reserve(kChordUnitBytes * timeline.entries.size());
    // Each unit advances time by its own length, so order alone places the chords; an empty
    // timeline gives no bytes.
    for (const ChordEntry& chord : timeline.entries) WriteChord(chord, key, mode, scratch);
    return scratch;
}

}  // namespace vorella
