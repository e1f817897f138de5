#pragma once

#include <array>
#include <cstddef>

#include "base/ByteFile.h"
#include "harmony/ChordTimeline.h"
#include "plan/SongRequest.h"

namespace vorella {

/// The triad a degree plays in a mode, as semitones above the key's base note
/// (57 + key; key 0 is A): root, third and fifth, ascending.
/// @param degree ChordDegree 0 .. 7; anything else is a programming error
std::array<int, 3> ChordTriadSemitones(int degree, ScaleMode mode);

/// Bytes of one chord unit: nine notes on, the delta, nine notes off.
inline constexpr std::size_t kChordUnitBytes = 55;

/// The velocity every chord note starts with.
inline constexpr int kChordVelocity = 0x54;  // 84

/// Notes a chord plays at once.
inline constexpr std::size_t kChordNoteCount = 9;

/// The nine notes of the chord on a degree: its triad above the key's base
/// note (57 + key), then the same an octave and two octaves lower.
/// @param degree ChordDegree 0 .. 7
/// @param key    0 .. 11 (A .. G#/Ab)
std::array<int, kChordNoteCount> ChordNotes(int degree, int key, ScaleMode mode);

/// The 55-byte scratch unit of one chord: nine notes on together, held for the
/// length, then off together.
/// @param degree           ChordDegree 0 .. 7
/// @param lengthSixteenths 1 .. 68
/// @param key              0 .. 11 (A .. G#/Ab); the base note is 57 + key
Bytes ChordUnit(int degree, int lengthSixteenths, int key, ScaleMode mode);

/// Appends the unit of one chord to the chords.dat stream.
void WriteChord(const ChordEntry& chord, int key, ScaleMode mode, Bytes& chordScratch);

/// The chords.dat stream of a whole timeline: one 55-byte unit per chord.
/// @param key 0 .. 11
Bytes ChordScratchBytes(const ChordTimeline& timeline, int key, ScaleMode mode);

}  // namespace vorella
