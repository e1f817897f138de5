#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "compose/SongwriterHarmony.h"
#include "harmony/ChordLayout.h"
#include "harmony/ChordProgression.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

struct RunCase {
    std::string name;
    std::array<int, 4> loop;
    ScaleMode mode;
    int chordsPerBar;
    SectionKind kind;
    int blocks;
    Cadence cadence;
    std::vector<int> degrees;  // one per chord, each a bar or half a bar long
};

class RunChordsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunChordsTest, PhrasesEndAsTheirCadenceAsks) {
    const RunCase& c = GetParam();
    const KindHarmony harmony{Progression{"test", c.loop, 50}, c.chordsPerBar, c.mode};
    const std::vector<ChordEntry> chords = RunChords(harmony, c.kind, c.blocks, c.cadence);
    std::vector<int> degrees;
    int total = 0;
    for (const ChordEntry& chord : chords) {
        degrees.push_back(chord.degree);
        EXPECT_EQ(chord.lengthSixteenths, 16 / c.chordsPerBar);
        total += chord.lengthSixteenths;
        // Every chord the songwriter plays is a major or minor triad of the mode.
        const std::string_view quality = ChordQualityWord(chord.degree, c.mode);
        EXPECT_TRUE(quality == "Maj" || quality == "min") << chord.degree << " is " << quality;
    }
    EXPECT_EQ(degrees, c.degrees);
    EXPECT_EQ(total, c.blocks * kSixteenthsPerBlock);
}

using K = SectionKind;
INSTANTIATE_TEST_SUITE_P(
    Cadences, RunChordsTest,
    ::testing::Values(
        // A verse starts on the tonic: vi-IV-I-V turns round to I-V-vi-IV.
        RunCase{"VerseStartsOnTheTonic", {5, 3, 0, 4}, ScaleMode::Major, 1, K::Verse, 2, Cadence::Open, {0, 4, 5, 3}},
        // Before a chorus the phrase ends on V.
        RunCase{"HalfCadenceBeforeAChorus", {0, 3, 4, 3}, ScaleMode::Major, 1, K::PreChorus, 1, Cadence::Half, {0, 4}},
        // ... and when V is already there, the chord before it makes room as IV.
        RunCase{"HalfCadenceAfterV", {0, 3, 4, 3}, ScaleMode::Major, 1, K::Verse, 2, Cadence::Half, {0, 3, 3, 4}},
        // A chorus closes every four-bar phrase on I from V.
        RunCase{"ChorusClosesEveryPhrase",
                {0, 4, 5, 3},
                ScaleMode::Major,
                1,
                K::Chorus,
                4,
                Cadence::Close,
                {0, 3, 4, 0, 0, 3, 4, 0}},
        // Natural minor closes through bVII, never its minor v ...
        RunCase{"NaturalMinorClosesThroughbVII",
                {0, 5, 2, 4},
                ScaleMode::NaturalMinor,
                1,
                K::Chorus,
                2,
                Cadence::Close,
                {0, 5, 6, 0}},
        // ... and reaches a chorus on bVII too.
        RunCase{"NaturalMinorHalfCadenceOnbVII",
                {0, 5, 2, 6},
                ScaleMode::NaturalMinor,
                1,
                K::PreChorus,
                1,
                Cadence::Half,
                {0, 6}},
        // A minor key's V (major in harmonic minor) leads into its last i.
        RunCase{"MinorKeysVAtTheCadence",
                {0, 3, 5, 4},
                ScaleMode::HarmonicMinor,
                1,
                K::Chorus,
                2,
                Cadence::Close,
                {0, 3, 4, 0}},
        // The song's last bar is the tonic throughout, after V.
        RunCase{"FinalCadenceFillsTheLastBar",
                {0, 4, 5, 3},
                ScaleMode::Major,
                2,
                K::Outro,
                1,
                Cadence::Final,
                {0, 4, 0, 0}},
        // A chorus of two chords a bar holds its closing I for the whole bar.
        RunCase{"CloseHoldsTheTonicABar",
                {0, 5, 3, 4},
                ScaleMode::Major,
                2,
                K::Chorus,
                2,
                Cadence::Close,
                {0, 5, 3, 4, 0, 4, 0, 0}},
        // A verse on a loop without I (vi-V-IV-V) starts on I, and V never
        // holds more of a phrase than I: I-V-IV-V becomes I-I-IV-V.
        RunCase{"VerseWithoutTheTonicStartsOnIt",
                {5, 4, 3, 4},
                ScaleMode::Major,
                1,
                K::Verse,
                2,
                Cadence::Open,
                {0, 0, 3, 4}},
        RunCase{"DominantNeverOutweighsTheTonic",
                {0, 4, 3, 4},
                ScaleMode::Major,
                1,
                K::Intro,
                2,
                Cadence::Half,
                {0, 0, 3, 4}},
        // In natural minor bVII (and bIII) make room the same way, before the cadence.
        RunCase{"NaturalMinorKeepsTheTonicAhead",
                {6, 5, 6, 0},
                ScaleMode::NaturalMinor,
                1,
                K::Chorus,
                2,
                Cadence::Open,
                {0, 5, 6, 0}},
        // A bridge departs and keeps its loop: nothing is turned to the tonic there.
        RunCase{"BridgeKeepsItsDominants",
                {4, 3, 4, 5},
                ScaleMode::Major,
                1,
                K::Bridge,
                2,
                Cadence::Open,
                {4, 3, 4, 5}},
        // Nothing asked: the loop plays on, in natural minor's i-bVI-bIII-bVII.
        RunCase{"OpenRunPlaysTheLoop",
                {0, 5, 2, 6},
                ScaleMode::NaturalMinor,
                2,
                K::Bridge,
                2,
                Cadence::Open,
                {0, 5, 2, 6, 0, 5, 2, 6}}),
    vorella::testing::CaseName{});

