// The ending: the band stops together before the last bar and strikes the
// key's tonic chord on its first beat, every role at once, holding it while
// it rings out.

#include <algorithm>
#include <cstdlib>

#include "band/internal/BandContext.h"
#include "midi/DrumNotes.h"

namespace vorella::band {
namespace {

constexpr int kKick = gm::kBassDrum;
constexpr int kCrash = gm::kCrashCymbal;
constexpr int kGapTicks = 20;                                    // the notes before stop this much before the strike
constexpr int kRingTicks = kTicksPerBar + kTicksPerQuarter / 2;  // held past the song's end by half a beat

/// The chord tones of the tonic in lowest .. highest, ascending.
std::vector<int> TonesIn(const ChordSpan& tonic, int lowest, int highest) {
    std::vector<int> pitches;
    for (int pitch = lowest; pitch <= highest; ++pitch)
        if (tonic.Holds(pitch)) pitches.push_back(pitch);
    return pitches;
}

/// The tonic tone nearest to target inside lowest .. highest (target's own class first).
int NearestTone(const ChordSpan& tonic, int target, int lowest, int highest) {
    int best = -1;
    for (const int pitch : TonesIn(tonic, lowest, highest))
        if (best < 0 || std::abs(pitch - target) < std::abs(best - target)) best = pitch;
    return best < 0 ? target : best;
}

/// The last pitch a part played before the final bar, or fallback.
int LastPitch(const std::vector<BandNote>& notes, int fallback) {
    return notes.empty() ? fallback : notes.back().pitch;
}

/// Ends every note before the final strike and drops those that would start at or after it.
void StopBefore(std::vector<BandNote>& notes, int final) {
    std::erase_if(notes, [&](const BandNote& note) { return note.startTick >= final - kGapTicks; });
    for (BandNote& note : notes) note.lengthTicks = std::min(note.lengthTicks, final - kGapTicks - note.startTick);
    std::erase_if(notes, [](const BandNote& note) { return note.lengthTicks < 1; });
}

}  // namespace

void PlayEnding(const BandContext& context, std::array<std::vector<BandNote>, kBandRoleCount>& notes) {
    if (context.lengthTicks < 2 * kTicksPerBar || context.chords.empty()) return;
    const int final = context.lengthTicks - kTicksPerBar;
    const ChordSpan& tonic = context.tonic;
    auto part = [&](BandRole role) -> std::vector<BandNote>& { return notes[static_cast<std::size_t>(role)]; };
    const int leadBefore = LastPitch(part(BandRole::Melody), (context.voiceLowest + context.voiceHighest) / 2);
    const int counterBefore = LastPitch(part(BandRole::CounterMelody), leadBefore + 12);
    for (auto& role : notes) StopBefore(role, final);
    auto strike = [&](BandRole role, int pitch, int velocity) {
        part(role).push_back({pitch, final, kRingTicks, Velocity(velocity)});
    };

    strike(BandRole::Drums, kCrash, 112);
    strike(BandRole::Drums, kKick, 110);
    // The lead ends on the tonic tone nearest its last note, the harmony on the one below it.
    const int lead = NearestTone(tonic, leadBefore, context.voiceLowest, context.voiceHighest);
    strike(BandRole::Melody, lead, 96);
    const std::vector<int> below = TonesIn(tonic, lead - 9, lead - 3);
    if (!below.empty()) strike(BandRole::Harmony, below.back(), 78);
    strike(BandRole::CounterMelody, NearestTone(tonic, counterBefore, counterBefore - 6, counterBefore + 6), 74);
    // The chords below the lead where there is room, above it where not.
    // A lead at C4 or a little above keeps them under it, down to C3.
    std::vector<int> chord = TonesIn(tonic, std::max(48, std::min(58, lead - 12)), std::min(76, lead - 1));
    if (chord.size() < 3) chord = TonesIn(tonic, std::max(58, lead + 1), std::max(58, lead + 1) + 11);
    if (chord.size() > 4) chord.erase(chord.begin(), chord.end() - 4);
    for (const int pitch : chord) strike(BandRole::Chords, pitch, 84);
    // Guitar: root, fifth and octave low; bass: the root and its octave.
    const int guitarRoot = 40 + ((tonic.root - 40) % 12 + 12) % 12;
    for (const int pitch : TonesIn(tonic, guitarRoot, guitarRoot + 12))
        if (pitch == guitarRoot || pitch == guitarRoot + 12 ||
            (pitch - guitarRoot) == (tonic.tones[2] - tonic.root + 12) % 12)
            strike(BandRole::GuitarRiff, pitch, 92);
    const int bassRoot = 28 + ((tonic.root - 28) % 12 + 12) % 12;
    strike(BandRole::Bass, bassRoot, 104);
    if (bassRoot + 12 <= 55) strike(BandRole::Bass, bassRoot + 12, 96);
}

}  // namespace vorella::band
