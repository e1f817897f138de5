#include "compose/SongwriterHarmony.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "compose/internal/FirstBlockPicks.h"
#include "harmony/ChordProgression.h"

namespace vorella {
namespace {

constexpr int kTonic = 0;
constexpr int kSubdominant = 3;
constexpr int kDominant = 4;
constexpr int kPhraseBars = 4;
// A keep file stores its pattern's block count in one signed byte.
constexpr int kMaxPatternBlocks = 127;

// Sixteen loops a mode: the four-chord loops of pop, a chorus on IV, ii-V
// turns, and the natural minor's bVI-bVII climbs; v sits inside a phrase for
// colour, never at its cadence.
constexpr std::array<Progression, 16> kMajorProgressions = {{
    {"I-V-vi-IV", {0, 4, 5, 3}, 70},
    {"I-IV-V-IV", {0, 3, 4, 3}, 85},
    {"vi-IV-I-V", {5, 3, 0, 4}, 35},
    {"I-vi-IV-V", {0, 5, 3, 4}, 60},
    {"ii-V-I-vi", {1, 4, 0, 5}, 50},
    {"I-IV-I-V", {0, 3, 0, 4}, 95},
    {"IV-I-V-vi", {3, 0, 4, 5}, 65},
    {"I-iii-IV-V", {0, 2, 3, 4}, 55},
    {"IV-V-iii-vi", {3, 4, 2, 5}, 40},
    {"I-V-IV-V", {0, 4, 3, 4}, 90},
    {"vi-V-IV-V", {5, 4, 3, 4}, 30},
    {"I-IV-ii-V", {0, 3, 1, 4}, 75},
    {"IV-vi-V-I", {3, 5, 4, 0}, 80},
    {"I-ii-IV-V", {0, 1, 3, 4}, 60},
    {"vi-ii-V-I", {5, 1, 4, 0}, 45},
    {"IV-I-ii-V", {3, 0, 1, 4}, 70},
}};

constexpr std::array<Progression, 16> kNaturalMinorProgressions = {{
    {"i-bVI-bIII-bVII", {0, 5, 2, 6}, 50},
    {"i-bVII-bVI-bVII", {0, 6, 5, 6}, 80},
    {"i-iv-bVII-i", {0, 3, 6, 0}, 65},
    {"i-bVI-iv-bVII", {0, 5, 3, 6}, 25},
    {"bVI-bVII-i-i", {5, 6, 0, 0}, 70},
    {"i-iv-bVII-bIII", {0, 3, 6, 2}, 55},
    {"i-bIII-bVII-iv", {0, 2, 6, 3}, 40},
    {"iv-bVI-bVII-i", {3, 5, 6, 0}, 60},
    {"i-v-bVI-bVII", {0, 4, 5, 6}, 30},
    {"bVI-bIII-bVII-i", {5, 2, 6, 0}, 75},
    {"i-bVII-iv-i", {0, 6, 3, 0}, 20},
    {"i-iv-v-bVI", {0, 3, 4, 5}, 10},
    {"iv-i-bVII-bVI", {3, 0, 6, 5}, 35},
    {"i-bIII-iv-bVI", {0, 2, 3, 5}, 45},
    {"bIII-bVII-i-iv", {2, 6, 0, 3}, 85},
    {"i-bVI-bVII-i", {0, 5, 6, 0}, 90},
}};

// The harmonic minor's III is augmented and its ii and vii diminished, so its
// loops keep to i, iv, V and bVI.
constexpr std::array<Progression, 10> kHarmonicMinorProgressions = {{
    {"i-iv-V-i", {0, 3, 4, 0}, 30},
    {"i-bVI-iv-V", {0, 5, 3, 4}, 20},
    {"i-iv-bVI-V", {0, 3, 5, 4}, 50},
    {"i-bVI-V-i", {0, 5, 4, 0}, 70},
    {"i-i-iv-V", {0, 0, 3, 4}, 10},
    {"iv-i-V-i", {3, 0, 4, 0}, 40},
    {"bVI-iv-V-i", {5, 3, 4, 0}, 60},
    {"i-V-bVI-iv", {0, 4, 5, 3}, 80},
    {"iv-V-i-bVI", {3, 4, 0, 5}, 90},
    {"bVI-V-i-iv", {5, 4, 0, 3}, 45},
}};

// The pick's brightness 0 .. 100: the emotions run from the darkest (0) to the brightest (150).
int Brightness(int emotion) { return std::clamp(emotion, 0, 150) * 100 / 150; }

// Rotates the loop so it starts on the tonic; a loop without one (vi-V-IV-V)
// takes the tonic in its first chord's place, so the key is heard.
Progression StartingOnTonic(Progression loop) {
    const auto tonic = std::find(loop.degrees.begin(), loop.degrees.end(), kTonic);
    if (tonic != loop.degrees.end())
        std::rotate(loop.degrees.begin(), tonic, loop.degrees.end());
    else
        loop.degrees[0] = kTonic;
    return loop;
}

// The kinds that set out the key: the intro, the verse and the outro start on the tonic.
bool StartsAtHome(SectionKind kind) {
    return kind == SectionKind::Intro || kind == SectionKind::Verse || kind == SectionKind::Outro;
}

constexpr int kSupertonic = 1;
constexpr int kSubtonic = 6;
constexpr int kSubmediant = 5;

// The chord that leads into the tonic at a cadence: V in major and harmonic
// minor, bVII in natural minor (whose v would close weakly); when the chord
// before is that chord already, the one that leads into it (IV, or bVI)
// takes its place so the two do not merge into one.
int CadenceChord(ScaleMode mode) { return mode == ScaleMode::NaturalMinor ? kSubtonic : kDominant; }
int BeforeCadenceChord(ScaleMode mode) { return mode == ScaleMode::NaturalMinor ? kSubmediant : kSubdominant; }

// Ends the phrase of slots [first, end) as the cadence asks.
void EndPhrase(std::vector<int>& slots, std::size_t first, std::size_t end, int chordsPerBar, Cadence cadence,
               ScaleMode mode) {
    if (cadence == Cadence::Open || end <= first) return;
    const std::size_t last = end - 1;
    const int lead = CadenceChord(mode);
    const int beforeLead = BeforeCadenceChord(mode);
    if (cadence == Cadence::Half) {
        if (last > first && slots[last - 1] == lead) slots[last - 1] = beforeLead;
        slots[last] = lead;
        return;
    }
    std::size_t tonicFrom = last;
    // A close holds the tonic for the whole last bar (the song's last note is held on it).
    if (chordsPerBar == 2 && last > first + 1) tonicFrom = last - 1;
    for (std::size_t s = tonicFrom; s <= last; ++s) slots[s] = kTonic;
    if (tonicFrom > first) {
        const std::size_t leadSlot = tonicFrom - 1;
        slots[leadSlot] = lead;
        if (leadSlot > first && slots[leadSlot - 1] == lead) slots[leadSlot - 1] = beforeLead;
    }
}

// The chords whose weight could make a listener hear another key: the
// dominant in major and harmonic minor; bIII (the relative major) and bVII in
// natural minor.
std::span<const int> RivalsOfTheTonic(ScaleMode mode) {
    static constexpr std::array<int, 1> kDominantOnly = {kDominant};
    static constexpr std::array<int, 2> kNaturalMinor = {2, kSubtonic};
    return mode == ScaleMode::NaturalMinor ? std::span<const int>(kNaturalMinor) : kDominantOnly;
}

// Keeps the key heard in the phrase of slots [first, end): while a rival
// chord holds more slots than the tonic, its first slot before the cadence
// (the phrase's last two) becomes the tonic.
void KeepTheTonicAhead(std::vector<int>& slots, std::size_t first, std::size_t end, ScaleMode mode) {
    const auto count = [&](int degree) {
        return std::count(slots.begin() + static_cast<std::ptrdiff_t>(first),
                          slots.begin() + static_cast<std::ptrdiff_t>(end), degree);
    };
    const std::size_t cadenceFrom = end >= first + 2 ? end - 2 : first;
    for (const int rival : RivalsOfTheTonic(mode))
        for (std::size_t s = first; s < cadenceFrom && count(rival) > count(kTonic); ++s)
            if (slots[s] == rival) slots[s] = kTonic;
}

// The mode's major and minor triads besides the tonic, in the order a bridge tries them.
std::span<const int> TriadsAwayFromHome(ScaleMode mode) {
    static constexpr std::array<int, 5> kMajor = {1, 2, 5, 3, 4};
    static constexpr std::array<int, 5> kNaturalMinor = {2, 3, 4, 5, 6};
    static constexpr std::array<int, 3> kHarmonicMinor = {5, 3, 4};
    switch (mode) {
        case ScaleMode::NaturalMinor: return kNaturalMinor;
        case ScaleMode::HarmonicMinor: return kHarmonicMinor;
        case ScaleMode::Major: break;
    }
    return kMajor;
}

ChordPattern PatternOf(const std::vector<ChordEntry>& chords, int blocks) {
    ChordPattern pattern;
    pattern.patternBlocks = blocks;
    if (blocks > kMaxPatternBlocks) pattern.patternBlocks = blocks % 2 == 0 ? 2 : 1;
    pattern.chordsPerBlock = static_cast<int>(chords.size()) / blocks;
    const auto count = static_cast<std::size_t>(pattern.chordsPerBlock * pattern.patternBlocks);
    pattern.chords.assign(chords.begin(), chords.begin() + static_cast<std::ptrdiff_t>(count));
    return pattern;
}

}  // namespace

std::span<const Progression> ProgressionsOf(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::NaturalMinor: return kNaturalMinorProgressions;
        case ScaleMode::HarmonicMinor: return kHarmonicMinorProgressions;
        case ScaleMode::Major: break;
    }
    return kMajorProgressions;
}

