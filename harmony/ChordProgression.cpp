#include "harmony/ChordProgression.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <stdexcept>

#include "plan/BlockPlan.h"

namespace vorella {
namespace {

constexpr int kDrawModulus = 1000;

/// One rung of a draw table: draws below `below` (and above the previous rung) give value.
struct Rung {
    int below;
    int value;
};
template <std::size_t N>
using Ladder = std::array<Rung, N>;

template <std::size_t N>
int Pick(const Ladder<N>& ladder, int draw) {
    for (const Rung& rung : ladder)
        if (draw < rung.below) return rung.value;
    return ladder.back().value;
}

std::size_t KindSlot(SectionKind kind) {
    const int index = KindIndex(kind);
    if (index < 0 || index >= kSectionKindCount)
        throw std::logic_error("section kind " + std::to_string(index) + " has no chord tables");
    return static_cast<std::size_t>(index);
}

// How many chords a block holds, by kind: mostly three or four, a few
// sparse blocks of one or two chords, and rarely a busy six.
const std::array<Ladder<6>, kSectionKindCount> kChordsPerBlock = {{
    {{{300, 4}, {600, 3}, {900, 2}, {980, 1}, {1000, 6}, {1000, 6}}},  // Intro
    {{{500, 4}, {750, 3}, {900, 2}, {950, 6}, {980, 1}, {1000, 2}}},   // Verse
    {{{500, 2}, {750, 3}, {900, 1}, {950, 4}, {980, 6}, {1000, 2}}},   // PreChorus
    {{{500, 3}, {800, 4}, {950, 2}, {980, 6}, {1000, 1}, {1000, 1}}},  // Chorus
    {{{500, 3}, {800, 2}, {900, 4}, {950, 2}, {980, 6}, {1000, 1}}},   // Bridge
    {{{500, 3}, {750, 2}, {900, 4}, {950, 6}, {980, 1}, {1000, 2}}},   // Outro
}};

// An even run gets a one-block pattern below this draw and a two-block one
// from it on; the Outro nearly always repeats a two-block pattern (0 .. 50 only).
constexpr std::array<int, kSectionKindCount> kOneBlockBelow = {750, 600, 900, 750, 750, 51};

// The degree tables come in four flavours: Intro, Chorus and Bridge share one.
enum class Flavour { IntroChorusBridge, Verse, PreChorus, Outro };

Flavour FlavourOf(SectionKind kind) {
    switch (kind) {
        case SectionKind::Verse: return Flavour::Verse;
        case SectionKind::PreChorus: return Flavour::PreChorus;
        case SectionKind::Outro: return Flavour::Outro;
        default: return Flavour::IntroChorusBridge;
    }
}

// The degree of a pattern's first chord: the tonic, subdominant and dominant
// most often, the leading-tone chord rarely.
constexpr Ladder<7> kFirstDegreeIntroChorusBridge = {
    {{210, 0}, {420, 3}, {630, 4}, {740, 1}, {850, 2}, {970, 5}, {1000, 6}}};
constexpr Ladder<7> kFirstDegreeVerseOutro = {{{210, 0}, {420, 5}, {630, 2}, {740, 1}, {850, 3}, {970, 4}, {1000, 6}}};
constexpr Ladder<7> kFirstDegreePreChorus = {{{250, 2}, {500, 5}, {750, 1}, {820, 0}, {890, 3}, {960, 4}, {1000, 6}}};

// The next degree by the previous one: six columns split at 300, 600, 750,
// 900 and 980, likeliest first. After the leading-tone chord (degree 6) the
// last split comes at 950 instead of 980.
using TransitionRows = std::array<std::array<int, 6>, 7>;
constexpr TransitionRows kNextIntroChorusBridge = {{{3, 4, 2, 5, 1, 6},
                                                    {3, 0, 4, 5, 2, 6},
                                                    {4, 3, 0, 5, 1, 6},
                                                    {0, 4, 5, 2, 1, 6},
                                                    {3, 0, 1, 5, 2, 6},
                                                    {0, 3, 4, 2, 1, 6},
                                                    {4, 0, 3, 5, 1, 2}}};
constexpr TransitionRows kNextVerse = {{{5, 2, 4, 3, 1, 6},
                                        {3, 0, 4, 5, 2, 6},
                                        {4, 3, 0, 5, 1, 6},
                                        {0, 4, 5, 2, 1, 6},
                                        {5, 0, 1, 3, 2, 6},
                                        {0, 3, 2, 4, 1, 6},
                                        {4, 0, 5, 3, 1, 2}}};
constexpr TransitionRows kNextPreChorus = {{{5, 2, 4, 3, 1, 6},
                                            {3, 5, 4, 0, 2, 6},
                                            {1, 5, 0, 3, 4, 6},
                                            {2, 5, 4, 0, 1, 6},
                                            {5, 1, 0, 3, 2, 6},
                                            {2, 3, 0, 4, 1, 6},
                                            {4, 0, 5, 3, 1, 2}}};
constexpr TransitionRows kNextOutro = {{{5, 2, 4, 3, 1, 6},
                                        {5, 0, 4, 3, 2, 6},
                                        {5, 3, 0, 4, 1, 6},
                                        {2, 5, 4, 0, 1, 6},
                                        {5, 2, 1, 3, 0, 6},
                                        {2, 1, 0, 4, 3, 6},
                                        {4, 0, 5, 3, 1, 2}}};

int FirstDegree(Flavour flavour, int draw) {
    switch (flavour) {
        case Flavour::Verse:
        case Flavour::Outro: return Pick(kFirstDegreeVerseOutro, draw);
        case Flavour::PreChorus: return Pick(kFirstDegreePreChorus, draw);
        case Flavour::IntroChorusBridge: break;
    }
    return Pick(kFirstDegreeIntroChorusBridge, draw);
}

int NextDegree(Flavour flavour, int previous, int draw) {
    const TransitionRows* rows = &kNextIntroChorusBridge;
    if (flavour == Flavour::Verse) rows = &kNextVerse;
    if (flavour == Flavour::PreChorus) rows = &kNextPreChorus;
    if (flavour == Flavour::Outro) rows = &kNextOutro;
    const auto& row = (*rows)[static_cast<std::size_t>(previous)];
    const int lastSplit = previous == 6 ? 950 : 980;
    const std::array<int, 5> bounds = {300, 600, 750, 900, lastSplit};
    for (std::size_t column = 0; column < bounds.size(); ++column)
        if (draw < bounds[column]) return row[column];
    return row[5];
}

// The last chord of a pattern: an Outro ends on the tonic, subdominant or
// dominant (or keeps its drawn chord); other kinds mostly return to the
// pattern's second chord so the repeat runs on smoothly.
void ApplyLastChordRule(SectionKind kind, std::vector<ChordEntry>& chords, int draw) {
    const std::size_t c = chords.size();
    ChordEntry& last = chords[c - 1];
    if (kind == SectionKind::Outro) {
        if (draw < 500)
            last.degree = 0;
        else if (draw < 700)
            last.degree = 3;
        else if (draw < 900)
            last.degree = 4;
        return;
    }
    if (c < 2 || draw >= 800) return;
    if (kind == SectionKind::PreChorus && chords[c - 2].degree == chords[1].degree) return;
    last.degree = chords[1].degree;
}

// The length of each chord in sixteenths by the pattern's chord count and
// flavour; some ladders are multiplied by the pattern's block count.
int LadderLength(Flavour flavour, int chordCount, int patternBlocks, int draw) {
    const bool outro = flavour == Flavour::Outro;
    switch (chordCount) {
        case 2:
            return outro ? Pick(Ladder<3>{{{480, 12}, {960, 8}, {1000, 4}}}, draw)
                         : Pick(Ladder<3>{{{480, 16}, {960, 8}, {1000, 4}}}, draw);
        case 3:
            if (flavour == Flavour::PreChorus)
                return Pick(Ladder<5>{{{530, 8}, {630, 12}, {940, 16}, {970, 24}, {1000, 4}}}, draw);
            if (outro) return Pick(Ladder<4>{{{630, 8}, {940, 4}, {970, 12}, {1000, 16}}}, draw);
            return Pick(Ladder<4>{{{630, 8}, {940, 16}, {970, 24}, {1000, 4}}}, draw);
        case 4:
            if (flavour == Flavour::IntroChorusBridge)
                return patternBlocks * Pick(Ladder<4>{{{750, 8}, {800, 4}, {900, 12}, {1000, 16}}}, draw);
            if (outro) return patternBlocks * Pick(Ladder<4>{{{600, 4}, {750, 8}, {900, 12}, {1000, 16}}}, draw);
            return patternBlocks * Pick(Ladder<4>{{{600, 8}, {750, 4}, {900, 12}, {1000, 16}}}, draw);
        case 6: return patternBlocks * Pick(Ladder<4>{{{500, 4}, {900, 8}, {970, 12}, {1000, 2}}}, draw);
        case 8:
            if (outro) return Pick(Ladder<4>{{{500, 8}, {800, 4}, {900, 12}, {1000, 16}}}, draw);
            return Pick(Ladder<4>{{{600, 8}, {800, 4}, {900, 12}, {1000, 16}}}, draw);
        case 12: return Pick(Ladder<4>{{{600, 4}, {900, 8}, {970, 12}, {1000, 2}}}, draw);
        default:
            // c = 1: no ladder, the one chord takes the whole pattern.
            return 0;
    }
}

std::int8_t SignedByte(std::uint8_t byte) { return static_cast<std::int8_t>(byte); }

}  // namespace

std::vector<SectionRun> SectionRuns(std::span<const SectionKind> blockKinds, int sectionCount) {
    std::vector<SectionRun> runs;
    std::size_t block = 0;
    while (block < blockKinds.size() && static_cast<int>(runs.size()) < sectionCount) {
        const SectionKind kind = blockKinds[block];
        std::size_t end = block + 1;
        while (end < blockKinds.size() && blockKinds[end] == kind) ++end;
        runs.push_back(SectionRun{kind, static_cast<int>(end - block)});
        block = end;
    }
    return runs;
}

ChordPattern DrawChordPattern(SectionKind kind, int blocks, RandomSource& random) {
    assert(blocks >= 1);
    const std::size_t slot = KindSlot(kind);
    const Flavour flavour = FlavourOf(kind);

    ChordPattern pattern;
    pattern.chordsPerBlock = Pick(kChordsPerBlock[slot], random.Draw(kDrawModulus));
    pattern.patternBlocks = 1;
    if (blocks % 2 == 0 && random.Draw(kDrawModulus) >= kOneBlockBelow[slot]) pattern.patternBlocks = 2;

    const int c = pattern.chordsPerBlock * pattern.patternBlocks;
    pattern.chords.resize(static_cast<std::size_t>(c));

    for (int k = 0; k < c; ++k) {
        const int draw = random.Draw(kDrawModulus);
        auto& chord = pattern.chords[static_cast<std::size_t>(k)];
        chord.degree = k == 0 ? FirstDegree(flavour, draw)
                              : NextDegree(flavour, pattern.chords[static_cast<std::size_t>(k - 1)].degree, draw);
    }
    ApplyLastChordRule(kind, pattern.chords, random.Draw(kDrawModulus));

    // Every chord leaves at least one sixteenth for each chord after it, and
    // the last takes what is left, so the pattern fills its blocks exactly.
    int remaining = kSixteenthsPerBlock * pattern.patternBlocks;
    for (int k = 0; k < c; ++k) {
        int length = LadderLength(flavour, c, pattern.patternBlocks, random.Draw(kDrawModulus));
        const int after = c - 1 - k;
        if (after == 0) {
            length = remaining;
        } else if (remaining - length < after) {
            length = 4;
            if (remaining - length < after) length = remaining - after;
        }
        pattern.chords[static_cast<std::size_t>(k)].lengthSixteenths = length;
        remaining -= length;
    }
    return pattern;
}

std::optional<ChordPattern> ReadKeptPattern(std::span<const std::uint8_t> bytes, int blocks) {
    if (bytes.size() < 2) return std::nullopt;
    ChordPattern pattern;
    pattern.chordsPerBlock = SignedByte(bytes[0]);
    pattern.patternBlocks = SignedByte(bytes[1]);
    if (pattern.chordsPerBlock < 1 || pattern.patternBlocks < 1) return std::nullopt;
    if (blocks % pattern.patternBlocks != 0) return std::nullopt;
    const std::size_t c =
        static_cast<std::size_t>(pattern.chordsPerBlock) * static_cast<std::size_t>(pattern.patternBlocks);
    if (bytes.size() < 2 + 2 * c) return std::nullopt;

    int total = 0;
    pattern.chords.reserve(c);
    for (std::size_t k = 0; k < c; ++k) {
        const int degree = SignedByte(bytes[2 + 2 * k]);
        const int length = SignedByte(bytes[3 + 2 * k]);
        if (degree < 0 || degree > kMaxChordDegree) return std::nullopt;
        if (length < 1 || length > kMaxKeptChordSixteenths) return std::nullopt;
        pattern.chords.push_back(ChordEntry{degree, length});
        total += length;
    }
    // A pattern that does not fill its blocks exactly would put the chords out
    // of step with the drums and the melody.
    if (total != kSixteenthsPerBlock * pattern.patternBlocks) return std::nullopt;
    return pattern;
}

Bytes KeptPatternBytes(const ChordPattern& pattern) {
    Bytes bytes;
    bytes.reserve(2 + 2 * pattern.chords.size());
    bytes.push_back(static_cast<std::uint8_t>(pattern.chordsPerBlock & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(pattern.patternBlocks & 0xFF));
    for (const ChordEntry& chord : pattern.chords) {
        bytes.push_back(static_cast<std::uint8_t>(chord.degree & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(chord.lengthSixteenths & 0xFF));
    }
    return bytes;
}

ChordTimeline GenerateChords(std::span<const SectionKind> blockKinds, int sectionCount, RandomSource& random,
                             KeptFiles& keepFiles) {
    ChordTimeline timeline;
    timeline.entries.reserve(blockKinds.size() * 4);
    for (const SectionRun& run : SectionRuns(blockKinds, sectionCount)) {
        KeptFile& kept = keepFiles[run.kind];
        const std::size_t readable = std::min(kept.bytes.size(), kMaxChordKeepBytes);
        std::optional<ChordPattern> pattern =
            ReadKeptPattern(std::span<const std::uint8_t>(kept.bytes.data(), readable), run.blocks);
        const bool replay = pattern.has_value();
        if (!replay) pattern = DrawChordPattern(run.kind, run.blocks, random);

        for (int repeat = 0; repeat < run.blocks / pattern->patternBlocks; ++repeat)
            timeline.entries.insert(timeline.entries.end(), pattern->chords.begin(), pattern->chords.end());

        if (!replay) kept.Replace(KeptPatternBytes(*pattern));
    }
    return timeline;
}

}  // namespace vorella