struct BridgeCase {
    std::string name;
    std::array<int, 4> loop;
    ScaleMode mode;
    std::vector<int> used;  // the verse's and chorus's chords
    std::array<int, 4> departing;
};

class DepartingBridgeTest : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(DepartingBridgeTest, StartsAwayAndBringsAChordTheHomeSectionsLack) {
    const BridgeCase& c = GetParam();
    const KindHarmony bridge = DepartingBridge(KindHarmony{Progression{"test", c.loop, 50}, 1, c.mode}, c.used);
    EXPECT_EQ(bridge.loop.degrees, c.departing);
}

INSTANTIATE_TEST_SUITE_P(
    Bridges, DepartingBridgeTest,
    ::testing::Values(
        // Its first two chords are used at home: the first fresh triad (ii) takes the second's place.
        BridgeCase{"MajorTakesAFreshTriad", {0, 4, 5, 3}, ScaleMode::Major, {0, 4, 5, 3}, {4, 1, 3, 0}},
        // A bridge that brings one already keeps its loop, turned off the tonic.
        BridgeCase{"FreshChordKept", {0, 5, 2, 6}, ScaleMode::NaturalMinor, {0, 6, 3}, {5, 2, 6, 0}},
        // Harmonic minor's i, iv, V and bVI all at home: the diminished ii comes instead.
        BridgeCase{"HarmonicMinorTakesTheSupertonic",
                   {0, 3, 4, 0},
                   ScaleMode::HarmonicMinor,
                   {0, 4, 3, 5},
                   {3, 1, 0, 0}}),
    vorella::testing::CaseName{});

TEST(SongwriterProgressions, NoLoopPlaysADiminishedOrAugmentedTriad) {
    for (const ScaleMode mode : {ScaleMode::Major, ScaleMode::NaturalMinor, ScaleMode::HarmonicMinor})
        for (const Progression& progression : ProgressionsOf(mode))
            for (const int degree : progression.degrees) {
                const std::string_view quality = ChordQualityWord(degree, mode);
                EXPECT_TRUE(quality == "Maj" || quality == "min") << progression.name << ": " << quality;
            }
}

// A plan of rows with every block picking the same emotion.
struct Plan {
    SectionTable sections;
    BlockPlan plan;
};

Plan PlanOf(const std::vector<ArrangementRow>& rows, int pick) {
    std::array<ArrangementRow, kArrangementRows> all{};
    for (std::size_t i = 0; i < rows.size(); ++i) all[i] = rows[i];
    Plan made;
    ExpandArrangement(all, made.sections, made.plan);
    made.plan.picks.assign(made.plan.kinds.size(), BlockPicks{pick, pick, pick, pick, pick, pick, pick});
    return made;
}

TEST(ComposeChords, KeptPatternReplaysAndTheFirstWrittenRunIsKept) {
    const Plan made =
        PlanOf({{"2", K::Verse}, {"2", K::Chorus}, {"2", K::Verse}, {"2", K::Chorus}, {"1", K::Outro}}, 100);
    SongRequest request;
    KeptFiles keep;
    // A kept verse of one block, I for a bar and IV for a bar.
    keep[K::Verse].bytes = {2, 1, 0, 16, 3, 16};
    MersenneSource random(7);
    const ChordTimeline chords = ComposeChords(request, made.sections, made.plan, random, keep);

    const std::vector<ChordEntry> keptVerse = {{0, 16}, {3, 16}, {0, 16}, {3, 16}};
    ASSERT_GE(chords.entries.size(), 8u);
    EXPECT_EQ(std::vector<ChordEntry>(chords.entries.begin(), chords.entries.begin() + 4), keptVerse);
    // The kept verse stays as it was; the chorus's keep file holds its first run.
    EXPECT_FALSE(keep[K::Verse].written);
    ASSERT_TRUE(keep[K::Chorus].written);
    const std::optional<ChordPattern> chorus = ReadKeptPattern(keep[K::Chorus].bytes, 2);
    ASSERT_TRUE(chorus);
    EXPECT_EQ(chorus->patternBlocks, 2);
    // Both choruses play the same chords, ending on I from V or IV.
    const std::size_t chorusChords = chorus->chords.size();
    const std::size_t secondChorus = 4 + chorusChords + 4;
    ASSERT_LE(secondChorus + chorusChords, chords.entries.size());
    for (std::size_t i = 0; i < chorusChords; ++i) {
        EXPECT_EQ(chords.entries[4 + i], chorus->chords[i]);
        EXPECT_EQ(chords.entries[secondChorus + i], chorus->chords[i]);
    }
    // The close may hold I for the whole last bar; the chord before it leads in.
    EXPECT_EQ(chorus->chords.back().degree, 0);
    std::size_t lead = chorusChords - 1;
    while (lead > 0 && chorus->chords[lead].degree == 0) --lead;
    EXPECT_TRUE(chorus->chords[lead].degree == 3 || chorus->chords[lead].degree == 4) << chorus->chords[lead].degree;
}

}  // namespace
}  // namespace vorella
