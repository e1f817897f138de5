// The bass: the chord's root on the strong beats and at every chord change,
// on the style's sixteenths (and the kick where the style locks to it),
// fifths and octaves or a walk through the chord between, and a step into
// the next root before a change; register 28 .. 55.

#include <algorithm>
#include <cstdlib>
#include <set>

#include "band/internal/BandContext.h"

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
    bool change = false;    ///< a chord starts here
    bool approach = false;  ///< leads into the next chord's root
};

/// The ticks of a bar the bass strikes: the one, every chord change, the
/// style's sixteenths for the pick (the dark ones in intros and outros) and,
/// where the style says so, the kick's; every eighth in the last chorus.
std::set<int> BarTicks(const BandContext& context, const KickTicks& kicks, const std::set<int>& changes, int barStart) {
    const BlockInfo& block = context.BlockAt(barStart);
    const bool thin = block.kind == SectionKind::Intro || block.kind == SectionKind::Outro;
    const StyleTier& tier = thin ? context.style.tiers[0] : context.style.TierOf(block.picks.bass);
    std::set<int> ticks{barStart};
    for (auto change = changes.lower_bound(barStart); change != changes.end() && *change < barStart + kTicksPerBar;
         ++change)
        ticks.insert(*change);
    for (const int step : tier.bassSteps) ticks.insert(barStart + step * kTicksPerSixteenth);
    if (tier.bassOnKick && !thin) {
        const int firstStep = (barStart % kTicksPerBlock) / kTicksPerSixteenth;
        const auto& blockKicks = kicks[static_cast<std::size_t>(barStart / kTicksPerBlock)];
        for (int step = 0; step < 16; ++step)
            if (blockKicks[static_cast<std::size_t>(firstStep + step)] >= 0)
                ticks.insert(barStart + step * kTicksPerSixteenth);
    }
    if (block.lastChorus)
        for (int tick = barStart; tick < barStart + kTicksPerBar; tick += kTicksPerEighth) ticks.insert(tick);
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
        for (const int tick : BarTicks(context, kicks, changes, barStart))
            onsets.push_back({tick, changes.contains(tick), false});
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

}  // namespace

std::vector<BandNote> PlayBass(const BandContext& context, const KickTicks& kicks, Draws& draws) {
    std::set<int> changes;
    for (const ChordSpan& chord : context.chords) changes.insert(chord.startTick);
    std::vector<Onset> onsets = PlanOnsets(context, kicks, changes);
    AddApproaches(context, onsets);

    std::vector<BandNote> notes;
    int previous = -1;
    int between = 0;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const Onset& onset = onsets[i];
        const ChordSpan* chord = context.ChordAt(onset.tick);
        if (!chord) continue;
        const BlockInfo& block = context.BlockAt(onset.tick);
        const int pitch = PitchOf(context, onset, *chord, previous, between);
        const bool strong = onset.tick % (2 * kTicksPerQuarter) == 0;

        const int nextTick = i + 1 < onsets.size() ? onsets[i + 1].tick : context.lengthTicks;
        const int plannedEnd = std::min(nextTick - kGapTicks, onset.tick + 2 * kTicksPerQuarter);
        // On a kick, with the kick as the drummer played it.
        const auto& blockKicks = kicks[static_cast<std::size_t>(onset.tick / kTicksPerBlock)];
        const int step = (onset.tick % kTicksPerBlock) / kTicksPerSixteenth;
        const int kick = onset.tick % kTicksPerSixteenth == 0 ? blockKicks[static_cast<std::size_t>(step)] : -1;
        const int start = kick >= 0 ? kick : std::max(0, context.Feel(onset.tick) + draws.Jitter(6));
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
