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

/// The progressions a mode draws from: the major loops (I-V-vi-IV, I-IV-V-IV,
/// vi-IV-I-V, I-vi-IV-V, ii-V-I), the natural minor's (i-bVI-bIII-bVII,
/// i-bVII-bVI-v, i-iv-v-i, the rock bVII and bVI) and the harmonic minor's,
/// whose V is major and whose III and vii are left out.
std::span<const Progression> ProgressionsOf(ScaleMode mode);

/// How a run of blocks ends: nothing asked, on V (or IV) before a chorus,
/// on I reached from V or IV (a chorus), or the song's last bar on I.
enum class Cadence { Open, Half, Close, Final };

/// The harmony every section of one kind shares.
struct KindHarmony {
    Progression loop;      ///< the four chords, one per bar or per half bar
    int chordsPerBar = 1;  ///< 1 or 2
};

/// Draws the harmony of a kind from the mode's progressions: two draws, the
/// progression (modulo 1000, weighted toward those whose brightness is near
/// the chords pick's) and the harmonic rhythm (modulo 100; bright picks and
/// choruses play two chords a bar more often).
/// @param chordsPick the emotion 0 .. 150 that the kind's first block picked for its chords
KindHarmony DrawKindHarmony(SectionKind kind, ScaleMode mode, int chordsPick, RandomSource& random);

/// The chords of a run of blocks (at least 1): the loop over every four-bar
/// phrase, each phrase ending as cadence asks (Half on V, Close and Final on I
/// reached from V or IV; Final also fills the last bar with I). A verse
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
