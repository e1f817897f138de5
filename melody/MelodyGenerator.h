#pragma once

#include <array>

#include "base/RandomSource.h"
#include "harmony/ChordTimeline.h"
#include "melody/MelodyWriter.h"
#include "melody/ScaleTable.h"
#include "plan/BlockPlan.h"

namespace vorella {

/// The signed semitone step, in pitch classes, from tone to the nearest tone of
/// the chord on nextDegree (root, then third, then fifth; ties keep the earlier).
/// @param tone       a scale note, at least 0
/// @param nextDegree 0 .. 7
/// @return -4 .. 4 for the tables BuildScaleTable makes
int ChordInterval(const ScaleTable& scale, int tone, int nextDegree);

/// Writes a stored melody over a span of spanSixteenths (at least 0): the
/// records from the first, repeated from the first again when they run out,
/// the last note cut at the end of the span; a record of note 0
/// (kRestRecordNote) is a rest. The keep file is not touched.
void ReplayStoredMelody(MelodyOutput& output, const StoredMelody& melody, int spanSixteenths);

/// Writes the melody of every section into output (its notes and the melody
/// keep files), walking the sections and the chord timeline.
///
/// Each section consumes the chords that start inside it (the last one may run
/// past its end) and its melody covers exactly their lengths, so melody.dat
/// ends where the chords end. A section replays its kind's stored melody when
/// its blocks are a multiple of the stored block count; otherwise it generates,
/// starting the keep file afresh when it holds nothing usable, or appending to
/// the stored melody. The chord after the song's last chord counts as the
/// tonic (degree 0); when the chords run out before the sections do, the
/// melody ends there. Every chord step draws four values modulo 100 (tone,
/// main-note place, E, F), and a random figure three more. Every note carries
/// the index of its section, and every chord step's interval is recorded.
/// @param range    as BuildScaleTable made it; left unchanged
/// @param activity melodic activity per kind Intro .. Outro, each 25 .. 50
void GenerateMelody(const SectionTable& sections, const ChordTimeline& chords, const ScaleTable& scale,
                    const RangeTable& range, const std::array<int, kSectionKindCount>& activity, RandomSource& random,
                    MelodyOutput& output);

}  // namespace vorella
