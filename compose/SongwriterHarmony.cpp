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

constexpr std::array<Progression, 6> kMajorProgressions = {{
    {"I-V-vi-IV", {0, 4, 5, 3}, 70},
    {"I-IV-V-IV", {0, 3, 4, 3}, 85},
    {"vi-IV-I-V", {5, 3, 0, 4}, 35},
    {"I-vi-IV-V", {0, 5, 3, 4}, 60},
    {"ii-V-I-I", {1, 4, 0, 0}, 50},
    {"I-IV-I-V", {0, 3, 0, 4}, 95},
}};

constexpr std::array<Progression, 6> kNaturalMinorProgressions = {{
    {"i-bVI-bIII-bVII", {0, 5, 2, 6}, 50},
    {"i-bVII-bVI-v", {0, 6, 5, 4}, 35},
    {"i-iv-v-i", {0, 3, 4, 0}, 15},
    {"i-bVI-iv-v", {0, 5, 3, 4}, 25},
    {"i-iv-bVII-i", {0, 3, 6, 0}, 65},
    {"i-bVII-bVI-bVII", {0, 6, 5, 6}, 80},
}};

// The harmonic minor's III is augmented and its ii and vii diminished, so its
// loops keep to i, iv, V and bVI.
constexpr std::array<Progression, 5> kHarmonicMinorProgressions = {{
    {"i-iv-V-i", {0, 3, 4, 0}, 30},
    {"i-bVI-iv-V", {0, 5, 3, 4}, 20},
    {"i-iv-bVI-V", {0, 3, 5, 4}, 50},
    {"i-bVI-V-i", {0, 5, 4, 0}, 70},
    {"i-i-iv-V", {0, 0, 3, 4}, 10},
}};

// The pick's brightness 0 .. 100: the emotions run from the darkest (0) to the brightest (150).
int Brightness(int emotion) { return std::clamp(emotion, 0, 150) * 100 / 150; }

// Rotates the loop so it starts on the tonic, when it has one.
Progression StartingOnTonic(Progression loop) {
    const auto tonic = std::find(loop.degrees.begin(), loop.degrees.end(), kTonic);
    if (tonic != loop.degrees.end()) std::rotate(loop.degrees.begin(), tonic, loop.degrees.end());
    return loop;
}

// The chord that leads into the tonic at a cadence: V, or IV when the chord
// before already is V (so the two do not merge into one).
int CadenceChord(int before) { return before == kDominant ? kSubdominant : kDominant; }

// Ends the phrase of slots [first, end) as the cadence asks.
void EndPhrase(std::vector<int>& slots, std::size_t first, std::size_t end, int chordsPerBar, Cadence cadence) {
    if (cadence == Cadence::Open || end <= first) return;
    const std::size_t last = end - 1;
    if (cadence == Cadence::Half) {
        if (last > first && slots[last - 1] == kDominant) slots[last - 1] = kSubdominant;
        slots[last] = kDominant;
        return;
    }
    std::size_t tonicFrom = last;
    // The song's last bar is the tonic throughout, so its last note can be held on it.
    if (cadence == Cadence::Final && chordsPerBar == 2 && last > first + 1) tonicFrom = last - 1;
    for (std::size_t s = tonicFrom; s <= last; ++s) slots[s] = kTonic;
    if (tonicFrom > first) {
        const std::size_t lead = tonicFrom - 1;
        const int before = lead > first ? slots[lead - 1] : -1;
        if (slots[lead] != kDominant && slots[lead] != kSubdominant)
            slots[lead] = CadenceChord(before);
        else if (slots[lead] == before)
            slots[lead] = CadenceChord(before);
    }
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
        // Every loop stays possible; those near the mood's brightness come up most.
        const int weight = 10 + std::max(0, 60 - std::abs(brightness - progression.brightness));
        weights.push_back(weight);
        total += weight;
    }
    // The draw lands in one loop's share of the total weight.
    int landing = random.Draw(1000) * total / 1000;
    std::size_t chosen = 0;
    while (chosen + 1 < table.size() && landing >= weights[chosen]) landing -= weights[chosen++];
    KindHarmony harmony;
    harmony.loop = table[chosen];
    const int twoChordsChance = 10 + brightness / 2 + (kind == SectionKind::Chorus ? 15 : 0);
    harmony.chordsPerBar = random.Draw(100) < twoChordsChance ? 2 : 1;
    return harmony;
}

std::vector<ChordEntry> RunChords(const KindHarmony& harmony, SectionKind kind, int blocks, Cadence cadence) {
    if (blocks < 1) throw std::logic_error("a run of chords needs at least one block");
    if (harmony.chordsPerBar != 1 && harmony.chordsPerBar != 2)
        throw std::logic_error("a songwriter plays one or two chords a bar");
    const Progression loop = kind == SectionKind::Verse ? StartingOnTonic(harmony.loop) : harmony.loop;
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
        EndPhrase(slots, first, end, perBar, phraseCadence);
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
        else if (runs[r + 1].kind == SectionKind::Chorus)
            cadence = Cadence::Half;
        const std::vector<ChordEntry> chords = RunChords(*harmonies[k], run.kind, run.blocks, cadence);
        timeline.entries.insert(timeline.entries.end(), chords.begin(), chords.end());
        if (!stored[k]) keepFiles[run.kind].Replace(KeptPatternBytes(PatternOf(chords, run.blocks)));
        stored[k] = true;
    }
    return timeline;
}

}  // namespace vorella
