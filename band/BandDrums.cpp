// The drummer: the style's groove for the section and the mood (or, for a
// style without one, each block's pattern file as the song found it), played
// as a drummer would: a crash on the first downbeat of every section after
// the first, the groove running on inside a section, a fill only on a
// section's last block, small changes from bar to bar, every stroke's
// velocity a little off and each voice at its own place against the beat,
// drifting slowly.

#include <algorithm>
#include <map>

#include "band/internal/BandContext.h"
#include "midi/DrumNotes.h"
#include "midi/DrumUnit.h"
#include "midi/MidiFile.h"

namespace vorella::band {
namespace {

constexpr int kKick = gm::kBassDrum;
constexpr int kSideStick = gm::kSideStick;
constexpr int kSnare = gm::kAcousticSnare;
constexpr int kSnare2 = gm::kElectricSnare;
constexpr int kKick2 = gm::kAcousticBassDrum;
constexpr int kCrash = gm::kCrashCymbal;
constexpr int kCrash2 = gm::kCrashCymbal2;
constexpr int kRide = gm::kRideCymbal;
constexpr int kRideBell = 53;
constexpr int kHighTom = gm::kHighMidTom;
constexpr int kMidTom = gm::kLowTom;
constexpr int kLowTom = gm::kHighFloorTom;
constexpr int kFloorTom = gm::kLowFloorTom;
/// Strokes are read on a grid of thirty-seconds: the pattern's swing is the
/// plain song's; the band plays the style's feel instead.
constexpr int kGrid = 120;
constexpr int kLastBeat = kTicksPerBlock - kTicksPerQuarter;  // 6720
constexpr int kDriftTicks = 10;                               // how far a voice's timing wanders from its place

struct Hit {
    int tick = 0;  ///< from the block's start
    int note = 0;
    int velocity = 0;
    int length = 0;
};

int OnGrid(int tick) { return (tick + kGrid / 2) / kGrid * kGrid; }

/// The strokes of a drum unit: every note-on with the length up to its note-off.
std::vector<Hit> ReadHits(const Bytes& unit) {
    // Every unit of a song passed DrumUnit, which walks it the same way.
    const std::vector<DrumUnitEvent> events = DrumUnitEvents(unit).value_or(std::vector<DrumUnitEvent>{});
    std::vector<Hit> hits;
    std::map<int, std::vector<std::size_t>> open;  // note -> hits not yet switched off
    for (const DrumUnitEvent& event : events) {
        const int tick = static_cast<int>(event.tick);  // 0 .. 7680: the unit is one block
        if (event.velocity > 0) {
            open[event.note].push_back(hits.size());
            hits.push_back({tick, event.note, event.velocity, 0});
        } else if (!open[event.note].empty()) {
            Hit& hit = hits[open[event.note].front()];
            hit.length = tick - hit.tick;
            open[event.note].erase(open[event.note].begin());
        }
    }
    for (Hit& hit : hits) {
        if (hit.length <= 0) hit.length = std::max(kGrid, kTicksPerBlock - hit.tick);
        hit.tick = OnGrid(hit.tick);
        hit.length = std::max(kGrid / 2, OnGrid(hit.length));
    }
    std::erase_if(hits, [](const Hit& hit) { return hit.tick >= kTicksPerBlock; });
    return hits;
}

bool HasAt(const std::vector<Hit>& hits, int tick, std::initializer_list<int> notes) {
    return std::any_of(hits.begin(), hits.end(), [&](const Hit& hit) {
        return hit.tick == tick && std::find(notes.begin(), notes.end(), hit.note) != notes.end();
    });
}

/// Inside a section the groove runs on: from the pattern's fill (or its last
/// beat) on, the block repeats what it played a bar, half a bar or a beat before.
void KeepGrooving(std::vector<Hit>& hits, std::optional<int> fillStart) {
    int from = std::min(fillStart.value_or(kLastBeat), kLastBeat);
    from = std::max(kTicksPerQuarter, from / kTicksPerQuarter * kTicksPerQuarter);
    const int period = from >= kTicksPerBar           ? kTicksPerBar
                       : from >= 2 * kTicksPerQuarter ? 2 * kTicksPerQuarter
                                                      : kTicksPerQuarter;
    std::erase_if(hits, [&](const Hit& hit) { return hit.tick >= from; });
    for (int start = from; start < kTicksPerBlock; start += period) {
        const std::size_t count = hits.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Hit hit = hits[i];
            if (hit.tick < start - period || hit.tick >= start) continue;
            if (hit.tick + period < kTicksPerBlock)
                hits.push_back({hit.tick + period, hit.note, hit.velocity, hit.length});
        }
    }
}

/// A style that names its kick (and snare) plays them in every bar instead
/// of the pattern's: four on the floor, the one drop.
void PlayStyleGroove(std::vector<Hit>& hits, const Style& style) {
    if (style.kickSteps.empty()) return;
    const bool snare = !style.snareSteps.empty();
    std::erase_if(hits, [&](const Hit& hit) {
        return hit.note == kKick || hit.note == kKick2 ||
               (snare && (hit.note == kSnare || hit.note == kSnare2 || hit.note == kSideStick));
    });
    for (int bar = 0; bar < 2; ++bar) {
        for (const int step : style.kickSteps)
            hits.push_back(
                {bar * kTicksPerBar + step * kTicksPerSixteenth, kKick, step == 0 ? 108 : 98, kTicksPerSixteenth});
        for (const int step : style.snareSteps)
            hits.push_back({bar * kTicksPerBar + step * kTicksPerSixteenth, kSideStick, 92, kTicksPerSixteenth});
    }
}

GrooveRole GrooveRoleOf(SectionKind kind) {
    switch (kind) {
        case SectionKind::Intro: return GrooveRole::Intro;
        case SectionKind::Verse: return GrooveRole::Verse;
        case SectionKind::PreChorus: return GrooveRole::PreChorus;
        case SectionKind::Chorus: return GrooveRole::Chorus;
        case SectionKind::Bridge: return GrooveRole::Bridge;
        case SectionKind::Outro: return GrooveRole::Outro;
        case SectionKind::None: break;
    }
    return GrooveRole::Verse;
}

int TierOfPick(int pick) { return pick < 50 ? 0 : pick < 100 ? 1 : 2; }

bool HasFill(const GrooveBars& bars) {
    return std::any_of(bars.begin(), bars.end(), [](const std::optional<GrooveBar>& bar) { return bar.has_value(); });
}

/// The style's groove over a block: the section role's bars for the pick's
/// tier in both bars, the fill's in the second where the block closes its
/// section (the section's own bar for every voice the fill leaves out).
std::vector<Hit> GrooveHits(const Style& style, const BlockInfo& block, bool fill) {
    static constexpr int kToms[6] = {50, 48, 47, 45, 43, 41};
    const int tier = TierOfPick(block.picks.drum);
    const GrooveBars& bars = style.groove.Of(GrooveRoleOf(block.kind), tier);
    const GrooveBars& fillBars = style.groove.Of(GrooveRole::Fill, tier);
    std::vector<Hit> hits;
    for (int bar = 0; bar < 2; ++bar) {
        const bool fills = fill && bar == 1;
        for (std::size_t voice = 0; voice < kDrumVoiceCount; ++voice) {
            const std::optional<GrooveBar>& own = fills && fillBars[voice] ? fillBars[voice] : bars[voice];
            if (!own) continue;
            const auto kind = static_cast<DrumVoice>(voice);
            int tom = 0;
            for (int step = 0; step < 16; ++step) {
                const int velocity = (*own)[static_cast<std::size_t>(step)];
                if (velocity <= 0) continue;
                const int note = kind == DrumVoice::Tom ? kToms[std::min(tom++, 5)] : DrumVoiceNote(kind);
                const int length = kind == DrumVoice::Open ? kTicksPerEighth : kTicksPerSixteenth;
                hits.push_back({bar * kTicksPerBar + step * kTicksPerSixteenth, note, velocity, length});
            }
        }
    }
    return hits;
}

/// Which of the drummer's limbs a drum note belongs to, for its feel: 0 the
/// kick, 1 snare and claps, 2 hats, cymbals and percussion.
int LimbOf(int note) {
    if (note == kKick || note == kKick2) return 0;
    if (note >= kSideStick && note <= kSnare2) return 1;
    if (note == gm::kClosedHiHat || note == gm::kPedalHiHat || note == gm::kOpenHiHat || note == kRide ||
        note == kCrash || note == kCrash2 || note >= 51)
        return 2;
    return 1;  // the toms, played with the sticks
}

/// A fill over the last beat: a kick, then snare and toms running down, more
/// strokes and louder for a brighter pick.
void PlayFill(std::vector<Hit>& hits, int pick) {
    std::erase_if(hits, [](const Hit& hit) { return hit.tick >= kLastBeat; });
    const double bright = Brightness(pick);
    const int strokes = pick < 50 ? 2 : pick < 100 ? 3 : 4;
    static constexpr int kDrums[4] = {kSnare, kHighTom, kMidTom, kLowTom};
    static constexpr int kSparse[2] = {kSnare, kFloorTom};
    hits.push_back({kLastBeat, kKick, Velocity(84 + 20 * bright), kTicksPerSixteenth});
    for (int i = 0; i < strokes; ++i) {
        const int step = strokes == 2 ? 2 * i : i;
        const int note = strokes == 2 ? kSparse[i] : kDrums[i];
        hits.push_back(
            {kLastBeat + step * kTicksPerSixteenth, note, Velocity(72 + 8 * i + 24 * bright), kTicksPerSixteenth / 2});
    }
}

/// Bar-to-bar detail in the first three beats of each bar (the last beat is
/// left as the groove has it): a ghost snare and now and then an extra kick.
void Vary(std::vector<Hit>& hits, int pick, Draws& draws) {
    const double bright = Brightness(pick);
    for (int bar = 0; bar < 2; ++bar) {
        const int barStart = bar * kTicksPerBar;
        if (draws.Chance(0.35 + 0.4 * bright)) {
            const int tick =
                barStart + (1 + 2 * draws.Below(6)) * kTicksPerSixteenth;  // an odd sixteenth, beats 1 .. 3
            if (!HasAt(hits, tick, {kSnare, kSideStick}))
                hits.push_back({tick, kSnare, 26 + draws.Below(14), kTicksPerSixteenth / 2});
        }
        if (draws.Chance(0.2 + 0.3 * bright)) {
            static constexpr int kSteps[4] = {3, 6, 10, 11};
            const int tick = barStart + kSteps[draws.Below(4)] * kTicksPerSixteenth;
            if (!HasAt(hits, tick, {kKick}))
                hits.push_back({tick, kKick, 70 + draws.Below(20), kTicksPerSixteenth / 2});
        }
    }
}

}  // namespace

