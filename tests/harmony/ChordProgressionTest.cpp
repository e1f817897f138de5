#include "harmony/ChordProgression.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "plan/BlockPlan.h"
#include "support/Hex.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using K = SectionKind;

using testing::Hex;

std::vector<ChordEntry> Chords(std::initializer_list<std::pair<int, int>> list) {
    std::vector<ChordEntry> chords;
    for (const auto& [degree, length] : list) chords.push_back(ChordEntry{degree, length});
    return chords;
}

/// Collects what GenerateChords hands to WriteChord.
struct ChordRecorder {
    std::vector<ChordEntry> chords;
    ChordSink Sink() {
        return [this](int degree, int length) { chords.push_back(ChordEntry{degree, length}); };
    }
};

/// Counts the draws taken, so a test can tell a replay (no draws) from a new pattern.
class CountingSource final : public RandomSource {
public:
    explicit CountingSource(std::uint32_t seed) : m_inner(seed) {}
    std::uint32_t Next() override {
        ++m_count;
        return m_inner.Next();
    }
    int Count() const { return m_count; }

private:
    MersenneSource m_inner;
    int m_count = 0;
};

std::vector<ChordEntry> Repeat(const std::vector<ChordEntry>& pattern, int times) {
    std::vector<ChordEntry> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), pattern.begin(), pattern.end());
    return all;
}

// The Chorus worked example: 2 blocks, four chords per block, one-block pattern.
const std::vector<std::uint32_t> kChorusExampleDraws = {600, 100,                 // chords per block, pattern blocks
                                                        50,  400, 100, 650, 900,  // degrees, last-chord rule
                                                        100, 760, 850, 0};        // lengths (the last is replaced)

TEST(GenerateChordsTest, ChorusExampleDrawByDrawThenReplayed) {
    testing::TempFolder folder;
    const std::vector<SectionKind> twoBlocks(2, K::Chorus);
    ScriptedSource random(kChorusExampleDraws);
    ChordRecorder recorder;
    GenerateChords(twoBlocks, 1, random, folder.Path(), recorder.Sink());

    const auto pattern = Chords({{0, 8}, {4, 4}, {3, 12}, {5, 8}});
    EXPECT_EQ(recorder.chords, Repeat(pattern, 2));
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(folder.Read("prev-chorus.dat"), Hex("04 01 00 08 04 04 03 0C 05 08"));

    // A later Chorus run of four blocks replays the kept pattern and draws nothing.
    const std::vector<SectionKind> fourBlocks(4, K::Chorus);
    ScriptedSource noDraws({});
    ChordRecorder replay;
    GenerateChords(fourBlocks, 1, noDraws, folder.Path(), replay.Sink());
    EXPECT_EQ(replay.chords, Repeat(pattern, 4));
    EXPECT_EQ(folder.Read("prev-chorus.dat"), Hex("04 01 00 08 04 04 03 0C 05 08"));
}

struct DrawCase {
    const char* name;
    SectionKind kind;
    int blocks;
    std::vector<std::uint32_t> draws;
    int chordsPerBlock;
    int patternBlocks;
    std::vector<ChordEntry> chords;
};

class DrawChordPatternTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawChordPatternTest, FollowsTheKindsTables) {
    const DrawCase& c = GetParam();
    ScriptedSource random(c.draws);
    const ChordPattern pattern = DrawChordPattern(c.kind, c.blocks, random);
    EXPECT_EQ(pattern.chordsPerBlock, c.chordsPerBlock);
    EXPECT_EQ(pattern.patternBlocks, c.patternBlocks);
    EXPECT_EQ(pattern.chords, c.chords);
    EXPECT_EQ(random.Left(), 0u) << "every scripted draw is taken";
}