KindHarmony DrawKindHarmony(SectionKind kind, ScaleMode mode, int chordsPick, RandomSource& random) {
    const std::span<const Progression> table = ProgressionsOf(mode);
    const int brightness = Brightness(chordsPick);
    std::vector<int> weights;
    int total = 0;
    for (const Progression& progression : table) {
        // Every loop stays likely; those near the mood's brightness come up
        // about three times as often as the farthest.
        const int weight = 20 + std::max(0, 40 - std::abs(brightness - progression.brightness));
        weights.push_back(weight);
        total += weight;
    }
    // The draw lands in one loop's share of the total weight.
    int landing = random.Draw(1000) * total / 1000;
    std::size_t chosen = 0;
    while (chosen + 1 < table.size() && landing >= weights[chosen]) landing -= weights[chosen++];
    KindHarmony harmony;
    harmony.loop = table[chosen];
    harmony.mode = mode;
    // The loop may start on any of its chords (a verse turns it to its tonic).
    const auto turn = static_cast<std::ptrdiff_t>(random.Draw(4));
    std::rotate(harmony.loop.degrees.begin(), harmony.loop.degrees.begin() + turn, harmony.loop.degrees.end());
    const int twoChordsChance = 10 + brightness / 2 + (kind == SectionKind::Chorus ? 15 : 0);
    harmony.chordsPerBar = random.Draw(100) < twoChordsChance ? 2 : 1;
    return harmony;
}