std::vector<BandNote> PlayDrums(const BandContext& context, Draws& draws, KickTicks& kicks) {
    std::vector<BandNote> notes;
    const int blockCount = static_cast<int>(context.blocks.size());
    kicks.assign(static_cast<std::size_t>(blockCount), {});
    std::array<Drift, 3> drift{Drift(kDriftTicks), Drift(kDriftTicks), Drift(kDriftTicks)};
    for (int b = 0; b < blockCount && b < static_cast<int>(context.song.drums.size()); ++b) {
        const BlockInfo& block = context.blocks[static_cast<std::size_t>(b)];
        const DrumPattern& pattern = *context.song.drums[static_cast<std::size_t>(b)];
        const bool lastOfSong = b + 1 == blockCount;
        const bool fills = block.lastOfSection && !lastOfSong && block.kind != SectionKind::Outro;
        const bool groove = context.style.hasGroove;
        std::vector<Hit> hits;
        if (groove) {
            hits = GrooveHits(context.style, block, fills);
            if (fills && !HasFill(context.style.groove.Of(GrooveRole::Fill, TierOfPick(block.picks.drum))))
                PlayFill(hits, block.picks.drum);
        } else {
            hits = ReadHits(pattern.unit);
            PlayStyleGroove(hits, context.style);
            if (!block.lastOfSection) {
                KeepGrooving(hits, pattern.hints.fillStartTicks);
            } else if (fills && !pattern.hints.fillStartTicks) {
                PlayFill(hits, block.picks.drum);
            }
        }
        // One crash marks a section's start; inside a section the one is not crashed again.
        std::erase_if(hits,
                      [](const Hit& hit) { return hit.tick == 0 && (hit.note == kCrash || hit.note == kCrash2); });
        if (block.firstOfSection && b > 0) {
            hits.push_back({0, kCrash, Velocity(100 + 16 * Brightness(block.picks.drum)), kTicksPerBar});
            // A groove that leaves the one empty (the one drop) keeps it so under the crash.
            if (!groove && !HasAt(hits, 0, {kKick})) hits.push_back({0, kKick, 110, kTicksPerSixteenth});
        }
        if (block.kind != SectionKind::Intro && block.kind != SectionKind::Outro) Vary(hits, block.picks.drum, draws);
        // The last chorus rides out: the ride on every eighth (its bell where
        // the groove rides already) and a crash on every bar's one.
        if (block.lastChorus) {
            for (int tick = 0; tick < kTicksPerBlock; tick += kTicksPerEighth) {
                const int accent = tick % kTicksPerBar == 0 ? 96 : tick % kTicksPerQuarter == 0 ? 84 : 70;
                if (!HasAt(hits, tick, {kRide}))
                    hits.push_back({tick, kRide, accent, kTicksPerEighth});
                else if (!HasAt(hits, tick, {kRideBell}))
                    hits.push_back({tick, kRideBell, accent - 20, kTicksPerEighth});
            }
            if (!HasAt(hits, kTicksPerBar, {kCrash, kCrash2}))
                hits.push_back({kTicksPerBar, kCrash2, 104, kTicksPerBar});
        }

        std::sort(hits.begin(), hits.end(),
                  [](const Hit& a, const Hit& b) { return a.tick != b.tick ? a.tick < b.tick : a.note < b.note; });
        double gain = DynamicsOf(block.kind).drumGain * (0.9 + 0.16 * Brightness(block.picks.drum));
        // The pre-chorus builds: from a little under its level to a little over it by its end.
        if (block.kind == SectionKind::PreChorus)
            for (const SectionSpan& section : context.sections)
                if (section.startTick <= b * kTicksPerBlock && b * kTicksPerBlock < section.endTick)
                    gain *= 0.9 + 0.2 * (b * kTicksPerBlock + kTicksPerBar - section.startTick) /
                                      std::max(1.0, static_cast<double>(section.endTick - section.startTick));
        auto& blockKicks = kicks[static_cast<std::size_t>(b)];
        blockKicks.fill(-1);
        const int blockStart = b * kTicksPerBlock;
        for (const Hit& hit : hits) {
            const int limb = LimbOf(hit.note);
            const int place = limb == 0   ? context.style.feel.kick
                              : limb == 1 ? context.style.feel.snare
                                          : context.style.feel.hats;
            const int start = std::max(0, context.Feel(blockStart + hit.tick) + place +
                                              drift[static_cast<std::size_t>(limb)].At(blockStart + hit.tick, draws));
            const int velocity = Velocity(hit.velocity * gain + draws.Below(11) - 5);
            notes.push_back({hit.note, start, hit.length, velocity});
            if (hit.note == kKick && hit.tick % kTicksPerSixteenth == 0)
                blockKicks[static_cast<std::size_t>(hit.tick / kTicksPerSixteenth)] = start;
        }
    }
    return notes;
}

}  // namespace vorella::band
