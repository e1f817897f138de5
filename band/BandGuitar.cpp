// The guitar riff: a one-bar figure on the chord, chosen per section by the
// style and the section's guitar riff pick, repeated in every bar it plays
// and shifted with the chord; register 40 .. 62, below the chords.

#include <algorithm>

#include "band/internal/BandContext.h"

namespace vorella::band {
namespace {

constexpr int kLowestRoot = 40;  // E2: roots lie in 40 .. 51
constexpr int kHighestGuitar = 62;
constexpr int kThird = RiffStroke::kThird;
constexpr int kNone = RiffStroke::kNone;

int TierOf(int pick) { return pick < 50 ? 0 : pick < 100 ? 1 : 2; }

/// Whether the riff plays in this bar of its section.
bool PlaysBar(SectionKind kind, int pick, int bar) {
    switch (kind) {
        case SectionKind::Intro: return pick >= 30 || bar % 2 == 1;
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

/// A figure's interval over the chord sounding: its third and fifth are the
/// chord's (a flat fifth over a diminished chord, a sharp one over an
/// augmented one), its sixth only over a major chord without a seventh (or
/// where the style's colour is the sixth), its seventh only where the chord
/// has the style's seventh; any other tone the chord lacks falls back to the
/// root, or the octave for a seventh; over a diminished chord the root is its third.
int Interval(const ChordSpan& chord, int interval) {
    if (interval == kThird) return chord.Third();
    const int octave = interval / 12 * 12;
    const int within = interval % 12;
    const int colour = chord.colour < 0 ? -1 : (chord.colour - chord.root + 12) % 12;
    switch (within) {
        // Over a diminished chord the root is left to the bass: the leading
        // tone it usually is rubs against a tonic in the lead.
        case 0: return octave + (chord.Fifth() == 6 ? chord.Third() : 0);
        case 3:
        case 4: return octave + chord.Third();
        case 6:
        case 7:
        case 8: return octave + chord.Fifth();
        case 9: return octave + (colour == 9 || (chord.Major() && colour < 0) ? 9 : chord.Fifth());
        case 10:
        case 11: return octave + (colour >= 10 ? colour : 12);
        default: return octave + (colour == within ? within : 0);
    }
}

}  // namespace

std::vector<BandNote> PlayGuitarRiff(const BandContext& context, const std::vector<BandNote>& chords,
                                     const std::vector<BandNote>& melody, Draws& draws) {
    // Where the chords sit low (under a lead at C4), the riff keeps out of their octave.
    auto chordsNear = [&](int from, int to, int pitch) {
        auto at = std::lower_bound(chords.begin(), chords.end(), to,
                                   [](const BandNote& note, int t) { return note.startTick < t; });
        int sum = 0;
        int count = 0;
        for (int back = 0; at != chords.begin() && back < 24; ++back) {
            --at;
            if (at->startTick + at->lengthTicks > from) {
                sum += at->pitch;
                ++count;
            }
        }
        return count > 0 && sum < (pitch + 12) * count;
    };
    std::vector<BandNote> notes;
    Drift drift(8);
    for (const SectionSpan& section : context.sections) {
        const BlockInfo& first = context.blocks[static_cast<std::size_t>(section.firstBlock)];
        int tier = TierOf(first.picks.guitarRiff);
        // The bridge plays another figure than the rest of the song would.
        if (section.kind == SectionKind::Bridge) tier = (tier + 1) % 3;
        if (first.lastChorus) tier = 2;  // the busiest figures
        const std::vector<RiffFigure>& riffs = context.style.tiers[static_cast<std::size_t>(tier)].riffs;
        const RiffFigure& riff = riffs[static_cast<std::size_t>(draws.Below(static_cast<int>(riffs.size())))];
        const int bars = (section.endTick - section.startTick) / kTicksPerBar;
        for (int bar = 0; bar < bars; ++bar) {
            const int barStart = section.startTick + bar * kTicksPerBar;
            const BlockInfo& block = context.BlockAt(barStart);
            const int pick = block.picks.guitarRiff;
            if (!PlaysBar(section.kind, pick, bar)) continue;
            const double bright = Brightness(pick);
            for (const RiffStroke& figure : riff) {
                const int tick = barStart + figure.step * kTicksPerSixteenth;
                const ChordSpan* chord = context.ChordAt(tick);
                if (!chord) continue;
                const int root = kLowestRoot + (((chord->root - kLowestRoot) % 12) + 12) % 12;
                const int start = std::max(0, context.Feel(tick) + context.style.feel.comp + drift.At(tick, draws));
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
                    if (chordsNear(start, std::max(start + 60, end), pitch)) continue;
                    notes.push_back({pitch, start, std::max(60, end - start), velocity});
                }
            }
        }
    }
    MakeRoomForTheLead(notes, melody, false);
    return notes;
}

}  // namespace vorella::band
