// The chords: four or five voices in 55 .. 76 that move to the nearest tones
// of the next chord and stay below the lead, as a sustained pad, comping or
// strums; where the lead sits too low for that, a softer held pad above it.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "band/internal/BandContext.h"

namespace vorella::band {
namespace {

constexpr int kHighestChordNote = 76;
// Nothing below A#3: a third or smaller down low is mud under the bass, and
// the guitar riff keeps the octave below.
constexpr int kLowestChordNote = 58;
constexpr int kRegisterCentre = 66;
constexpr int kLowestUnderLead = 48;  // C3: the floor under a lead that sits at C4 or a little above
constexpr int kGrazeTicks = 30;       // a lead note overlapping a stroke by no more does not count
constexpr int kFewestVoices = 3;      // fewer fitting tones below the lead: the pad goes above it
constexpr int kHighestPadNote = 88;
constexpr int kPadSoftening = 10;     // the pad above the lead is this much softer
constexpr int kStrumSpreadTicks = 9;  // between neighbouring strings of a strum

/// How the chords strike over a block: held, or on sixteenths of the bar, strummed or not.
struct Rhythm {
    bool pad = true;
    bool strum = false;
    const std::vector<int>* steps = nullptr;
};

Rhythm FromTier(const StyleTier& tier) { return {tier.pad, tier.strum, &tier.compSteps}; }

/// The style's rhythm for the block's pick; outros hold unless the pick is
/// bright (an intro states the groove), the bridge contrasts (held where the song strikes,
/// struck where it holds), the last chorus plays the bright rhythm.
Rhythm RhythmOf(const Style& style, const BlockInfo& block) {
    const int pick = block.picks.chords;
    if (block.lastChorus) return FromTier(style.tiers[2]);
    Rhythm rhythm = FromTier(style.TierOf(pick));
    if (block.kind == SectionKind::Outro && pick < 90) rhythm = Rhythm{};
    if (block.kind == SectionKind::Bridge) {
        if (!rhythm.pad) return Rhythm{};
        for (std::size_t tier = 1; tier < style.tiers.size(); ++tier)
            if (!style.tiers[tier].pad) return FromTier(style.tiers[tier]);
    }
    return rhythm;
}

/// The average distance each voice of next travels from the voicing before:
/// voice by voice when both have as many voices, else to the nearest note.
double Movement(const std::vector<int>& before, const std::vector<int>& next) {
    if (before.empty() || next.empty()) return 0.0;
    double total = 0.0;
    if (before.size() == next.size()) {
        for (std::size_t i = 0; i < next.size(); ++i) total += std::abs(next[i] - before[i]);
    } else {
        for (const int pitch : next) {
            int nearest = std::numeric_limits<int>::max();
            for (const int old : before) nearest = std::min(nearest, std::abs(pitch - old));
            total += nearest;
        }
    }
    return total / static_cast<double>(next.size());
}

/// The voicing of a chord: voices consecutive chord tones (a close voicing,
/// every tone present) below the ceiling, the one that moves least from the
/// voicing before, kept near the middle of the register.
std::vector<int> Voice(const ChordSpan& chord, int voices, int floor, int ceiling, const std::vector<int>& before,
                       double centre) {
    std::vector<int> tones;
    for (int pitch = floor; pitch <= ceiling; ++pitch)
        if (chord.HoldsWithColour(pitch)) tones.push_back(pitch);
    if (static_cast<int>(tones.size()) < voices) voices = static_cast<int>(tones.size());
    if (voices < 2) return {};
    std::vector<int> best;
    double bestCost = std::numeric_limits<double>::max();
    for (std::size_t first = 0; first + static_cast<std::size_t>(voices) <= tones.size(); ++first) {
        const std::vector<int> candidate(tones.begin() + static_cast<std::ptrdiff_t>(first),
                                         tones.begin() + static_cast<std::ptrdiff_t>(first) + voices);
        double mean = 0.0;
        for (const int pitch : candidate) mean += pitch;
        mean /= voices;
        const double cost = (before.empty() ? 0.0 : Movement(before, candidate)) + 0.05 * std::abs(mean - centre);
        if (cost < bestCost) {
            bestCost = cost;
            best = candidate;
        }
    }
    return best;
}

/// One strike of a voiced chord.
struct Stroke {
    int start = 0;        ///< as played, feel and timing included
    int end = 0;          ///< planned end, on the grid
    double velocity = 0;  ///< before the small per-note spread
    bool strum = false;   ///< its voices follow one another
    bool up = false;      ///< an up-strum: the highest string first
    std::vector<int> voicing;
};

/// True when two pitches lie a semitone or a minor ninth apart.
bool Rub(int a, int b) { return std::abs(a - b) == 1 || std::abs(a - b) == 13; }

}  // namespace

/// The chords make room for the lead: a chord note is silent while a lead
/// note a semitone (or minor ninth) from it sounds, and struck again after
/// it where an eighth or more is left (when strikeAgain). lead is sorted by start.
void MakeRoomForTheLead(std::vector<BandNote>& notes, const std::vector<BandNote>& lead, bool strikeAgain) {
    constexpr int kShortest = kTicksPerEighth;
    std::vector<BandNote> kept;
    kept.reserve(notes.size());
    for (const BandNote& note : notes) {
        const int end = note.startTick + note.lengthTicks;
        int from = note.startTick;
        bool first = true;
        auto at = std::lower_bound(lead.begin(), lead.end(), note.startTick - 4 * kTicksPerBar,
                                   [](const BandNote& l, int tick) { return l.startTick < tick; });
        for (; at != lead.end() && at->startTick < end; ++at) {
            const int leadEnd = at->startTick + at->lengthTicks;
            if (leadEnd <= from || !Rub(at->pitch, note.pitch)) continue;
            if (at->startTick - from >= (first ? 1 : kShortest) && (first || strikeAgain))
                kept.push_back(
                    {note.pitch, from, at->startTick - from, first ? note.velocity : Velocity(note.velocity - 6)});
            first = first && at->startTick <= from;
            from = std::max(from, leadEnd);
            first = false;
        }
        if (end - from >= (from == note.startTick ? 1 : kShortest) && (from == note.startTick || strikeAgain))
            kept.push_back(
                {note.pitch, from, end - from, from == note.startTick ? note.velocity : Velocity(note.velocity - 6)});
    }
    notes = std::move(kept);
}

std::vector<BandNote> PlayChords(const BandContext& context, const std::vector<BandNote>& melody, Draws& draws) {
    std::vector<int> before;
    std::vector<Stroke> strokes;
    std::size_t firstLead = 0;  // the lead's notes end in order, as they follow one another
    Drift drift(6);
    for (const ChordSpan& chord : context.chords) {
        if (chord.endTick <= chord.startTick) continue;
        const BlockInfo& block = context.BlockAt(chord.startTick);
        const int voices = block.kind == SectionKind::Chorus ? 5 : 4;
        // A darker pick voices lower, a brighter one higher.
        const double centre = kRegisterCentre - 3 + 6 * Brightness(block.picks.chords);
        while (firstLead < melody.size() &&
               melody[firstLead].startTick + melody[firstLead].lengthTicks + kTicksPerQuarter <= chord.startTick)
            ++firstLead;
        // Below the lowest lead note sounding from start to end; where too
        // little room is left there, a softer voicing above the highest.
        auto voiceAround = [&](int from, int to, bool& above) {
            int ceiling = kHighestChordNote;
            int leadHighest = -1;
            for (std::size_t i = firstLead; i < melody.size(); ++i) {
                const BandNote& lead = melody[i];
                // A lead note that only grazes the span (its feel and timing) does not count.
                if (lead.startTick >= to - kGrazeTicks) break;
                if (lead.startTick + lead.lengthTicks > from + kGrazeTicks) {
                    ceiling = std::min(ceiling, lead.pitch - 1);
                    leadHighest = std::max(leadHighest, lead.pitch);
                }
            }
            // Chords that went under a lead at C4 stay low while they fit there, rather than leap back.
            const bool low = !before.empty() && before.front() < kLowestChordNote;
            std::vector<int> under =
                Voice(chord, voices, low ? kLowestUnderLead : kLowestChordNote, ceiling, before, centre);
            // A lead at C4 or higher keeps the chords under it, down to C3.
            if (static_cast<int>(under.size()) < kFewestVoices && ceiling >= kLowestUnderLead + 11)
                under = Voice(chord, kFewestVoices, std::max(kLowestUnderLead, ceiling - 11), ceiling, before, centre);
            // Under a lead that dips below C4 the low chords thin to two voices
            // where two fit (not in the last chorus, which plays out).
            if (static_cast<int>(under.size()) < kFewestVoices && low && !block.lastChorus) {
                under = Voice(chord, 2, kLowestUnderLead, ceiling, before, centre);
                if (under.size() == 2 && under[1] - under[0] < 3) under.clear();
            }
            if (under.size() < 2) under.clear();
            if (static_cast<int>(under.size()) == 2 && (!low || block.lastChorus)) under.clear();
            const int floor = std::max(kLowestChordNote, leadHighest + 1);
            // Above the lead three voices, all of them in the last chorus, which plays out.
            const std::vector<int> over =
                Voice(chord, block.lastChorus ? voices : kFewestVoices, floor, kHighestPadNote, before, floor + 6);
            above = under.empty();
            return above ? over : under;
        };
        bool above = false;
        const std::vector<int> whole = voiceAround(chord.startTick, chord.endTick, above);
        if (whole.empty()) continue;

        // Above a low lead the chords hold softly, unless the style keeps to its sixteenths (a skank, a chick).
        const Rhythm rhythm =
            above && !block.lastChorus && context.style.compOnChange ? Rhythm{} : RhythmOf(context.style, block);
        std::vector<std::pair<int, int>> hits;  // (planned start, planned end)
        if (rhythm.pad) {
            // Held; where the lead moves across it, struck again where the lead
            // crosses C4, so that a high lead has the chords under it.
            int from = chord.startTick;
            bool high = false;
            for (std::size_t i = firstLead; above && i < melody.size() && melody[i].startTick < chord.endTick; ++i) {
                const BandNote& lead = melody[i];
                if (lead.startTick + lead.lengthTicks <= from) continue;
                const bool leadHigh = lead.pitch >= kLowestUnderLead + 12;
                if (lead.startTick <= from + kGrazeTicks) {
                    high = leadHigh;
                } else if (leadHigh != high && lead.startTick - from >= kTicksPerQuarter &&
                           chord.endTick - lead.startTick >= kTicksPerQuarter) {
                    hits.push_back({from, lead.startTick});
                    from = lead.startTick;
                    high = leadHigh;
                }
            }
            hits.push_back({from, chord.endTick});
        } else {
            const std::vector<int>& steps = *rhythm.steps;
            auto length = [&](std::size_t i) {
                // A strum rings to the next stroke; a comping stroke as long as the style's.
                const int gap =
                    ((i + 1 < steps.size() ? steps[i + 1] : 16 + steps.front()) - steps[i]) * kTicksPerSixteenth;
                return rhythm.strum ? std::min(gap - 60, 420) : std::min(gap, context.style.compLengthTicks);
            };
            for (int barStart = chord.startTick / kTicksPerBar * kTicksPerBar; barStart < chord.endTick;
                 barStart += kTicksPerBar)
                for (std::size_t i = 0; i < steps.size(); ++i) {
                    const int tick = barStart + steps[i] * kTicksPerSixteenth;
                    if (tick < chord.startTick || tick >= chord.endTick) continue;
                    hits.push_back({tick, std::min(chord.endTick, tick + std::max(60, length(i)))});
                }
            // The chord is struck where it starts, also off the rhythm's sixteenths, unless
            // the style keeps to them (a skank stays off the beat).
            if ((context.style.compOnChange || hits.empty()) && (hits.empty() || hits.front().first != chord.startTick))
                hits.insert(hits.begin(),
                            {chord.startTick, std::min(chord.endTick, chord.startTick + std::max(60, length(0)))});
        }
        for (const auto& [start, end] : hits) {
            // One voicing for the chord where it fits under the lead; else each stroke its own.
            bool strokeAbove = above;
            const std::vector<int> voicing = above ? voiceAround(start, end, strokeAbove) : whole;
            if (voicing.empty()) continue;
            before = voicing;
            const double base = 56 + 28 * Brightness(block.picks.chords) + DynamicsOf(block.kind).chords -
                                (strokeAbove ? kPadSoftening : 0);
            const int inBar = start % kTicksPerBar;
            Stroke stroke;
            stroke.start = std::max(0, context.Feel(start) + context.style.feel.comp + drift.At(start, draws));
            stroke.end = end;
            stroke.velocity = base + (inBar % (2 * kTicksPerQuarter) == 0 ? 6.0
                                      : inBar % kTicksPerQuarter == 0     ? 2.0
                                                                          : -3.0);
            stroke.strum = rhythm.strum;
            stroke.up = stroke.strum && inBar % kTicksPerQuarter != 0;
            stroke.voicing = voicing;
            strokes.push_back(std::move(stroke));
        }
    }
    // Every stroke ends before the next one sounds, so no more than five
    // voices ever ring together.
    std::vector<BandNote> notes;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const Stroke& stroke = strokes[i];
        int end = context.Feel(stroke.end);
        if (i + 1 < strokes.size()) end = std::min(end, strokes[i + 1].start);
        const std::size_t voices = stroke.voicing.size();
        for (std::size_t v = 0; v < voices; ++v) {
            const std::size_t order = stroke.up ? voices - 1 - v : v;
            const int start = stroke.start + (stroke.strum ? static_cast<int>(order) * kStrumSpreadTicks : 0);
            if (end - start < 1) continue;
            notes.push_back({stroke.voicing[v], start, end - start, Velocity(stroke.velocity + draws.Below(5) - 2)});
        }
    }
    // A style that keeps its chords to their sixteenths strikes none again after the lead.
    MakeRoomForTheLead(notes, melody, context.style.compOnChange);
    return notes;
}

}  // namespace vorella::band