INSTANTIATE_TEST_SUITE_P(
    OnePerKind, DrawChordPatternTest,
    ::testing::Values(
        // Six chords in one block; the last-chord rule copies the second chord's degree.
        DrawCase{"IntroSixChords", K::Intro, 1,
                 {985, 215, 0, 300, 600, 750, 900, 799, 0, 500, 900, 970, 499, 0},
                 6, 1, Chords({{3, 4}, {0, 8}, {4, 12}, {1, 2}, {5, 4}, {0, 2}})},
        // A two-block pattern of eight chords; the ladder is cut to leave room for
        // the chords after, first to 4, then to R - r. Row 6 splits at 950.
        DrawCase{"VerseTwoBlocksEightChords", K::Verse, 4,
                 {0, 600, 210, 300, 600, 750, 980, 949, 950, 0, 800, 900, 900, 900, 900, 900, 0, 600, 0},
                 4, 2, Chords({{5, 16}, {3, 16}, {5, 16}, {4, 4}, {6, 4}, {1, 4}, {2, 3}, {4, 1}})},
        DrawCase{"PreChorusLastTakesSecond", K::PreChorus, 1,
                 {900, 0, 0, 300, 600, 0, 750, 600, 0, 0},
                 4, 1, Chords({{2, 12}, {1, 4}, {5, 8}, {1, 8}})},
        // Chord c - 2 has the degree of chord 1: the last chord stays.
        DrawCase{"PreChorusKeepsLastWhenBeforeLastIsSecond", K::PreChorus, 1,
                 {950, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 6, 1, Chords({{2, 4}, {1, 4}, {5, 4}, {2, 4}, {1, 4}, {3, 12}})},
        DrawCase{"ChorusThreeChordsLastRepeatsItsPredecessor", K::Chorus, 3,
                 {0, 630, 300, 750, 0, 940, 970, 0},
                 3, 1, Chords({{1, 24}, {0, 4}, {0, 4}})},
        DrawCase{"ChorusOneChordPerBlockOverTwoBlocks", K::Chorus, 2,
                 {980, 750, 420, 900, 0, 960, 0},
                 1, 2, Chords({{4, 4}, {2, 60}})},
        DrawCase{"BridgeRowSixLastColumn", K::Bridge, 2,
                 {800, 749, 970, 980, 600, 980, 799, 750, 800, 899, 0},
                 4, 1, Chords({{6, 4}, {2, 12}, {0, 12}, {2, 4}})},
        // An Outro pattern of one chord still takes the last-chord rule.
        DrawCase{"OutroOneChordTakesLastChordRule", K::Outro, 1,
                 {950, 850, 500, 0},
                 1, 1, Chords({{3, 32}})},
        DrawCase{"OutroEvenRunDrawOf51GivesTwoBlocks", K::Outro, 2,
                 {0, 51, 0, 300, 600, 900, 0, 980, 699, 970, 500, 900, 0, 0, 0},
                 3, 2, Chords({{0, 4}, {2, 16}, {0, 24}, {1, 8}, {5, 8}, {3, 4}})},
        DrawCase{"OutroEvenRunDrawOf50GivesOneBlock", K::Outro, 2,
                 {500, 50, 0, 0, 0, 0, 0},
                 2, 1, Chords({{0, 12}, {0, 20}})},
        // Outside the Outro a one-chord pattern keeps its first degree.
        DrawCase{"VerseOneChordKeepsItsDegree", K::Verse, 1,
                 {950, 420, 0, 0},
                 1, 1, Chords({{2, 32}})}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeptCase {
    const char* name;
    std::string bytes;
    int blocks;
    bool usable;
};

class ReadKeptPatternTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(ReadKeptPatternTest, UsableOnlyWhenItFitsTheRun) {
    const KeptCase& c = GetParam();
    EXPECT_EQ(ReadKeptPattern(Hex(c.bytes), c.blocks).has_value(), c.usable);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReadKeptPatternTest,
    ::testing::Values(
        KeptCase{"ChorusExample", "04 01 00 08 04 04 03 0C 05 08", 3, true},
        KeptCase{"BytesAfterThePatternIgnored", "04 01 00 08 04 04 03 0C 05 08 FF FF 99", 1, true},
        KeptCase{"OctaveTonicStored", "01 01 07 20", 1, true},
        KeptCase{"TwoBlockPatternEvenRun", "01 02 00 10 04 30", 4, true},
        KeptCase{"Empty", "", 1, false},
        KeptCase{"OnlyOneByte", "04", 1, false},
        KeptCase{"ChordsPerBlockZero", "00 01 00 20", 1, false},
        KeptCase{"ChordsPerBlockNegative", "FF 01 00 20", 1, false},
        KeptCase{"PatternBlocksZero", "02 00 00 10 04 10", 1, false},
        KeptCase{"OddRunAfterTwoBlockPattern", "01 02 00 10 04 30", 3, false},
        KeptCase{"ShortFile", "04 01 00 08 04 04 03 0C 05", 1, false},
        KeptCase{"Degree8", "02 01 00 10 08 10", 1, false},
        KeptCase{"DegreeNegative", "02 01 00 10 FF 10", 1, false},
        KeptCase{"Length65", "01 03 00 41 04 1E 05 01", 3, false},
        KeptCase{"LengthZero", "02 01 00 00 04 20", 1, false},
        KeptCase{"LengthsSumTo31", "04 01 00 08 04 04 03 0C 05 07", 1, false},
        KeptCase{"LengthsSumTo33", "04 01 00 08 04 04 03 0C 05 09", 1, false},
        KeptCase{"OneBlockLengthsInTwoBlockPattern", "02 02 00 10 04 10 00 10 04 0F", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadKeptPatternTest, ReadsBackWhatKeptPatternBytesWrites) {
    ChordPattern pattern{4, 2, Chords({{5, 16}, {3, 16}, {5, 16}, {4, 4}, {6, 4}, {1, 4}, {2, 3}, {4, 1}})};
    const Bytes bytes = KeptPatternBytes(pattern);
    EXPECT_EQ(bytes.size(), 18u);
    EXPECT_EQ(ReadKeptPattern(bytes, 2), pattern);
}

TEST(GenerateChordsTest, UnusableKeepFileIsReplacedByANewPattern) {
    testing::TempFolder folder;
    folder.Write("prev-verse.dat", Hex("02 00 00 10 04 10"));  // PatternBlocks 0
    ScriptedSource random({950, 420, 0, 0});                   // one chord, degree 2
    ChordRecorder recorder;
    const std::vector<SectionKind> kinds(1, K::Verse);
    GenerateChords(kinds, 1, random, folder.Path(), recorder.Sink());
    EXPECT_EQ(recorder.chords, Chords({{2, 32}}));
    EXPECT_EQ(folder.Read("prev-verse.dat"), Hex("01 01 02 20"));
}

TEST(GenerateChordsTest, KeptTwoBlockPatternReplacedForAnOddRun) {
    testing::TempFolder folder;
    folder.Write("prev-chorus.dat", Hex("01 02 00 10 04 30"));
    ScriptedSource random({980, 0, 0, 0});  // one chord per block, degree 0; no pattern-blocks draw
    ChordRecorder recorder;
    const std::vector<SectionKind> kinds(3, K::Chorus);
    GenerateChords(kinds, 1, random, folder.Path(), recorder.Sink());
    EXPECT_EQ(recorder.chords, Chords({{0, 32}, {0, 32}, {0, 32}}));
    EXPECT_EQ(folder.Read("prev-chorus.dat"), Hex("01 01 00 20"));
    EXPECT_EQ(random.Left(), 0u);
}

TEST(GenerateChordsTest, KeptPatternWhoseLengthsDoNotFillItsBlocksIsRedrawn) {
    testing::TempFolder folder;
    folder.Write("prev-bridge.dat", Hex("01 01 00 28"));  // one chord of 40 in a 32 block
    ScriptedSource random({980, 0, 0, 0});
    ChordRecorder recorder;
    const std::vector<SectionKind> kinds(1, K::Bridge);
    GenerateChords(kinds, 1, random, folder.Path(), recorder.Sink());
    EXPECT_EQ(recorder.chords, Chords({{0, 32}}));
    EXPECT_EQ(folder.Read("prev-bridge.dat"), Hex("01 01 00 20"));
}

TEST(GenerateChordsTest, KeepFileThatCannotBeWrittenEndsTheRun) {
    testing::TempFolder folder;
    const auto missing = folder / "no-such-folder";
    ScriptedSource random(kChorusExampleDraws);
    ChordRecorder recorder;
    const std::vector<SectionKind> kinds(2, K::Chorus);
    try {
        GenerateChords(kinds, 1, random, missing, recorder.Sink());
        FAIL() << "expected a VorellaError";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("prev-chorus.dat"), std::string::npos) << error.what();
    }
}

TEST(SectionRunsTest, DefaultArrangementGivesFourteenRuns) {
    SectionTable table;
    BlockPlan plan;
    ExpandArrangement(DefaultArrangement(), table, plan);
    const std::vector<SectionKind> expectedKinds = {
        K::Intro,  K::Intro,  K::Verse,  K::Verse,     K::Verse,  K::Verse,  K::PreChorus, K::Verse,
        K::Verse,  K::Verse,  K::Verse,  K::PreChorus, K::Chorus, K::Chorus, K::Chorus,    K::Chorus,
        K::Verse,  K::Verse,  K::Verse,  K::Verse,     K::PreChorus, K::Chorus, K::Chorus, K::Chorus,
        K::Chorus, K::PreChorus, K::Bridge, K::Bridge, K::Bridge, K::Bridge, K::PreChorus, K::Chorus,
        K::Chorus, K::Chorus, K::Chorus, K::Chorus, K::Chorus, K::Outro};
    ASSERT_EQ(plan.kinds, expectedKinds);
    ASSERT_EQ(table.sectionCount, 14);

    const auto runs = SectionRuns(plan.kinds, table.sectionCount);
    ASSERT_EQ(runs.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(runs[static_cast<std::size_t>(i)].kind, table.sections[static_cast<std::size_t>(i)].kind) << i;
        EXPECT_EQ(runs[static_cast<std::size_t>(i)].blocks, table.sections[static_cast<std::size_t>(i)].blocks) << i;
    }
}

struct RunsCase {
    const char* name;
    std::vector<SectionKind> kinds;
    int sectionCount;
    std::vector<std::pair<SectionKind, int>> runs;
};

class SectionRunsTableTest : public ::testing::TestWithParam<RunsCase> {};

TEST_P(SectionRunsTableTest, CutsBlocksIntoRuns) {
    const RunsCase& c = GetParam();
    std::vector<std::pair<SectionKind, int>> runs;
    for (const SectionRun& run : SectionRuns(c.kinds, c.sectionCount)) runs.emplace_back(run.kind, run.blocks);
    EXPECT_EQ(runs, c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, SectionRunsTableTest,
    ::testing::Values(
        // Two Verse rows of four blocks: one run of eight.
        RunsCase{"NeighbouringRowsOfOneKind", std::vector<SectionKind>(8, K::Verse), 2, {{K::Verse, 8}}},
        // A Verse row of 0 blocks between Intro and Chorus adds no run.
        RunsCase{"EmptyRowAddsNoRun", {K::Intro, K::Chorus, K::Chorus}, 3, {{K::Intro, 1}, {K::Chorus, 2}}},
        RunsCase{"SectionCountBoundsTheWalk", {K::Intro, K::Verse, K::Chorus}, 2, {{K::Intro, 1}, {K::Verse, 1}}},
        RunsCase{"NoBlocks", {}, 3, {}},
        RunsCase{"NoSections", {K::Intro}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GenerateChordsTest, NoBlocksTouchesNoKeepFile) {
    testing::TempFolder folder;
    ScriptedSource random({});
    ChordRecorder recorder;
    GenerateChords({}, 3, random, folder.Path(), recorder.Sink());
    EXPECT_TRUE(recorder.chords.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(GenerateChordsTest, DefaultArrangementReplaysVersePreChorusAndChorus) {
    SectionTable table;
    BlockPlan plan;
    ExpandArrangement(DefaultArrangement(), table, plan);
    const auto runs = SectionRuns(plan.kinds, table.sectionCount);

    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        testing::TempFolder folder;
        CountingSource random(seed);
        std::vector<ChordEntry> chords;
        std::vector<int> drawsBefore;  // draws taken when each chord was written
        GenerateChords(plan.kinds, table.sectionCount, random, folder.Path(), [&](int degree, int length) {
            chords.push_back(ChordEntry{degree, length});
            drawsBefore.push_back(random.Count());
        });

        // Cut the chords back into runs by their lengths.
        std::size_t next = 0;
        std::vector<bool> seen(kSectionKindCount, false);
        std::vector<std::vector<ChordEntry>> firstOfKind(kSectionKindCount);
        int lastDraws = 0;
        for (const SectionRun& run : runs) {
            std::vector<ChordEntry> runChords;
            int covered = 0;
            while (covered < run.blocks * kSixteenthsPerBlock) {
                ASSERT_LT(next, chords.size());
                covered += chords[next].lengthSixteenths;
                runChords.push_back(chords[next]);
                ++next;
            }
            ASSERT_EQ(covered, run.blocks * kSixteenthsPerBlock);
            const int drawsAfter = drawsBefore[next - 1];
            const auto kind = static_cast<std::size_t>(KindIndex(run.kind));
            const bool replays = seen[kind];
            EXPECT_EQ(drawsAfter == lastDraws, replays) << "seed " << seed << ", " << KindItemText(run.kind);
            if (replays) {
                // The kept pattern repeated over the run.
                const auto& first = firstOfKind[kind];
                ASSERT_FALSE(runChords.empty());
                for (std::size_t i = 0; i < runChords.size(); ++i)
                    EXPECT_EQ(runChords[i], first[i % first.size()]) << "seed " << seed;
            } else {
                const auto kept = ReadKeptPattern(folder.Read(ChordKeepFileName(run.kind)), run.blocks);
                ASSERT_TRUE(kept.has_value());
                firstOfKind[kind] = kept->chords;
            }
            seen[kind] = true;
            lastDraws = drawsAfter;
        }
        EXPECT_EQ(next, chords.size());
    }
}

TEST(ChordPatternPropertyTest, DrawnPatternsKeepTheirInvariants) {
    const std::set<int> chordCounts = {1, 2, 3, 4, 6, 8, 12};
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        MersenneSource random(seed);
        const SectionKind kind = kSectionKinds[seed % kSectionKindCount];
        const int blocks = 1 + static_cast<int>(seed % 5);
        const ChordPattern pattern = DrawChordPattern(kind, blocks, random);
        const int c = static_cast<int>(pattern.chords.size());
        ASSERT_EQ(c, pattern.chordsPerBlock * pattern.patternBlocks);
        ASSERT_TRUE(chordCounts.contains(c)) << c;
        ASSERT_EQ(blocks % pattern.patternBlocks, 0);
        int total = 0;
        for (int k = 0; k < c; ++k) {
            const ChordEntry& chord = pattern.chords[static_cast<std::size_t>(k)];
            ASSERT_GE(chord.degree, 0);
            ASSERT_LE(chord.degree, 6);
            ASSERT_GE(chord.lengthSixteenths, 1);
            ASSERT_LE(chord.lengthSixteenths, 60);
            if (k >= 1 && k <= c - 2) {
                ASSERT_NE(chord.degree, pattern.chords[static_cast<std::size_t>(k - 1)].degree);
            }
            total += chord.lengthSixteenths;
        }
        ASSERT_EQ(total, kSixteenthsPerBlock * pattern.patternBlocks) << "seed " << seed;
    }
}

TEST(GenerateChordsPropertyTest, EveryRunCoversItsBlocks) {
    testing::TempFolder folder;  // shared, so later songs meet the patterns kept by earlier ones
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        MersenneSource shape(seed * 7919u);
        std::vector<SectionKind> kinds;
        const int rows = 1 + shape.Draw(26);
        for (int r = 0; r < rows; ++r) {
            const SectionKind kind = kSectionKinds[static_cast<std::size_t>(shape.Draw(kSectionKindCount))];
            kinds.insert(kinds.end(), static_cast<std::size_t>(shape.Draw(9)), kind);
        }
        MersenneSource random(seed);
        ChordRecorder recorder;
        GenerateChords(kinds, rows, random, folder.Path(), recorder.Sink());

        std::size_t next = 0;
        for (const SectionRun& run : SectionRuns(kinds, rows)) {
            int covered = 0;
            while (covered < run.blocks * kSixteenthsPerBlock && next < recorder.chords.size()) {
                const ChordEntry& chord = recorder.chords[next++];
                ASSERT_GE(chord.degree, 0);
                ASSERT_LE(chord.degree, 7);
                ASSERT_GE(chord.lengthSixteenths, 1);
                ASSERT_LE(chord.lengthSixteenths, 64);
                covered += chord.lengthSixteenths;
            }
            ASSERT_EQ(covered, run.blocks * kSixteenthsPerBlock) << "seed " << seed;
        }
        ASSERT_EQ(next, recorder.chords.size());
        const int total = std::accumulate(recorder.chords.begin(), recorder.chords.end(), 0,
                                          [](int sum, const ChordEntry& c) { return sum + c.lengthSixteenths; });
        ASSERT_EQ(total, kSixteenthsPerBlock * static_cast<int>(kinds.size())) << "seed " << seed;
    }
}

}  // namespace
}  // namespace vorella