KindHarmony DepartingBridge(KindHarmony bridge, std::span<const int> used) {
    const auto isUsed = [&](int degree) { return std::find(used.begin(), used.end(), degree) != used.end(); };
    std::array<int, 4>& degrees = bridge.loop.degrees;
    // The bridge starts away from home.
    for (int turn = 0; turn < 4 && degrees[0] == kTonic; ++turn)
        std::rotate(degrees.begin(), degrees.begin() + 1, degrees.end());
    // Its first two chords are never changed by a cadence: one of them brings
    // a chord the verse and chorus lack.
    if (isUsed(degrees[0]) && isUsed(degrees[1])) {
        const std::span<const int> candidates = TriadsAwayFromHome(bridge.mode);
        const auto fresh = std::find_if_not(candidates.begin(), candidates.end(), isUsed);
        if (fresh != candidates.end())
            degrees[1] = *fresh;
        else if (bridge.mode == ScaleMode::HarmonicMinor)
            degrees[1] = kSupertonic;  // the diminished ii, the minor key's way into its V
    }
    return bridge;
}

std::vector<ChordEntry> RunChords(const KindHarmony& harmony, SectionKind kind, int blocks, Cadence cadence) {
    const ScaleMode mode = harmony.mode;
    if (blocks < 1) throw std::logic_error("a run of chords needs at least one block");
    if (harmony.chordsPerBar != 1 && harmony.chordsPerBar != 2)
        throw std::logic_error("a songwriter plays one or two chords a bar");
    const Progression loop = StartsAtHome(kind) ? StartingOnTonic(harmony.loop) : harmony.loop;
    const int perBar = harmony.chordsPerBar;
    const std::size_t count = static_cast<std::size_t>(blocks * kSixteenthsPerBlock / kSixteenthsPerBar * perBar);
    std::vector<int> slots(count);
    for (std::size_t s = 0; s < count; ++s) slots[s] = loop.degrees[s % loop.degrees.size()];

    // Every four-bar phrase ends as the run does, so the phrases of a run (and
    // the runs of a kind) play the same chords and its melody can repeat.
    const auto phraseSlots = static_cast<std::size_t>(kPhraseBars * perBar);
    for (std::size_t first = 0; first < count; first += phraseSlots) {
        const std::size_t end = std::min(count, first + phraseSlots);
        const bool lastPhrase = end == count;
        const Cadence phraseCadence = cadence == Cadence::Final && !lastPhrase ? Cadence::Close : cadence;
        EndPhrase(slots, first, end, perBar, phraseCadence, mode);
        if (kind != SectionKind::Bridge) KeepTheTonicAhead(slots, first, end, mode);
    }

    std::vector<ChordEntry> chords;
    chords.reserve(count);
    for (const int degree : slots) chords.push_back(ChordEntry{degree, kSixteenthsPerBar / perBar});
    return chords;
}

