#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harmony/ChordTimeline.h"
#include "plan/BlockPlan.h"
#include "plan/SongRequest.h"

namespace vorella {

/// The heading value before any chord was ever reported.
inline constexpr std::string_view kNoLastPart = "NO-LAST-PART";

/// The quality of the triad the chord track plays on a degree in a mode:
/// "Maj", "min", "dim" or "aug". In major the degrees 0 .. 6 read Maj, min,
/// min, Maj, Maj, min, dim; in natural minor min, dim, Maj, min, min, Maj, Maj;
/// in harmonic minor min, dim, aug, min, Maj, Maj, dim. Degree 7 reads as 0.
/// @param degree ChordDegree 0 .. 7
std::string_view ChordQualityWord(int degree, ScaleMode mode);

/// The name a chord goes by in the chord layout: its root's letter and its
/// quality word, for example "CMaj", "F#min", "Bdim".
/// @param note    root note number, at least 0
/// @param quality the triad's word, see ChordQualityWord
std::string ChordName(int note, std::string_view quality);

/// Appends one chord line to the report, with a section heading first when the
/// name differs from lastSectionHeading (which is then updated).
/// @param note             root note number, at least 0
/// @param quality          the triad's word, see ChordQualityWord
/// @param lengthSixteenths chord length, at least 1
void AddChordLayoutLine(std::string& report, int note, std::string_view quality, int lengthSixteenths,
                        std::string_view sectionName, std::string& lastSectionHeading);

/// AddChordLayoutLine for the chord on a degree: its root is scaleNotes[degree]
/// and its word ChordQualityWord(degree, mode).
/// @param scaleNotes the scale's notes from the tonic upward, at least degree + 1 of them
void AddChordLayoutLineByDegree(std::string& report, std::span<const int> scaleNotes, int degree, int lengthSixteenths,
                                std::string_view sectionName, ScaleMode mode, std::string& lastSectionHeading);

/// The section that plays each chord, as an index into the section table, or
/// -1 for a chord no section reaches. Sections take the chords in song
/// order: a section takes every chord that starts before its own length is
/// filled, so its last chord may run past its end, and a section of 0 blocks
/// takes none.
std::vector<int> SectionOfEachChord(const SectionTable& sections, const ChordTimeline& chords);

/// The chord layout of a song: one line per chord that a section plays, in
/// song order, under the report name of its section's kind.
/// @param chordSections SectionOfEachChord of the same sections and chords
/// @param scaleNotes    the scale's notes from the tonic upward
void AddChordLayout(std::string& report, const ChordTimeline& chords, std::span<const int> chordSections,
                    const SectionTable& sections, std::span<const int> scaleNotes, ScaleMode mode,
                    std::string& lastSectionHeading);

}  // namespace vorella
