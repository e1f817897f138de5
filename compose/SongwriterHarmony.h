#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "base/RandomSource.h"
#include "harmony/ChordTimeline.h"
#include "plan/BlockPlan.h"
#include "plan/KeptFiles.h"
#include "plan/SongRequest.h"

namespace vorella {

/// A four-chord loop as popular music plays it, on degrees of the key's scale.
struct Progression {
    std::string_view name;       ///< as musicians write it, e.g. "I-V-vi-IV"
    std::array<int, 4> degrees;  ///< ChordDegree 0 .. 6, never a diminished or augmented triad of the mode
    int brightness = 50;         ///< 0 (dark) .. 100 (bright): which mood picks it most
};

/// The progressions a mode draws from, sixteen in major and natural minor,
/// ten in harmonic minor: the major loops (I-V-vi-IV, I-vi-IV-V, ii-V turns, a
/// chorus on IV, IV-vi-V-I, ...), the natural minor's (i-bVI-bIII-bVII, the
/// bVI-bVII-i climbs, v only inside a loop) and the harmonic minor's, whose V
/// is major and whose III and vii are left out.
std::span<const Progression> ProgressionsOf(ScaleMode mode);

/// How a run of blocks ends: nothing asked, on the dominant before a chorus
/// (and at a bridge's end), on I reached from the dominant (a chorus), or the
/// song's last bar on I. The dominant is V in major and harmonic minor and
/// bVII in natural minor, whose minor v closes weakly.
enum class Cadence { Open, Half, Close, Final };

/// The harmony every section of one kind shares.
struct KindHarmony {
    Progression loop;                   ///< the four chords, one per bar or per half bar
    int chordsPerBar = 1;               ///< 1 or 2
    ScaleMode mode = ScaleMode::Major;  ///< the mode whose cadences the runs take
};

/// Draws the harmony of a kind from the mode's progressions: three draws, the
/// progression (modulo 1000, weighted toward those whose brightness is near
/// the chords pick's), the chord it starts on (modulo 4) and the harmonic
/// rhythm (modulo 100; bright picks and choruses play two chords a bar more
/// often).
/// @param chordsPick the emotion 0 .. 150 that the kind's first block picked for its chords
KindHarmony DrawKindHarmony(SectionKind kind, ScaleMode mode, int chordsPick, RandomSource& random);

/// A bridge that departs: the loop is turned so it starts off the tonic, and
/// when neither of its first two chords (which no cadence changes) is one that
/// used (the verse's and chorus's chords and cadences) lacks, the first of
/// the mode's triads they lack takes the second one's place. Harmonic minor
/// has four major and minor triads only; when the verse and chorus use them
/// all, its bridge takes the diminished ii there, the minor key's way into
/// its V (a bar or half a bar of each of the bridge's four-bar phrases).
/// @param used chord degrees 0 .. 6
KindHarmony DepartingBridge(KindHarmony bridge, std::span<const int> used);

/// The chords of a run of blocks (at least 1): the loop over every four-bar
/// phrase, each phrase ending as cadence asks (Half on the dominant, Close and
/// Final on I reached from it; Final also fills the last bar with I). A verse
/// starts on the tonic. The chords fill the run exactly.
std::vector<ChordEntry> RunChords(const KindHarmony& harmony, SectionKind kind, int blocks, Cadence cadence);

/// The songwriter's chord timeline: cuts the blocks into runs as the classic
/// composer does, replays a kind's kept pattern when the keep file held one
/// at the start that fits the run, and otherwise writes the run from its
/// kind's harmony. The first run of a kind that is written stores its chords
/// in the kind's keep file, in the same format as the classic composer's.
/// Draws two values per kind that is written, in the order of the kinds.
/// @param keepFiles the chord keep files as the song starts from them; left as the song leaves them
ChordTimeline ComposeChords(const SongRequest& request, const SectionTable& sections, const BlockPlan& plan,
                            RandomSource& random, KeptFiles& keepFiles);

}  // namespace vorella