ChordTimeline ComposeChords(const SongRequest& request, const SectionTable& sections, const BlockPlan& plan,
                            RandomSource& random, KeptFiles& keepFiles) {
    const std::vector<SectionRun> runs = SectionRuns(plan.kinds, sections.sectionCount);
    const KeptFiles kept = keepFiles;  // the patterns kept from the song before

    // The kinds' harmonies, drawn in the order of the kinds from the chords
    // pick of each kind's first block.
    const auto firstPicks = FirstBlockPicks(plan);
    std::array<std::optional<KindHarmony>, kSectionKindCount> harmonies;
    for (const SectionKind kind : kSectionKinds) {
        const auto k = static_cast<std::size_t>(KindIndex(kind));
        if (firstPicks[k]) harmonies[k] = DrawKindHarmony(kind, request.Mode(), firstPicks[k]->chords, random);
    }
    auto& bridge = harmonies[static_cast<std::size_t>(KindIndex(SectionKind::Bridge))];
    if (bridge) {
        // What the verse and chorus play, their cadences included.
        std::vector<int> used = {kTonic, CadenceChord(request.Mode()), BeforeCadenceChord(request.Mode())};
        for (const SectionKind kind : {SectionKind::Verse, SectionKind::Chorus})
            if (const auto& home = harmonies[static_cast<std::size_t>(KindIndex(kind))])
                used.insert(used.end(), home->loop.degrees.begin(), home->loop.degrees.end());
        bridge = DepartingBridge(*bridge, used);
    }

    ChordTimeline timeline;
    std::array<bool, kSectionKindCount> stored{};
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const SectionRun& run = runs[r];
        const auto k = static_cast<std::size_t>(KindIndex(run.kind));
        const Bytes& keptBytes = kept[run.kind].bytes;
        const std::size_t readable = std::min(keptBytes.size(), kMaxChordKeepBytes);
        const std::optional<ChordPattern> replay =
            ReadKeptPattern(std::span<const std::uint8_t>(keptBytes.data(), readable), run.blocks);
        if (replay) {
            for (int repeat = 0; repeat < run.blocks / replay->patternBlocks; ++repeat)
                timeline.entries.insert(timeline.entries.end(), replay->chords.begin(), replay->chords.end());
            continue;
        }
        Cadence cadence = Cadence::Open;
        if (r + 1 == runs.size())
            cadence = Cadence::Final;
        else if (run.kind == SectionKind::Chorus)
            cadence = Cadence::Close;
        else if (runs[r + 1].kind == SectionKind::Chorus || run.kind == SectionKind::Bridge)
            cadence = Cadence::Half;  // a bridge comes home through the dominant
        const std::vector<ChordEntry> chords = RunChords(*harmonies[k], run.kind, run.blocks, cadence);
        timeline.entries.insert(timeline.entries.end(), chords.begin(), chords.end());
        if (!stored[k]) keepFiles[run.kind].Replace(KeptPatternBytes(PatternOf(chords, run.blocks)));
        stored[k] = true;
    }
    return timeline;
}

}  // namespace vorella
