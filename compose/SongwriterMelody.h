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
    /// On beat 1 or 3: sung a step above the chord tone (an appoggiatura, or
    /// a suspension when the note before held it), the next note resolving
    /// down to the chord tone. Kept only where that next note falls on the
    /// same chord.
    bool leans = false;
};

/// The material one kind's melody is made of, bar by bar, in four-bar
/// phrases: the motif (head) and its answer make the antecedent; the head
/// again, its rhythm kept and its pitches moved with the chords, and the
/// ending make the consequent. A section's third and fourth blocks sing the
/// contrast in the head's place and, in the pre-chorus, climb.
struct Motif {
    std::vector<MotifNote> head;      ///< the motif, the hook in a chorus
    std::vector<MotifNote> answer;    ///< ends the antecedent on a longer note and a breath
    std::vector<MotifNote> ending;    ///< ends the consequent: lands on a chord tone, then rests
    std::vector<MotifNote> contrast;  ///< the head's place in a section's second phrase
};

/// Where a kind sings inside the vocal range, in range positions 1 .. n.
struct KindRegister {
    int anchor = 1;  ///< the contour's centre
    int lowest = 1;
    int highest = 1;
};

/// The register of a kind in a range of noteCount (at least 2) notes: the
/// verse spans about an octave in the lower part, the chorus sits two
/// positions higher (about four semitones) and alone reaches the top note,
/// the pre-chorus lies between them and the bridge below the chorus's top.
/// moodShift (-3 .. 2 range positions) moves every register down for calm
/// and sad moods (which also sing narrower) or up for energetic ones.
KindRegister RegisterOf(SectionKind kind, int noteCount, int moodShift = 0);

/// The register shift of a melody pick 0 .. 150: -3 .. 2 range positions,
/// from the emotion's arousal and valence (EmotionMoodOf).
int MoodShiftOf(int melodyPick);

/// What one song's kinds share in their rhythm, drawn once a song.
struct SongPace {
    int busyness = 30;        ///< -25 .. 35, added to each kind's busyness (activity and arousal give 0 .. 50)
    int lateSixteenths = 0;   ///< 0, 2 or 4: the motif starts this long after its downbeat
    int echoChance = 50;      ///< 30 .. 80 percent: the contrast sings the head's rhythm to new pitches
    int favouriteFigure = 1;  ///< 0 .. 7: the beat figure the song's lines come back to most (two eighths: 1)
    int syncopation = 0;      ///< 0 .. 35 percent, added to the mood's chance of a tie over the beat
};

/// Draws a song's pace: busyness, where its phrases start, how often the
/// contrast echoes the head's rhythm, its favourite beat figure and how often
/// its lines tie over the beat.
SongPace DrawSongPace(RandomSource& random);

/// Draws the motif of a kind: its rhythm beat by beat (quarters, eighths,
/// sixteenths, dotted figures, ties across the beat), busier as the activity
/// (25 .. 50) and the melody pick's arousal rise, and its contour, mostly
/// steps with a leap now and then, a repeated-note start, and leaning notes
/// on some strong beats. An intro's motif is sparse: a held tone a bar.
Motif DrawMotif(SectionKind kind, int activity, int melodyPick, RandomSource& random, const SongPace& pace = {});

/// Writes the songwriter's melody of every section into output (its notes,
/// rests and the melody keep files). Each block of a section is one two-bar
/// half of a four-bar phrase of its kind's motif; every block is made from
/// its motif and the chords under it alone, so a later chorus repeats the
/// first one note for note and a longer final chorus brings the hook back as
/// a tag. Strong beats land on chord tones or lean on the step above and
/// resolve down to one; the song's last note is the tonic, held for the last
/// bar. A section whose kind's keep file held a usable melody at the start
/// replays it, fitted to the section's length (cut short, or played again
/// from its start); the first section of a kind that is written stores its
/// notes and rests in the kind's keep file.
/// Draws the song's pace, then, per kind that sings, in the order of the
/// kinds: the motif's draws.
/// @param chords the song's chord timeline, filling the sections exactly
/// @param range  as BuildScaleTable made it; left unchanged
void ComposeMelody(const SongRequest& request, const SectionTable& sections, const BlockPlan& plan,
                   const ChordTimeline& chords, const ScaleTable& scale, const RangeTable& range, RandomSource& random,
                   MelodyOutput& output);

}  // namespace vorella
