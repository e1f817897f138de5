#pragma once

// What every role of the band reads while it plays: the song laid out in
// ticks (blocks, sections, chord spans), the style's feel and a random source
// of the role's own. Used only inside band/.

#include <array>
#include <cstdint>
#include <vector>

#include "band/BandSong.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "midi/MidiFile.h"
#include "plan/BlockPlan.h"
#include "song/Song.h"

namespace vorella::band {

/// One chord of the timeline in ticks, with its tones as pitch classes.
struct ChordSpan {
    int startTick = 0;
    int endTick = 0;
    int root = 0;                ///< pitch class 0 .. 11 (0 is C)
    std::array<int, 3> tones{};  ///< pitch classes of root, third and fifth
    int section = -1;            ///< the section that plays it, -1 for none
    int colour = -1;             ///< pitch class the style adds (a seventh), -1 for none
    int ninth = -1;              ///< a second pitch class it adds (the ninth over a dominant seventh), -1 for none
    /// True when the pitch's class is one of the chord's tones.
    bool Holds(int pitch) const;
    /// True when the pitch's class is one of the chord's tones or its colours.
    bool HoldsWithColour(int pitch) const {
        const int pitchClass = ((pitch % 12) + 12) % 12;
        return Holds(pitch) || (colour >= 0 && pitchClass == colour) || (ninth >= 0 && pitchClass == ninth);
    }
    /// The chord's third and fifth above its root, in semitones (3 or 4; 6, 7 or 8).
    int Third() const { return (tones[1] - root + 12) % 12; }
    int Fifth() const { return (tones[2] - root + 12) % 12; }
    /// A major triad (major third, perfect fifth).
    bool Major() const { return Third() == 4 && Fifth() == 7; }
};

/// One block as the band reads it.
struct BlockInfo {
    SectionKind kind = SectionKind::Intro;
    BlockPicks picks;
    int section = 0;  ///< index into the song's section table
    bool firstOfSection = false;
    bool lastOfSection = false;
    bool lastChorus = false;  ///< in the song's last chorus, when it has two or more: played out further
};

/// One section in ticks.
struct SectionSpan {
    SectionKind kind = SectionKind::Intro;
    int startTick = 0;
    int endTick = 0;
    int firstBlock = 0;
};

/// A role's own random source: a Mersenne Twister seeded from the song's seed
/// and the role, so that no role's draws shift another's.
class Draws {
public:
    Draws(std::uint32_t seed, BandRole role);
    /// 0 .. n - 1, for n of 1 or more.
    int Below(int n);
    /// True with the probability (0 .. 1).
    bool Chance(double probability);
    /// A timing offset of -maxTicks .. maxTicks, most often near 0 (the sum of
    /// two even draws), for playing off the grid as players do.
    int Jitter(int maxTicks);

private:
    MersenneSource m_source;
};

/// A player's timing against the grid as it wanders: from beat to beat it
/// keeps nine tenths of its offset and moves a little at random, so that
/// neighbouring notes sit alike (slow drift, not fresh noise per note).
class Drift {
public:
    /// @param maxTicks how far it may wander either way, 1 .. 60 ticks
    explicit Drift(int maxTicks) : m_max(maxTicks) {}
    /// The offset at a tick, -maxTicks .. maxTicks: one draw for every beat
    /// passed since the last call (ticks are asked in time order; an earlier
    /// one gets the offset where the drift stands).
    int At(int tick, Draws& draws);

private:
    int m_max;
    int m_beat = -1;
    int m_sixteenths = 0;  ///< the offset in sixteenths of a tick, for a smooth decay
};

/// The song as the band plays it.
struct BandContext {
    BandContext(const Song& song, const Style& style);

    const Song& song;
    const Style& style;
    int lengthTicks = 0;
    std::vector<BlockInfo> blocks;
    std::vector<SectionSpan> sections;
    std::vector<ChordSpan> chords;
    int voiceLowest = 48;  ///< the chosen vocal range, MIDI note numbers
    int voiceHighest = 67;
    ChordSpan tonic;  ///< the key's tonic triad (major or minor), struck at the end

