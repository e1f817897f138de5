#pragma once

#include <array>
#include <vector>

#include "base/RandomSource.h"
#include "harmony/ChordTimeline.h"
#include "melody/MelodyWriter.h"
#include "melody/ScaleTable.h"
#include "plan/BlockPlan.h"
#include "plan/SongRequest.h"

namespace vorella {

/// One note of a motif: where it starts and how long it sounds inside its
/// bar, and where its contour goes, in range positions above or below the
/// kind's anchor.
struct MotifNote {
    int onsetSixteenths = 0;   ///< 0 .. 15 from the start of the bar
    int lengthSixteenths = 0;  ///< 1 .. 16, ending inside the bar
    int step = 0;              ///< -4 .. 4 range positions from the anchor
};

/// The material one kind's melody is made of, bar by bar: a two-bar
/// statement (head, answer), its repeat with a changed ending (head, ending)
/// and a contrasting pair (head, contrast); a phrase of four bars plays A A',
/// eight bars A A' B A'.
struct Motif {
    std::vector<MotifNote> head;    ///< the hook's first bar
    std::vector<MotifNote> answer;  ///< A's second bar, ending with a rest of a beat
    std::vector<MotifNote>
        ending;  ///< A''s second bar: its last note lands on the chord's root, then a rest of one or two beats
    std::vector<MotifNote> contrast;  ///< B's second bar
};

/// Where a kind sings inside the vocal range, in range positions 1 .. n.
struct KindRegister {
    int anchor = 1;  ///< the contour's centre
    int lowest = 1;
    int highest = 1;
};

/// The register of a kind in a range of noteCount (at least 2) notes: the
/// chorus sits highest and alone reaches the top note; the verse sits low.
KindRegister RegisterOf(SectionKind kind, int noteCount);

/// Draws the motif of a kind: its rhythm from a table of common pop bars,
/// busier as the activity (25 .. 50) and the melody pick (0 .. 150) rise, and
/// its contour, mostly steps. An intro's motif is sparse: a held tone a bar.
Motif DrawMotif(SectionKind kind, int activity, int melodyPick, RandomSource& random);

/// Writes the songwriter's melody of every section into output (its notes,
/// rests and the melody keep files). Each block of a section is one two-bar
/// unit of its kind's motif; every unit is made from its motif and the chords
/// under it alone, so a later chorus repeats the first one note for note and a
/// longer final chorus brings the hook back as a tag. Strong beats land on
/// chord tones; the song's last note is the tonic, held for the last bar. A
/// section whose kind's keep file held a usable melody at the start replays it
/// as the classic composer does; the first section of a kind that is written
/// stores its notes and rests in the kind's keep file.
/// Draws, per kind that sings, in the order of the kinds: the motif's draws.
/// @param chords the song's chord timeline, filling the sections exactly
/// @param range  as BuildScaleTable made it; left unchanged
void ComposeMelody(const SongRequest& request, const SectionTable& sections, const BlockPlan& plan,
                   const ChordTimeline& chords, const ScaleTable& scale, const RangeTable& range, RandomSource& random,
                   MelodyOutput& output);

}  // namespace vorella
