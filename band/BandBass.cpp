// The bass: the chord's root on the strong beats and at every chord change,
// on the style's sixteenths (and the kick where the style locks to it),
// fifths and octaves or a walk through the chord between, and a step into
// the next root before a change; register 28 .. 55.

#include <algorithm>
#include <cstdlib>
#include <set>

#include "band/internal/BandContext.h"
#include "plan/SongRequest.h"

namespace vorella::band {
namespace {

constexpr int kLowestRoot = 33;   // A1: roots lie in 33 .. 44
constexpr int kHighestBass = 55;  // G3
constexpr int kLowestBass = 28;   // E1
constexpr int kGapTicks = 40;     // a bass note stops this much before the next

int RootPitch(int pitchClass) { return kLowestRoot + (((pitchClass - kLowestRoot) % 12) + 12) % 12; }

/// One place the bass plays, on the grid.
struct Onset {
    int tick = 0;
    bool change = false;                 ///< a chord starts here
    bool approach = false;               ///< leads into the next chord's root
    int interval = StyleTier::kBassAny;  ///< the tone the style names for this sixteenth
};

/// The ticks of a bar the bass strikes: the one, every chord change, the
/// style's sixteenths for the pick (the dark ones in intros and outros) and,
/// where the style says so, the kick's; every eighth in the last chorus.
const StyleTier& BassTier(const BandContext& context, int barStart) {
    const BlockInfo& block = context.BlockAt(barStart);
    const bool thin = block.kind == SectionKind::Outro;
    return thin ? context.style.tiers[0] : context.style.TierOf(block.picks.bass);
}

std::set<int> BarTicks(const BandContext& context, const KickTicks& kicks, const std::set<int>& changes, int barStart) {
    const BlockInfo& block = context.BlockAt(barStart);
    const bool thin = block.kind == SectionKind::Outro;
    const StyleTier& tier = BassTier(context, barStart);
    // A bass that rests on the one (Reggae) comes in after it, also where a chord starts there.
    const bool one = context.style.bassOnOne;
    std::set<int> ticks;
    if (one) ticks.insert(barStart);
    for (auto change = changes.lower_bound(barStart); change != changes.end() && *change < barStart + kTicksPerBar;
         ++change)
        if (one || *change != barStart) ticks.insert(*change);
    for (const int step : tier.bassSteps) ticks.insert(barStart + step * kTicksPerSixteenth);
    if (tier.bassOnKick && !thin) {
        const int firstStep = (barStart % kTicksPerBlock) / kTicksPerSixteenth;
        const auto& blockKicks = kicks[static_cast<std::size_t>(barStart / kTicksPerBlock)];
        for (int step = 0; step < 16; ++step)
            if (blockKicks[static_cast<std::size_t>(firstStep + step)] >= 0)
                ticks.insert(barStart + step * kTicksPerSixteenth);
    }
    // The last chorus drives on eighths; a walking bass keeps walking.
    if (block.lastChorus && !context.style.walkingBass)
        for (int tick = barStart + (one ? 0 : kTicksPerEighth); tick < barStart + kTicksPerBar; tick += kTicksPerEighth)
            ticks.insert(tick);
    return ticks;
}

/// Every onset of the song in time order, bars without a chord left out.
std::vector<Onset> PlanOnsets(const BandContext& context, const KickTicks& kicks, const std::set<int>& changes) {
    std::vector<Onset> onsets;
    const int bars = context.lengthTicks / kTicksPerBar;
    for (int bar = 0; bar < bars; ++bar) {
        const int barStart = bar * kTicksPerBar;
        if (!context.ChordAt(barStart) && changes.lower_bound(barStart) == changes.lower_bound(barStart + kTicksPerBar))
            continue;
        const StyleTier& tier = BassTier(context, barStart);
        for (const int tick : BarTicks(context, kicks, changes, barStart)) {
            Onset onset{tick, changes.contains(tick), false};
            const auto named =
                std::find(tier.bassSteps.begin(), tier.bassSteps.end(), (tick - barStart) / kTicksPerSixteenth);
            if ((tick - barStart) % kTicksPerSixteenth == 0 && named != tier.bassSteps.end() &&
                static_cast<std::size_t>(named - tier.bassSteps.begin()) < tier.bassIntervals.size())
                onset.interval = tier.bassIntervals[static_cast<std::size_t>(named - tier.bassSteps.begin())];
            onsets.push_back(onset);
        }
    }
    return onsets;
}

/// A step into the next root the style's approach before a change (an
/// eighth, a beat), where the chord before lasts a beat or more and the pick
/// is 50 or more; the onsets come in time order and leave sorted.
void AddApproaches(const BandContext& context, std::vector<Onset>& onsets) {
    const int early = context.style.approachSteps * kTicksPerSixteenth;
    if (early <= 0) return;
    const std::size_t planned = onsets.size();
    for (std::size_t k = 1; k < context.chords.size(); ++k) {
        const int tick = context.chords[k].startTick - early;
        if (tick < context.chords[k - 1].startTick + kTicksPerQuarter) continue;
        if (tick % (2 * kTicksPerQuarter) == 0) continue;  // a strong beat keeps its root
        if (context.BlockAt(tick).picks.bass < 50) continue;
        const auto end = onsets.begin() + static_cast<std::ptrdiff_t>(planned);
        const auto found =
            std::lower_bound(onsets.begin(), end, tick, [](const Onset& onset, int t) { return onset.tick < t; });
        if (found == end || found->tick != tick) {
            onsets.push_back({tick, false, true});
        } else if (!found->change) {
            found->approach = true;
        }
    }
    std::stable_sort(onsets.begin(), onsets.end(), [](const Onset& a, const Onset& b) { return a.tick < b.tick; });
}

/// The semitones above the root of a tone a style names: its third and
/// fifth are the chord's, a seventh the chord's colour (else the octave), a
/// sixth only over a major chord (else the fifth); other tones the chord
/// lacks fall back to the root.
int ToneOf(const ChordSpan& chord, int interval) {
    if (interval == RiffStroke::kThird) return chord.Third();
    const int octave = interval / 12 * 12;
    const int colour = chord.colour < 0 ? -1 : (chord.colour - chord.root + 12) % 12;
    switch (interval % 12) {
        case 0: return octave;
        case 3:
        case 4: return octave + chord.Third();
        // Over a diminished chord the odd fifth is left to the others: its third.
        case 6:
        case 7:
        case 8: return octave + (chord.Fifth() == 6 ? chord.Third() : chord.Fifth());
        case 9: return octave + (chord.Major() ? 9 : chord.Fifth() == 6 ? chord.Third() : chord.Fifth());
        case 10:
        case 11: return octave + (colour >= 10 ? colour : 12);
        default: return octave;
    }
}

/// The chord on the one of a tick's bar, when another chord sounds at the tick; null otherwise.
const ChordSpan* BarChord(const BandContext& context, int tick) {
    const ChordSpan* first = context.ChordAt(tick / kTicksPerBar * kTicksPerBar);
    return first && first != context.ChordAt(tick) ? first : nullptr;
}

/// The pitch of an onset: the root on changes and strong beats, a semitone
/// into the next root from the side the line comes from, and the fifth (and
/// for a bright pick the octave) between; between counts the onsets since the
/// last root.
int PitchOf(const BandContext& context, const Onset& onset, const ChordSpan& chord, int previous, int& between) {
    const int root = RootPitch(chord.root);
    int pitch = root;
    const bool strong = onset.tick % (2 * kTicksPerQuarter) == 0;
    if (onset.approach) {
        const ChordSpan* next = context.ChordAt(onset.tick + context.style.approachSteps * kTicksPerSixteenth);
        const int target = next ? RootPitch(next->root) : root;
        const int from = previous < 0 ? root : previous;
        pitch = from <= target ? target - 1 : target + 1;
        // Standing on the next root already: a swung style leans in from below, a straight one from a tone above.
        if (target == from) pitch = target + (context.style.swingTicks > kTicksPerEighth ? -1 : 2);
    } else if (onset.interval != StyleTier::kBassAny) {
        // The style's own tone for this sixteenth (the chord's third, fifth
        // or seventh where it names one), over the bar's first chord where
        // another has come in since and holds it (the boom-chick's fifth as
        // the new chord's third); else the new chord's own, or on a change its root.
        const ChordSpan* first = BarChord(context, onset.tick);
        const int over = first ? RootPitch(first->root) + ToneOf(*first, onset.interval) : -1;
        if (first && chord.Holds(over)) {
            pitch = over;
        } else if (!onset.change) {
            pitch = root + ToneOf(chord, onset.interval);
        }
        between = onset.change ? 0 : between + 1;
    } else if (!onset.change && !strong) {
        ++between;
        if (context.style.walkingBass) {
            // Walking: up through the chord, third, fifth, octave; over a
            // diminished or augmented chord the odd fifth is left to the others.
            const bool plainFifth = chord.Fifth() == 7;
            const int walk[3] = {chord.Third(), plainFifth ? 7 : 12, plainFifth ? 12 : chord.Third()};
            pitch = root + walk[(between - 1) % 3];
        } else {
            const double bright = Brightness(context.BlockAt(onset.tick).picks.bass);
            const int choice = bright > 0.6 ? between % 3 : between % 2;
            pitch = choice == 1 ? root + chord.Fifth() : choice == 2 ? root + 12 : root;
        }
    } else {
        between = 0;
    }
    while (pitch > kHighestBass) pitch -= 12;
    while (pitch < kLowestBass) pitch += 12;
    return pitch;
}

/// The key's scale as pitch classes, for a walking line's steps.
std::array<bool, 12> ScaleOf(const BandContext& context) {
    static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    static constexpr int kHarmonic[7] = {0, 2, 3, 5, 7, 8, 11};
    const ScaleMode mode = context.song.request.Mode();
    const int* degrees = mode == ScaleMode::Major ? kMajor : mode == ScaleMode::NaturalMinor ? kMinor : kHarmonic;
    std::array<bool, 12> scale{};
    const int key = KeyPitchClass(std::clamp(context.song.request.key, 0, 11));
    for (int i = 0; i < 7; ++i) scale[static_cast<std::size_t>((key + degrees[i]) % 12)] = true;
    return scale;
}

/// The pitch of class pitchClass nearest to target inside the walking range.
int NearestRoot(int pitchClass, int target) {
    int pitch = NearestPitch(pitchClass, target);
    while (pitch > kHighestBass - 5) pitch -= 12;
    while (pitch < kLowestRoot - 2) pitch += 12;
    return pitch;
}

/// A walking line: the root where each chord starts, a semitone into the
/// next root on the note before it (from the side the line comes from), and
/// scale steps between that head away and back so that the approach lands a
/// step or so from where the line stands.
int WalkingPitch(const BandContext& context, const std::vector<Onset>& onsets, std::size_t i, int previous,
                 const std::array<bool, 12>& scale) {
    const ChordSpan* chord = context.ChordAt(onsets[i].tick);
    if (previous < 0 || onsets[i].change) return NearestRoot(chord->root, previous < 0 ? 40 : previous);
    std::size_t next = i + 1;
    while (next < onsets.size() && !onsets[next].change) ++next;
    const ChordSpan* coming = next < onsets.size() ? context.ChordAt(onsets[next].tick) : nullptr;
    const int target = NearestRoot(coming ? coming->root : chord->root, previous);
    const int remaining = static_cast<int>(next - i) - 1;
    // A strong beat lands on a chord tone; between, a tone that rubs against
    // none of the chord's (no semitone under the others), of the key unless
    // it leads into the next root.
    const bool strong = onsets[i].tick % (2 * kTicksPerQuarter) == 0;
    auto clean = [&](int pitch) {
        if (strong) return chord->Holds(pitch);
        return chord->HoldsWithColour(pitch) ||
               (!chord->HoldsWithColour(pitch - 1) && !chord->HoldsWithColour(pitch + 1));
    };
    auto fits = [&](int pitch) {
        return clean(pitch) &&
               (chord->HoldsWithColour(pitch) || scale[static_cast<std::size_t>(((pitch % 12) + 12) % 12)]);
    };
    if (coming && remaining == 0) {
        // Into the next root: a semitone from the side the line comes from,
        // else from the other side, else a step of the key, else the chord's tone nearest it.
        const int side = previous <= target ? -1 : 1;
        for (const int into : {target + side, target - side})
            if (clean(into)) return into;
        for (const int into : {target + 2 * side, target - 2 * side})
            if (fits(into)) return into;
        for (int away = 1; away <= 6; ++away)
            for (const int into : {target + away * side, target - away * side})
                if (strong ? chord->Holds(into) : chord->HoldsWithColour(into)) return into;
        return target;
    }
    auto stepFrom = [&](int pitch, int direction) {
        do pitch += direction;
        while (!fits(pitch));
        return pitch;
    };
    int best = previous;
    int bestCost = 1 << 20;
    for (const int direction : {1, -1}) {
        const int candidate = stepFrom(previous, direction);
        int cost = std::abs(std::abs(target - candidate) - 2 * remaining);
        if (candidate == target) cost += 3;
        if (candidate < kLowestBass + 2 || candidate > kHighestBass) cost += 100;
        if (cost < bestCost) {
            bestCost = cost;
            best = candidate;
        }
    }
    return best;
}

}  // namespace

std::vector<BandNote> PlayBass(const BandContext& context, const KickTicks& kicks, Draws& draws) {
    std::set<int> changes;
    for (const ChordSpan& chord : context.chords) changes.insert(chord.startTick);
    std::vector<Onset> onsets = PlanOnsets(context, kicks, changes);
    AddApproaches(context, onsets);

    std::vector<BandNote> notes;
    const std::array<bool, 12> scale = ScaleOf(context);
    Drift drift(8);
    int previous = -1;
    int between = 0;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const Onset& onset = onsets[i];
        const ChordSpan* chord = context.ChordAt(onset.tick);
        if (!chord) continue;
        const BlockInfo& block = context.BlockAt(onset.tick);
        const int pitch = context.style.walkingBass ? WalkingPitch(context, onsets, i, previous, scale)
                                                    : PitchOf(context, onset, *chord, previous, between);
        const bool strong = onset.tick % (2 * kTicksPerQuarter) == 0;

        const int nextTick = i + 1 < onsets.size() ? onsets[i + 1].tick : context.lengthTicks;
        const int plannedEnd = std::min(nextTick - kGapTicks, onset.tick + 2 * kTicksPerQuarter);
        // On a kick, with the kick as the drummer played it.
        const auto& blockKicks = kicks[static_cast<std::size_t>(onset.tick / kTicksPerBlock)];
        const int step = (onset.tick % kTicksPerBlock) / kTicksPerSixteenth;
        const int kick = onset.tick % kTicksPerSixteenth == 0 ? blockKicks[static_cast<std::size_t>(step)] : -1;
        const int start =
            kick >= 0 ? kick
                      : std::max(0, context.Feel(onset.tick) + context.style.feel.bass + drift.At(onset.tick, draws));
        const int end = context.Feel(std::max(plannedEnd, onset.tick + kTicksPerSixteenth / 2));
        const int accent = onset.tick % kTicksPerBar == 0 ? 8 : strong ? 4 : onset.approach ? -4 : 0;
        notes.push_back({pitch, start, std::max(kTicksPerSixteenth / 2, end - start),
                         Velocity(80 + 24 * Brightness(block.picks.bass) + accent + DynamicsOf(block.kind).bass +
                                  draws.Below(9) - 4)});
        previous = pitch;
    }
    return notes;
}

}  // namespace vorella::band