    /// The chord sounding at a tick; null outside the timeline.
    const ChordSpan* ChordAt(int tick) const;
    /// The block a tick falls in, 0 .. blocks - 1 (clamped).
    const BlockInfo& BlockAt(int tick) const;
    /// The tick as the style plays it: every off-beat eighth moved from 480
    /// to the style's swing ticks into its beat (and the sixteenths between
    /// in proportion); straight at 480, a triplet shuffle at 640.
    int Feel(int tick) const;
};

/// How bright a pick is: 0 (pick 0, darkest) .. 1 (pick 150, brightest).
double Brightness(int pick);

/// How loud every role plays a kind of section, in one table for the band:
/// verses lighter than choruses, intros and outros thinned.
struct SectionDynamics {
    double drumGain = 1.0;  ///< times the pattern's velocities
    int chords = 0;         ///< velocity added to the chords' strokes
    int lines = 0;          ///< to the lead's notes (the harmony follows them) and the counter melody's
    int guitar = 0;         ///< to the guitar riff's notes
    int bass = 0;           ///< to the bass notes
};
/// The row of a section kind.
const SectionDynamics& DynamicsOf(SectionKind kind);

/// A velocity clamped to 1 .. 127.
int Velocity(double value);

/// The pitch of class pitchClass (0 .. 11) nearest to target; the lower one on a tie.
int NearestPitch(int pitchClass, int target);

/// Sorts notes by start, clamps them to 0 .. the song's end (a note may ring
/// past it by at most a beat), and shortens a note that still sounds when its
/// pitch is struck again; notes left without length are dropped.
void Tidy(std::vector<BandNote>& notes, int lengthTicks);

/// A part makes room for the lead: a note is silent while a lead note a
/// semitone (or minor ninth) from it sounds, and, with strikeAgain, struck
/// again after it where an eighth or more is left. lead is sorted by start.
void MakeRoomForTheLead(std::vector<BandNote>& notes, const std::vector<BandNote>& lead, bool strikeAgain);

// The roles, in the order MakeBand calls them; later ones read earlier ones.

/// Per block and sixteenth 0 .. 31, the tick the drummer's kick is played at, -1 for none.
using KickTicks = std::vector<std::array<int, kSixteenthsPerBlock>>;

std::vector<BandNote> PlayDrums(const BandContext& context, Draws& draws, KickTicks& kicks);
std::vector<BandNote> PlayMelody(const BandContext& context, Draws& draws);
std::vector<BandNote> PlayChords(const BandContext& context, const std::vector<BandNote>& melody, Draws& draws);
std::vector<BandNote> PlayBass(const BandContext& context, const KickTicks& kicks, Draws& draws);
std::vector<BandNote> PlayHarmony(const BandContext& context, const std::vector<BandNote>& melody, Draws& draws);
/// melody: the lead's notes, sorted by start; the counter melody answers in its room.
std::vector<BandNote> PlayCounterMelody(const BandContext& context, const std::vector<BandNote>& melody, Draws& draws);
/// chords: the chords' notes, sorted by start; the riff leaves the octave under them free.
/// melody: the lead's notes, sorted by start; the riff makes room for them.
std::vector<BandNote> PlayGuitarRiff(const BandContext& context, const std::vector<BandNote>& chords,
                                     const std::vector<BandNote>& melody, Draws& draws);

/// The ending: every role stops before the last bar, then strikes the key's
/// tonic chord together on its first beat (a crash, the kick, the bass root)
/// and holds it to the song's end while it rings out. notes is indexed by
/// BandRole; a song shorter than two bars is left as it is.
void PlayEnding(const BandContext& context, std::array<std::vector<BandNote>, kBandRoleCount>& notes);

}  // namespace vorella::band
