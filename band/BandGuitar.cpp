// The guitar riff: a one-bar figure on the chord, chosen per section by the
// genre and the section's guitar riff pick, repeated in every bar it plays
// and shifted with the chord; register 40 .. 64.

#include <algorithm>

#include "band/BandContext.h"

namespace vorella::band {
namespace {

constexpr int kLowestRoot = 40;  // E2: roots lie in 40 .. 51
constexpr int kHighestGuitar = 64;
constexpr int kThird = -1;  ///< the chord's own third, major or minor
constexpr int kNone = -100;

/// One note of a figure: where it starts and how long it lasts in sixteenths,
/// the interval above the root (kThird: the chord's third), and a second
/// interval struck with it (kNone: none), as in a power chord.
struct RiffNote {
    int step;
    int lengthSteps;
    int interval;
    int second;
};
using Riff = std::vector<RiffNote>;

/// Figures by genre and brightness tier (dark, middle, bright), two of each.
const std::vector<Riff>& Riffs(Genre genre, int tier) {
    // clang-format off
    static const std::vector<Riff> kRock[3] = {
        {{{0, 6, 0, 7}, {6, 2, 7, kNone}, {8, 8, 0, 7}},
         {{0, 4, 0, 7}, {8, 4, 0, 7}, {12, 2, 12, kNone}}},
        {{{0, 2, 0, kNone}, {2, 2, 0, kNone}, {4, 2, 0, kNone}, {6, 2, 7, kNone},
          {8, 2, 0, kNone}, {10, 2, 0, kNone}, {12, 2, 12, kNone}, {14, 2, 7, kNone}},
         {{0, 3, 0, 7}, {3, 3, 0, 7}, {6, 2, 7, kNone}, {8, 3, 0, 7}, {11, 3, 0, 7}, {14, 2, 12, kNone}}},
        {{{0, 1, 0, kNone}, {1, 1, 0, kNone}, {2, 2, 0, 7}, {4, 1, 7, kNone}, {5, 1, 7, kNone}, {6, 2, 7, kNone},
          {8, 1, 12, kNone}, {9, 1, 12, kNone}, {10, 2, 12, kNone}, {12, 2, 7, kNone}, {14, 2, 0, kNone}},
         {{0, 2, 0, 7}, {2, 1, 0, kNone}, {3, 2, 7, kNone}, {6, 2, 12, kNone}, {8, 2, 0, 7}, {10, 1, 0, kNone},
          {11, 2, 7, kNone}, {14, 2, kThird, kNone}}},
    };
    static const std::vector<Riff> kBlues[3] = {
        {{{0, 4, 0, kNone}, {4, 4, 7, kNone}, {8, 4, 9, kNone}, {12, 4, 7, kNone}},
         {{0, 6, 0, kNone}, {6, 2, kThird, kNone}, {8, 6, 7, kNone}, {14, 2, 9, kNone}}},
        {{{0, 2, 0, 7}, {2, 2, 0, 7}, {4, 2, 0, 9}, {6, 2, 0, 9}, {8, 2, 0, 7}, {10, 2, 0, 7}, {12, 2, 0, 9},
          {14, 2, 0, 9}},
         {{0, 2, 0, kNone}, {2, 2, kThird, kNone}, {4, 2, 7, kNone}, {6, 2, 9, kNone}, {8, 2, 10, kNone},
          {10, 2, 9, kNone}, {12, 2, 7, kNone}, {14, 2, kThird, kNone}}},
        {{{0, 2, 0, 7}, {2, 2, 0, 9}, {4, 2, 0, 10}, {6, 2, 0, 9}, {8, 2, 0, 7}, {10, 2, 0, 9}, {12, 2, 0, 10},
          {14, 2, 0, 9}},
         {{0, 2, kThird, kNone}, {2, 2, 7, kNone}, {4, 2, 12, kNone}, {6, 2, 9, kNone}, {8, 2, 7, kNone},
          {10, 2, 10, kNone}, {12, 2, 9, kNone}, {14, 2, 7, kNone}}},
    };
    // clang-format on
    return genre == Genre::Blues ? kBlues[tier] : kRock[tier];
}

int TierOf(int pick) { return pick < 50 ? 0 : pick < 100 ? 1 : 2; }

/// Whether the riff plays in this bar of its section.
bool PlaysBar(SectionKind kind, int pick, int bar) {
    switch (kind) {
        case SectionKind::Intro: return pick >= 90 || (pick >= 50 && bar % 2 == 1);
        case SectionKind::Outro: return pick >= 60 && bar < 2;
        // The verse is thinner: the riff only in the second half of each phrase
        // unless the pick is bright.
        case SectionKind::Verse: return pick >= 120 || (pick >= 30 && bar % 4 >= 2);
        case SectionKind::PreChorus: return pick >= 30;
        case SectionKind::Chorus:
        case SectionKind::Bridge: return true;
        case SectionKind::None: break;
    }
    return false;
}

/// A figure's interval over the chord sounding: its fifth is the chord's
/// fifth (flat over a diminished chord, sharp over an augmented one), its
/// sixth only over a major chord without a seventh and its seventh only where the chord has the
/// style's seventh; a figure tone without a fitting chord tone falls back to
/// the fifth or the octave.
int Interval(const ChordSpan& chord, int interval) {
    switch (interval) {
        case kThird: return chord.Third();
        case 7: return chord.Fifth();
        case 9: return chord.Major() && chord.colour < 0 ? 9 : chord.Fifth();  // a sixth rubs against a seventh
        case 10: return chord.colour == (chord.root + 10) % 12 ? 10 : 12;
        default: return interval;
    }
}

}  // namespace

std::vector<BandNote> PlayGuitarRiff(const BandContext& context, Draws& draws) {
    std::vector<BandNote> notes;
    for (const SectionSpan& section : context.sections) {
        const BlockInfo& first = context.blocks[static_cast<std::size_t>(section.firstBlock)];
        int tier = TierOf(first.picks.guitarRiff);
        // The bridge plays another figure than the rest of the song would.
        if (section.kind == SectionKind::Bridge) tier = (tier + 1) % 3;
        if (first.lastChorus) tier = 2;  // the busiest figures
        const std::vector<Riff>& riffs = Riffs(context.genre, tier);
        const Riff& riff = riffs[static_cast<std::size_t>(draws.Below(static_cast<int>(riffs.size())))];
        const int bars = (section.endTick - section.startTick) / kTicksPerBar;
        for (int bar = 0; bar < bars; ++bar) {
            const int barStart = section.startTick + bar * kTicksPerBar;
            const BlockInfo& block = context.BlockAt(barStart);
            const int pick = block.picks.guitarRiff;
            if (!PlaysBar(section.kind, pick, bar)) continue;
            const double bright = Brightness(pick);
            for (const RiffNote& figure : riff) {
                const int tick = barStart + figure.step * kTicksPerSixteenth;
                const ChordSpan* chord = context.ChordAt(tick);
                if (!chord) continue;
                const int root = kLowestRoot + (((chord->root - kLowestRoot) % 12) + 12) % 12;
                const int start = std::max(0, context.Feel(tick) + draws.Jitter(6));
                const int end = context.Feel(tick + figure.lengthSteps * kTicksPerSixteenth) - 30;
                const int accent = figure.step % 4 == 0 ? 8 : figure.step % 2 == 0 ? 0 : -6;
                const int lift = DynamicsOf(section.kind).guitar;
                const int velocity = Velocity(68 + 24 * bright + accent + lift + draws.Below(7) - 3);
                // The last chorus plays out: every stroke with the root's octave above.
                const int octave = block.lastChorus ? 12 : kNone;
                for (const int interval : {figure.interval, figure.second, octave}) {
                    if (interval == kNone) continue;
                    int pitch = root + Interval(*chord, interval);
                    while (pitch > kHighestGuitar) pitch -= 12;
                    notes.push_back({pitch, start, std::max(60, end - start), velocity});
                }
            }
        }
    }
    return notes;
}

}  // namespace vorella::band
