/*
 * Pins how the chords of a song are drawn, kept and replayed. SectionRuns cuts the block list into
 * runs of one kind; for each run GenerateChords replays the pattern in that kind's keep file if
 * ReadKeptPattern accepts it, and otherwise calls DrawChordPattern and stores the result as
 * KeptPatternBytes. Draws are taken in a fixed order: chords per block, pattern blocks for an even
 * run, a degree per chord, the last-chord rule, then a length per chord. Scripted draws check the
 * tables value by value, and seeded sources check the rules that must hold for any draws.
 */
#include "harmony/ChordProgression.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plan/BlockPlan.h"
#include "support/CaseName.h"
#include "support/ChordPrinting.h"
#include "support/Hex.h"

namespace vorella {
namespace {

using K = SectionKind;
using Draws = std::vector<std::uint32_t>;
/// Pairs of a draw and what the table under test makes of it.
using DrawResults = std::vector<std::pair<std::uint32_t, int>>;

using testing::Hex;

// Takes pairs of degree and length in sixteenths, the same order in which a keep file stores them.
std::vector<ChordEntry> Chords(std::initializer_list<std::pair<int, int>> list) {
    std::vector<ChordEntry> chords;
    for (const auto& [degree, length] : list) chords.push_back(ChordEntry{degree, length});
    return chords;
}

/// The lists one after the other.
Draws Script(std::initializer_list<Draws> pieces) {
    Draws all;
    for (const Draws& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// The round brackets matter: they make count copies of 0, whereas braces would make a list of the
// two numbers.
Draws Zeros(std::size_t count) { return Draws(count, 0); }

// Added up in sixteenths, so a pattern that fills its blocks gives 32 for each of them.
int TotalLength(const std::vector<ChordEntry>& chords) {
    return std::accumulate(chords.begin(), chords.end(), 0,
                           [](int sum, const ChordEntry& c) { return sum + c.lengthSixteenths; });
}

/// Counts the draws taken, so a test can tell a replay (no draws) from a new pattern.
class CountingSource final : public RandomSource {
public:
    // The seed goes to the inner source unchanged, so two of these with the same seed hand out the
    // same numbers and their counts can be compared.
    explicit CountingSource(std::uint32_t seed) : m_inner(seed) {}
    std::uint32_t Next() override {
        // Counts at Next, the one member overridden here, before the number is passed on as it is.
        ++m_count;
        return m_inner.Next();
    }
    int Count() const { return m_count; }

private:
    MersenneSource m_inner;
    int m_count = 0;
};

// What a replay should look like: the pattern end to end, with 0 times giving an empty list.
std::vector<ChordEntry> Repeat(const std::vector<ChordEntry>& pattern, int times) {
    std::vector<ChordEntry> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), pattern.begin(), pattern.end());
    return all;
}

/// Every keep file but the one of kind still as a run found it: empty and not to be written.
void ExpectOthersUntouched(const KeptFiles& keepFiles, SectionKind kind) {
    // Both parts of a keep file are checked, since a file may be left empty and still be wrongly
    // marked for writing.
    for (const SectionKind other : kSectionKinds) {
        if (other == kind) continue;
        EXPECT_TRUE(keepFiles[other].bytes.empty()) << KindItemText(other);
        EXPECT_FALSE(keepFiles[other].written) << KindItemText(other);
    }
}

/// The message of the std::logic_error that call throws.
template <typename Call>
std::string LogicErrorOf(Call call) {
    // Only std::logic_error is caught; any other exception passes on and fails the test by itself.
    // A call that does not throw returns a text that no expected message equals, so the comparison
    // at the caller fails.
    try {
        call();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "no std::logic_error";
}

// Draw and Next read the same script: 1299 becomes 299 through Draw(1000), and the next call to
// Next returns the raw 7. The error message carries the number of draws taken, which tells a test
// where its script was too short.
TEST(ScriptedSourceTest, ReadingPastTheEndThrows) {
    ScriptedSource random({1299, 7});
    EXPECT_EQ(random.Draw(1000), 299) << "a draw is the value modulo 1000";
    EXPECT_EQ(random.Next(), 7u);
    EXPECT_EQ(random.Used(), 2u);
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(LogicErrorOf([&] { random.Next(); }), "scripted random source ran out after 2 draws");
    EXPECT_EQ(random.Used(), 2u) << "the failed draw takes nothing";
    // With an empty script the very first draw fails. Tests of replays rely on this to prove that
    // nothing is drawn.
    EXPECT_EQ(LogicErrorOf([] { ScriptedSource({}).Draw(1000); }), "scripted random source ran out after 0 draws");
}

TEST(ScriptedSourceTest, APatternNeedingMoreDrawsThanScriptedStops) {
    ScriptedSource random({500, 0, 0});  // Chorus: four chords per block, then only two degrees
    // 500 gives four chords per block and a run of one block asks for no pattern-blocks draw, so
    // the two zeros go to the first two degrees. The third degree is the fourth draw and finds the
    // script empty.
    EXPECT_EQ(LogicErrorOf([&] { DrawChordPattern(K::Chorus, 1, random); }),
              "scripted random source ran out after 3 draws");
}

// The Chorus worked example: 2 blocks, four chords per block, one-block pattern.
const Draws kChorusExampleDraws = {600, 100,                 // chords per block, pattern blocks
                                   50,  400, 100, 650, 900,  // degrees, last-chord rule
                                   100, 760, 850, 0};        // lengths (the last is replaced)

// 600 gives four chords and 100 a one-block pattern. The degrees follow from row to row: 50 starts
// on 0, 400 after 0 gives 4, 100 after 4 gives 3, 650 after 3 gives 5, and 900 lets the last one
// stand. The lengths drawn are 8, 4 and 12, and the last chord takes the 8 that remain of 32.
TEST(GenerateChordsTest, ChorusExampleDrawByDrawThenReplayed) {
    const std::vector<SectionKind> twoBlocks(2, K::Chorus);
    ScriptedSource random(kChorusExampleDraws);
    KeptFiles keepFiles;
    // The second argument is the number of sections, not of blocks: these two blocks come from one
    // section.
    const ChordTimeline timeline = GenerateChords(twoBlocks, 1, random, keepFiles);

    const auto pattern = Chords({{0, 8}, {4, 4}, {3, 12}, {5, 8}});
    EXPECT_EQ(timeline.entries, Repeat(pattern, 2));
    EXPECT_EQ(random.Left(), 0u);
    // Two header bytes, chords per block and pattern blocks, then a degree and a length for each
    // chord, so 0C is the 12 sixteenths of the third chord.
    EXPECT_EQ(keepFiles[K::Chorus].bytes, Hex("04 01 00 08 04 04 03 0C 05 08"));
    EXPECT_TRUE(keepFiles[K::Chorus].written);
    ExpectOthersUntouched(keepFiles, K::Chorus);

    // A later Chorus run of four blocks, in a song that starts from the kept
    // file, replays the pattern, draws nothing and leaves the file alone.
    const std::vector<SectionKind> fourBlocks(4, K::Chorus);
    // An empty script throws on the first draw, so simply finishing the call below proves that the
    // replay took none.
    ScriptedSource noDraws({});
    KeptFiles nextSong;
    // Only the bytes are carried over. The written mark starts out false in the new set, so
    // finding it false afterwards means that the replay itself did not set it.
    nextSong[K::Chorus].bytes = keepFiles[K::Chorus].bytes;
    const ChordTimeline replay = GenerateChords(fourBlocks, 1, noDraws, nextSong);
    // The kept pattern covers one block, so four blocks need it four times, even though it was
    // first drawn for a run of two.
    EXPECT_EQ(replay.entries, Repeat(pattern, 4));
    EXPECT_EQ(nextSong[K::Chorus].bytes, Hex("04 01 00 08 04 04 03 0C 05 08"));
    EXPECT_FALSE(nextSong[K::Chorus].written);
    ExpectOthersUntouched(nextSong, K::Chorus);
}

// A full script of draws and the whole pattern it must give. The script has exactly as many draws
// as the pattern takes, so a draw too many throws and a draw too few is seen in what is left.
struct DrawCase {
    const char* name;
    SectionKind kind;
    int blocks;
    Draws draws;
    int chordsPerBlock;
    int patternBlocks;
    std::vector<ChordEntry> chords;
};

class DrawChordPatternTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawChordPatternTest, FollowsTheKindsTables) {
    const DrawCase& c = GetParam();
    ScriptedSource random(c.draws);
    // The number of blocks matters only for the pattern-blocks draw: the pattern returned covers
    // one or two blocks, not the whole run.
    const ChordPattern pattern = DrawChordPattern(c.kind, c.blocks, random);
    EXPECT_EQ(pattern.chordsPerBlock, c.chordsPerBlock);
    EXPECT_EQ(pattern.patternBlocks, c.patternBlocks);
    EXPECT_EQ(pattern.chords, c.chords);
    EXPECT_EQ(random.Left(), 0u) << "every scripted draw is taken";
}

// The first case in full: 985 gives six chords, and 215, 0, 300, 600, 750, 900 give the degrees 3,
// 0, 4, 1, 5, 1. 799 then replaces the last by the second, 0. The length draws 0, 500, 900, 970,
// 499 give 4, 8, 12, 2 and 4, which add up to 30, so the sixth chord gets the remaining 2 whatever
// its own draw says.
INSTANTIATE_TEST_SUITE_P(
    OnePerKind, DrawChordPatternTest,
    ::testing::Values(
        // Six chords in one block; the last-chord rule copies the second chord's degree.
        DrawCase{"IntroSixChords",
                 K::Intro,
                 1,
                 {985, 215, 0, 300, 600, 750, 900, 799, 0, 500, 900, 970, 499, 0},
                 6,
                 1,
                 Chords({{3, 4}, {0, 8}, {4, 12}, {1, 2}, {5, 4}, {0, 2}})},
        // A two-block pattern of eight chords; the ladder is cut to leave room for
        // the chords after, first to 4, then to R - r. Row 6 splits at 950.
        DrawCase{"VerseTwoBlocksEightChords",
                 K::Verse,
                 4,
                 {0, 600, 210, 300, 600, 750, 980, 949, 950, 0, 800, 900, 900, 900, 900, 900, 0, 600, 0},
                 4,
                 2,
                 Chords({{5, 16}, {3, 16}, {5, 16}, {4, 4}, {6, 4}, {1, 4}, {2, 3}, {4, 1}})},
        DrawCase{"PreChorusLastTakesSecond",
                 K::PreChorus,
                 1,
                 {900, 0, 0, 300, 600, 0, 750, 600, 0, 0},
                 4,
                 1,
                 Chords({{2, 12}, {1, 4}, {5, 8}, {1, 8}})},
        // Chord c - 2 has the degree of chord 1: the last chord stays.
        DrawCase{"PreChorusKeepsLastWhenBeforeLastIsSecond",
                 K::PreChorus,
                 1,
                 {950, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 6,
                 1,
                 Chords({{2, 4}, {1, 4}, {5, 4}, {2, 4}, {1, 4}, {3, 12}})},
        DrawCase{"ChorusThreeChordsLastRepeatsItsPredecessor",
                 K::Chorus,
                 3,
                 {0, 630, 300, 750, 0, 940, 970, 0},
                 3,
                 1,
                 Chords({{1, 24}, {0, 4}, {0, 4}})},
        DrawCase{"ChorusOneChordPerBlockOverTwoBlocks",
                 K::Chorus,
                 2,
                 {980, 750, 420, 900, 0, 960, 0},
                 1,
                 2,
                 Chords({{4, 4}, {2, 60}})},
        DrawCase{"BridgeRowSixLastColumn",
                 K::Bridge,
                 2,
                 {800, 749, 970, 980, 600, 980, 799, 750, 800, 899, 0},
                 4,
                 1,
                 Chords({{6, 4}, {2, 12}, {0, 12}, {2, 4}})},
        // An Outro pattern of one chord still takes the last-chord rule.
        DrawCase{"OutroOneChordTakesLastChordRule", K::Outro, 1, {950, 850, 500, 0}, 1, 1, Chords({{3, 32}})},
        DrawCase{"OutroEvenRunDrawOf51GivesTwoBlocks",
                 K::Outro,
                 2,
                 {0, 51, 0, 300, 600, 900, 0, 980, 699, 970, 500, 900, 0, 0, 0},
                 3,
                 2,
                 Chords({{0, 4}, {2, 16}, {0, 24}, {1, 8}, {5, 8}, {3, 4}})},
        DrawCase{"OutroEvenRunDrawOf50GivesOneBlock",
                 K::Outro,
                 2,
                 {500, 50, 0, 0, 0, 0, 0},
                 2,
                 1,
                 Chords({{0, 12}, {0, 20}})},
        // Outside the Outro a one-chord pattern keeps its first degree.
        DrawCase{"VerseOneChordKeepsItsDegree", K::Verse, 1, {950, 420, 0, 0}, 1, 1, Chords({{2, 32}})}),
    testing::CaseName{});

// How the lengths fit the pattern: a drawn length is kept while it leaves at
// least one sixteenth for every chord after it; otherwise it becomes 4, or
// what the later chords leave when 4 is still too long.
INSTANTIATE_TEST_SUITE_P(Lengths, DrawChordPatternTest,
                         ::testing::Values(
                             // 8 + 8 + 8 leave 8, which is also what the last chord drew.
                             DrawCase{"EveryDrawnLengthFitsUnchanged",
                                      K::Chorus,
                                      1,
                                      {500, 0, 0, 0, 0, 999, 0, 0, 0, 0},
                                      4,
                                      1,
                                      Chords({{0, 8}, {3, 8}, {0, 8}, {3, 8}})},
                             // The fourth chord draws 8 of the 10 left, leaving one sixteenth for
                             // each of the two after it: kept. The fifth cannot have 4 of the 2 left.
                             DrawCase{"LengthLeavingOneSixteenthPerLaterChordIsKept",
                                      K::Intro,
                                      1,
                                      {980, 0, 0, 0, 0, 0, 0, 999, 900, 500, 970, 500, 0, 0},
                                      6,
                                      1,
                                      Chords({{0, 12}, {3, 8}, {0, 2}, {3, 8}, {0, 1}, {3, 1}})},
                             DrawCase{"LengthThatLeavesTooLittleIsCutTo4",
                                      K::Chorus,
                                      1,
                                      {0, 0, 0, 0, 999, 940, 940, 0},
                                      3,
                                      1,
                                      Chords({{0, 24}, {3, 4}, {0, 4}})},
                             // 12 + 12 leave 8: the third chord's 8 becomes 4, the fourth's 8 and 4
                             // would both leave too little for the two after it, so it gets 2.
                             DrawCase{"LengthCutToWhatTheLaterChordsLeave",
                                      K::Intro,
                                      1,
                                      {980, 0, 0, 0, 0, 0, 0, 999, 900, 900, 500, 500, 0, 0},
                                      6,
                                      1,
                                      Chords({{0, 12}, {3, 12}, {0, 4}, {3, 2}, {0, 1}, {3, 1}})}),
                         testing::CaseName{});

// The ladder tables: each row lists draws on both sides of every threshold
// of one ladder, with the value the ladder gives for each.

struct ChordsPerBlockCase {
    // One kind's ladder for the first draw, as pairs of a draw and the count of chords per block
    // it must give.
    const char* name;
    SectionKind kind;
    DrawResults chordsPerBlock;
};

class ChordsPerBlockTest : public ::testing::TestWithParam<ChordsPerBlockCase> {};

TEST_P(ChordsPerBlockTest, FirstDrawPicksTheCount) {
    const ChordsPerBlockCase& c = GetParam();
    for (const auto& [draw, count] : c.chordsPerBlock) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        // After the draw under test, zeros answer everything else. 40 of them are plenty, as the
        // longest pattern here, six chords in one block, takes 14 draws in all.
        ScriptedSource random(Script({{draw}, Zeros(40)}));
        const ChordPattern pattern = DrawChordPattern(c.kind, 1, random);
        EXPECT_EQ(pattern.chordsPerBlock, count);
        // A run of one block cannot hold a two-block pattern, so this must be 1 for every first
        // draw.
        EXPECT_EQ(pattern.patternBlocks, 1);
        EXPECT_EQ(pattern.chords.size(), static_cast<std::size_t>(count));
        // Count, no pattern-blocks draw for one block, a degree and a length per chord, the rule.
        EXPECT_EQ(random.Used(), static_cast<std::size_t>(2 + 2 * count));
    }
}

// Each rung runs from its threshold up to just below the next, so Intro gives 4 at 299 and 3 at
// 300. One count can stand on two rungs: Verse gives 2 chords from 750 to 899 and again from 980,
// so the rungs cannot be merged or sorted by value.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChordsPerBlockTest,
    ::testing::Values(
        ChordsPerBlockCase{
            "Intro",
            K::Intro,
            {{0, 4}, {299, 4}, {300, 3}, {599, 3}, {600, 2}, {899, 2}, {900, 1}, {979, 1}, {980, 6}, {999, 6}}},
        ChordsPerBlockCase{"Verse",
                           K::Verse,
                           {{0, 4},
                            {499, 4},
                            {500, 3},
                            {749, 3},
                            {750, 2},
                            {899, 2},
                            {900, 6},
                            {949, 6},
                            {950, 1},
                            {979, 1},
                            {980, 2},
                            {999, 2}}},
        ChordsPerBlockCase{"PreChorus",
                           K::PreChorus,
                           {{0, 2},
                            {499, 2},
                            {500, 3},
                            {749, 3},
                            {750, 1},
                            {899, 1},
                            {900, 4},
                            {949, 4},
                            {950, 6},
                            {979, 6},
                            {980, 2},
                            {999, 2}}},
        ChordsPerBlockCase{
            "Chorus",
            K::Chorus,
            {{0, 3}, {499, 3}, {500, 4}, {799, 4}, {800, 2}, {949, 2}, {950, 6}, {979, 6}, {980, 1}, {999, 1}}},
        ChordsPerBlockCase{"Bridge",
                           K::Bridge,
                           {{0, 3},
                            {499, 3},
                            {500, 2},
                            {799, 2},
                            {800, 4},
                            {899, 4},
                            {900, 2},
                            {949, 2},
                            {950, 6},
                            {979, 6},
                            {980, 1},
                            {999, 1}}},
        ChordsPerBlockCase{"Outro",
                           K::Outro,
                           {{0, 3},
                            {499, 3},
                            {500, 2},
                            {749, 2},
                            {750, 4},
                            {899, 4},
                            {900, 6},
                            {949, 6},
                            {950, 1},
                            {979, 1},
                            {980, 2},
                            {999, 2}}}),
    testing::CaseName{});

// countDraw fixes the chords per block, so that the number of chords and of draws can be worked
// out for either result of the second draw.
struct PatternBlocksCase {
    const char* name;
    SectionKind kind;
    std::uint32_t countDraw;  ///< a first draw that gives chordsPerBlock
    int chordsPerBlock;
    DrawResults patternBlocks;  ///< by the second draw, for a run of two blocks
};

class PatternBlocksTest : public ::testing::TestWithParam<PatternBlocksCase> {};

TEST_P(PatternBlocksTest, EvenRunsDrawOneOrTwoBlocks) {
    const PatternBlocksCase& c = GetParam();
    // For Intro, 749 gives one block with 4 chords and 750 gives two blocks with 8.
    for (const auto& [draw, blocks] : c.patternBlocks) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        ScriptedSource random(Script({{c.countDraw, draw}, Zeros(40)}));
        const ChordPattern pattern = DrawChordPattern(c.kind, 2, random);
        EXPECT_EQ(pattern.chordsPerBlock, c.chordsPerBlock);
        EXPECT_EQ(pattern.patternBlocks, blocks);
        const int chords = c.chordsPerBlock * blocks;
        EXPECT_EQ(pattern.chords.size(), static_cast<std::size_t>(chords));
        EXPECT_EQ(TotalLength(pattern.chords), kSixteenthsPerBlock * blocks);
        // Two count draws, the last-chord rule, and a degree and a length for each chord: a
        // two-block Intro pattern of 8 chords takes 3 + 16 = 19.
        EXPECT_EQ(random.Used(), static_cast<std::size_t>(3 + 2 * chords));
    }
}

// A two-block pattern cannot be repeated to fill an odd run exactly, so a run of three blocks must
// get a one-block pattern without asking.
TEST_P(PatternBlocksTest, OddRunsTakeNoPatternBlocksDraw) {
    const PatternBlocksCase& c = GetParam();
    // The draw that gives two blocks for an even run is the first degree here.
    ScriptedSource random(Script({{c.countDraw, c.patternBlocks.back().first}, Zeros(40)}));
    const ChordPattern pattern = DrawChordPattern(c.kind, 3, random);
    EXPECT_EQ(pattern.patternBlocks, 1);
    // One draw fewer than for an even run with the same number of chords. If the pattern-blocks
    // draw were taken and its result ignored, this count would be one too high.
    EXPECT_EQ(random.Used(), static_cast<std::size_t>(2 + 2 * c.chordsPerBlock));
}

// Every ladder here has one threshold, tested on both sides. The Outro's lies far lower than the
// others: 50 still gives one block and 51 gives two, so nearly all even Outro runs get a two-block
// pattern.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PatternBlocksTest,
    ::testing::Values(PatternBlocksCase{"Intro", K::Intro, 0, 4, {{0, 1}, {749, 1}, {750, 2}, {999, 2}}},
                      PatternBlocksCase{"Verse", K::Verse, 0, 4, {{0, 1}, {599, 1}, {600, 2}, {999, 2}}},
                      PatternBlocksCase{"PreChorus", K::PreChorus, 0, 2, {{0, 1}, {899, 1}, {900, 2}, {999, 2}}},
                      PatternBlocksCase{"Chorus", K::Chorus, 0, 3, {{0, 1}, {749, 1}, {750, 2}, {999, 2}}},
                      PatternBlocksCase{"Bridge", K::Bridge, 0, 3, {{0, 1}, {749, 1}, {750, 2}, {999, 2}}},
                      PatternBlocksCase{"Outro", K::Outro, 0, 3, {{0, 1}, {50, 1}, {51, 2}, {999, 2}}}),
    testing::CaseName{});

// The first chord has no predecessor, so its degree comes from a ladder of its own and not from
// the rows tested by NextDegreeTest.
struct FirstDegreeCase {
    const char* name;
    SectionKind kind;
    DrawResults degrees;
};

class FirstDegreeTest : public ::testing::TestWithParam<FirstDegreeCase> {};

TEST_P(FirstDegreeTest, DegreeDrawPicksTheFirstChord) {
    const FirstDegreeCase& c = GetParam();
    for (const auto& [draw, degree] : c.degrees) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        // A first draw of 0 gives two to four chords, so the last-chord rule
        // never reaches the first.
        ScriptedSource random(Script({{0, draw}, Zeros(40)}));
        const ChordPattern pattern = DrawChordPattern(c.kind, 1, random);
        // Stops this draw's check if the pattern is shorter than planned. With a single chord the
        // last-chord rule would act on the first one, and the degree read below would not be the
        // ladder's.
        ASSERT_GE(pattern.chords.size(), 2u);
        EXPECT_EQ(pattern.chords[0].degree, degree);
    }
}

// Shared by three kinds. The first three rungs are 210 draws wide and the next two 110, so degrees
// 0, 3 and 4 come up most, while 6 is left with the 30 draws from 970.
const DrawResults kFirstDegreeIntroChorusBridge = {{0, 0},   {209, 0}, {210, 3}, {419, 3}, {420, 4},
                                                   {629, 4}, {630, 1}, {739, 1}, {740, 2}, {849, 2},
                                                   {850, 5}, {969, 5}, {970, 6}, {999, 6}};
// The same thresholds as the ladder above but another order of degrees: a draw of 210 gives 5 here
// and 3 there, so the two are told apart by their values alone.
const DrawResults kFirstDegreeVerseOutro = {{0, 0},   {209, 0}, {210, 5}, {419, 5}, {420, 2}, {629, 2}, {630, 1},
                                            {739, 1}, {740, 3}, {849, 3}, {850, 4}, {969, 4}, {970, 6}, {999, 6}};
// Has its own thresholds as well, with three rungs of 250 draws, and starts on degree 2: the
// tonic, degree 0, needs a draw from 750 to 819.
const DrawResults kFirstDegreePreChorus = {{0, 2},   {249, 2}, {250, 5}, {499, 5}, {500, 1}, {749, 1}, {750, 0},
                                           {819, 0}, {820, 3}, {889, 3}, {890, 4}, {959, 4}, {960, 6}, {999, 6}};

INSTANTIATE_TEST_SUITE_P(Kinds, FirstDegreeTest,
                         ::testing::Values(FirstDegreeCase{"Intro", K::Intro, kFirstDegreeIntroChorusBridge},
                                           FirstDegreeCase{"Verse", K::Verse, kFirstDegreeVerseOutro},
                                           FirstDegreeCase{"PreChorus", K::PreChorus, kFirstDegreePreChorus},
                                           FirstDegreeCase{"Chorus", K::Chorus, kFirstDegreeIntroChorusBridge},
                                           FirstDegreeCase{"Bridge", K::Bridge, kFirstDegreeIntroChorusBridge},
                                           FirstDegreeCase{"Outro", K::Outro, kFirstDegreeVerseOutro}),
                         testing::CaseName{});

// One row of a kind's table, chosen by the degree of the chord before. firstDraw must give
// previous on that kind's first-degree ladder, so it differs from kind to kind: degree 3 takes 210
// in Intro but 740 in Verse.
struct NextDegreeCase {
    const char* name;
    SectionKind kind;
    std::uint32_t firstDraw;  ///< a draw that gives `previous` as the first degree
    int previous;
    int lastSplit;               ///< where the last two columns split
    std::array<int, 6> columns;  ///< the next degree below 300, 600, 750, 900, lastSplit, and from lastSplit
};

class NextDegreeTest : public ::testing::TestWithParam<NextDegreeCase> {};

// Builds its draws from the row: both ends of the range, then both sides of every column border.
// For a split of 980 that includes 899 and 900, and 979 and 980.
TEST_P(NextDegreeTest, RowOfThePreviousDegree) {
    const NextDegreeCase& c = GetParam();
    const std::array<int, 5> bounds = {300, 600, 750, 900, c.lastSplit};
    // 0 must fall in the first column and 999 in the last, so the outer ends are tested along with
    // the borders.
    DrawResults draws = {{0, c.columns[0]}, {999, c.columns[5]}};
    for (std::size_t column = 0; column < bounds.size(); ++column) {
        // bounds[column] is the first draw of the next column: for the bound 300, a draw of 299
        // still belongs to column 0 and 300 already to column 1.
        draws.emplace_back(bounds[column] - 1, c.columns[column]);
        draws.emplace_back(bounds[column], c.columns[column + 1]);
    }
    // Each row's other split, so a row cannot pass with the wrong one.
    const int otherSplit = c.lastSplit == 950 ? 980 : 950;
    // In a row that splits at 980, the draws 949 and 950 lie on either side of the other split but
    // must both give column 4. In a row that splits at 950, 979 and 980 must both give column 5.
    draws.emplace_back(otherSplit - 1, c.lastSplit == 950 ? c.columns[5] : c.columns[4]);
    draws.emplace_back(otherSplit, c.lastSplit == 950 ? c.columns[5] : c.columns[4]);

    // Three or four chords, so the second is never the one the last-chord rule changes.
    const std::uint32_t countDraw = c.kind == K::PreChorus ? 500 : 0;
    for (const auto& [draw, degree] : draws) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        ScriptedSource random(Script({{countDraw, c.firstDraw, draw}, Zeros(40)}));
        const ChordPattern pattern = DrawChordPattern(c.kind, 1, random);
        ASSERT_GE(pattern.chords.size(), 3u);
        // Checks that the script reached the intended row. Were the first degree another one, the
        // comparison after it would blame the wrong row.
        ASSERT_EQ(pattern.chords[0].degree, c.previous);
        EXPECT_EQ(pattern.chords[1].degree, degree);
    }
}

// No row contains its own previous degree, and its six columns hold the six other degrees, so a
// next-degree draw cannot repeat a chord. The rows after degree 6 are the ones that split at 950,
// as their last column holds 2 instead of 6.
INSTANTIATE_TEST_SUITE_P(
    Rows, NextDegreeTest,
    ::testing::Values(NextDegreeCase{"IntroAfterDegree0", K::Intro, 0, 0, 980, {3, 4, 2, 5, 1, 6}},
                      NextDegreeCase{"IntroAfterDegree1", K::Intro, 630, 1, 980, {3, 0, 4, 5, 2, 6}},
                      NextDegreeCase{"IntroAfterDegree2", K::Intro, 740, 2, 980, {4, 3, 0, 5, 1, 6}},
                      NextDegreeCase{"IntroAfterDegree3", K::Intro, 210, 3, 980, {0, 4, 5, 2, 1, 6}},
                      NextDegreeCase{"IntroAfterDegree4", K::Intro, 420, 4, 980, {3, 0, 1, 5, 2, 6}},
                      NextDegreeCase{"IntroAfterDegree5", K::Intro, 850, 5, 980, {0, 3, 4, 2, 1, 6}},
                      NextDegreeCase{"IntroAfterDegree6", K::Intro, 970, 6, 950, {4, 0, 3, 5, 1, 2}},
                      NextDegreeCase{"VerseAfterDegree0", K::Verse, 0, 0, 980, {5, 2, 4, 3, 1, 6}},
                      NextDegreeCase{"VerseAfterDegree1", K::Verse, 630, 1, 980, {3, 0, 4, 5, 2, 6}},
                      NextDegreeCase{"VerseAfterDegree2", K::Verse, 420, 2, 980, {4, 3, 0, 5, 1, 6}},
                      NextDegreeCase{"VerseAfterDegree3", K::Verse, 740, 3, 980, {0, 4, 5, 2, 1, 6}},
                      NextDegreeCase{"VerseAfterDegree4", K::Verse, 850, 4, 980, {5, 0, 1, 3, 2, 6}},
                      NextDegreeCase{"VerseAfterDegree5", K::Verse, 210, 5, 980, {0, 3, 2, 4, 1, 6}},
                      NextDegreeCase{"VerseAfterDegree6", K::Verse, 970, 6, 950, {4, 0, 5, 3, 1, 2}},
                      NextDegreeCase{"PreChorusAfterDegree0", K::PreChorus, 750, 0, 980, {5, 2, 4, 3, 1, 6}},
                      NextDegreeCase{"PreChorusAfterDegree1", K::PreChorus, 500, 1, 980, {3, 5, 4, 0, 2, 6}},
                      NextDegreeCase{"PreChorusAfterDegree2", K::PreChorus, 0, 2, 980, {1, 5, 0, 3, 4, 6}},
                      NextDegreeCase{"PreChorusAfterDegree3", K::PreChorus, 820, 3, 980, {2, 5, 4, 0, 1, 6}},
                      NextDegreeCase{"PreChorusAfterDegree4", K::PreChorus, 890, 4, 980, {5, 1, 0, 3, 2, 6}},
                      NextDegreeCase{"PreChorusAfterDegree5", K::PreChorus, 250, 5, 980, {2, 3, 0, 4, 1, 6}},
                      NextDegreeCase{"PreChorusAfterDegree6", K::PreChorus, 960, 6, 950, {4, 0, 5, 3, 1, 2}},
                      NextDegreeCase{"OutroAfterDegree0", K::Outro, 0, 0, 980, {5, 2, 4, 3, 1, 6}},
                      NextDegreeCase{"OutroAfterDegree1", K::Outro, 630, 1, 980, {5, 0, 4, 3, 2, 6}},
                      NextDegreeCase{"OutroAfterDegree2", K::Outro, 420, 2, 980, {5, 3, 0, 4, 1, 6}},
                      NextDegreeCase{"OutroAfterDegree3", K::Outro, 740, 3, 980, {2, 5, 4, 0, 1, 6}},
                      NextDegreeCase{"OutroAfterDegree4", K::Outro, 850, 4, 980, {5, 2, 1, 3, 0, 6}},
                      NextDegreeCase{"OutroAfterDegree5", K::Outro, 210, 5, 980, {2, 1, 0, 4, 3, 6}},
                      NextDegreeCase{"OutroAfterDegree6", K::Outro, 970, 6, 950, {4, 0, 5, 3, 1, 2}},
                      // Chorus and Bridge share Intro's rows.
                      NextDegreeCase{"ChorusAfterDegree6", K::Chorus, 970, 6, 950, {4, 0, 3, 5, 1, 2}},
                      NextDegreeCase{"BridgeAfterDegree4", K::Bridge, 420, 4, 980, {3, 0, 1, 5, 2, 6}}),
    testing::CaseName{});

// degrees is what the draws give before the rule acts, so the test can see both the change to the
// last chord and that the others are left alone.
struct LastChordCase {
    const char* name;
    SectionKind kind;
    Draws countAndDegrees;     ///< the count draw and one degree draw per chord
    std::vector<int> degrees;  ///< the degrees those draw, before the rule
    DrawResults lastDegree;    ///< the last chord's degree by the rule's draw
};

class LastChordRuleTest : public ::testing::TestWithParam<LastChordCase> {};

TEST_P(LastChordRuleTest, RuleDrawSetsTheLastDegree) {
    const LastChordCase& c = GetParam();
    for (const auto& [draw, last] : c.lastDegree) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        // The script is exact: the count and degrees, the rule's draw, then one length draw per
        // chord. No pattern-blocks draw is listed because the run has one block.
        ScriptedSource random(Script({c.countAndDegrees, {draw}, Zeros(c.degrees.size())}));
        const ChordPattern pattern = DrawChordPattern(c.kind, 1, random);
        std::vector<int> expected = c.degrees;
        // Only the last degree is replaced in the expectation, so a rule that also touched an
        // earlier chord would fail.
        expected.back() = last;
        std::vector<int> degrees;
        for (const ChordEntry& chord : pattern.chords) degrees.push_back(chord.degree);
        EXPECT_EQ(degrees, expected);
        EXPECT_EQ(random.Left(), 0u);
    }
}

// In the Chorus case the degree draws 0, 0, 300 give 0, 3, 4. A rule draw of 799 turns the last
// into the second chord's 3, so two equal chords end the pattern, and 800 keeps the 4. The Outro
// ignores the second chord: draws below 500 end on degree 0, from 500 on 3, from 700 on 4, and
// from 900 the drawn degree stays.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LastChordRuleTest,
    ::testing::Values(
        // Below 800 the last chord takes the second chord's degree.
        LastChordCase{"IntroCopiesTheSecondBelow800",
                      K::Intro,
                      {0, 0, 0, 300, 600},
                      {0, 3, 4, 1},
                      {{0, 3}, {799, 3}, {800, 1}, {999, 1}}},
        LastChordCase{"VerseCopiesTheSecondBelow800",
                      K::Verse,
                      {0, 0, 0, 300, 900},
                      {0, 5, 3, 1},
                      {{799, 5}, {800, 1}}},
        LastChordCase{"ChorusCopiesTheSecondBelow800", K::Chorus, {0, 0, 0, 300}, {0, 3, 4}, {{799, 3}, {800, 4}}},
        LastChordCase{"BridgeCopiesTheSecondBelow800", K::Bridge, {0, 630, 0, 600}, {1, 3, 5}, {{799, 3}, {800, 5}}},
        LastChordCase{"PreChorusCopiesTheSecondBelow800",
                      K::PreChorus,
                      {900, 0, 0, 300, 600},
                      {2, 1, 5, 0},
                      {{0, 1}, {799, 1}, {800, 0}, {999, 0}}},
        // Of three chords the one before the last is the second: the last stays.
        LastChordCase{"PreChorusThreeChordsKeepTheirLast",
                      K::PreChorus,
                      {500, 0, 0, 0},
                      {2, 1, 3},
                      {{0, 3}, {799, 3}, {800, 3}}},
        LastChordCase{"VerseOneChordKeepsItsDegree", K::Verse, {950, 420}, {2}, {{0, 2}, {799, 2}}},
        // The Outro ends on the tonic, the subdominant or the dominant below 900.
        LastChordCase{"OutroEndsOnTonicSubdominantOrDominant",
                      K::Outro,
                      {0, 630, 900, 900},
                      {1, 2, 1},
                      {{0, 0}, {499, 0}, {500, 3}, {699, 3}, {700, 4}, {899, 4}, {900, 1}, {999, 1}}},
        LastChordCase{"OutroOneChord",
                      K::Outro,
                      {950, 210},
                      {5},
                      {{499, 0}, {500, 3}, {699, 3}, {700, 4}, {899, 4}, {900, 5}}}),
    testing::CaseName{});

// countDraws holds one number for a run of one block and two for an even run; chords is the total
// over the whole pattern, not per block. One ladder per kind and number of chords is tested.
struct LadderCase {
    const char* name;
    SectionKind kind;
    int blocks;
    Draws countDraws;  ///< chords per block, and pattern blocks for an even run
    int chords;
    DrawResults firstLength;  ///< the first chord's length by its length draw
};

// Looks at the first chord alone because its length cannot be cut in these cases: even 24 of three
// chords' 32 sixteenths leaves enough for the two after it. What happens to lengths that do not
// fit is tested with DrawChordPatternTest.
class LengthLadderTest : public ::testing::TestWithParam<LadderCase> {};

TEST_P(LengthLadderTest, FirstLengthDrawPicksTheRung) {
    const LadderCase& c = GetParam();
    const auto chords = static_cast<std::size_t>(c.chords);
    for (const auto& [draw, length] : c.firstLength) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        // Degrees and the rule, then the first length, then the others.
        ScriptedSource random(Script({c.countDraws, Zeros(chords + 1), {draw}, Zeros(chords - 1)}));
        const ChordPattern pattern = DrawChordPattern(c.kind, c.blocks, random);
        ASSERT_EQ(pattern.chords.size(), chords);
        EXPECT_EQ(pattern.chords[0].lengthSixteenths, length);
        // Whatever the first length is, the later chords must make up the rest of the pattern: one
        // block adds up to 32 and two to 64.
        EXPECT_EQ(TotalLength(pattern.chords), kSixteenthsPerBlock * pattern.patternBlocks);
        EXPECT_EQ(random.Left(), 0u);
    }
}

// Four and six chords in a two-block pattern take twice the ladder's
// lengths; eight and twelve take them as they are.
INSTANTIATE_TEST_SUITE_P(
    Ladders, LengthLadderTest,
    ::testing::Values(
        LadderCase{"IntroTwoChords",
                   K::Intro,
                   1,
                   {600},
                   2,
                   {{0, 16}, {479, 16}, {480, 8}, {959, 8}, {960, 4}, {999, 4}}},
        LadderCase{"ChorusTwoChordsOverTwoBlocks",
                   K::Chorus,
                   2,
                   {980, 750},
                   2,
                   {{479, 16}, {480, 8}, {959, 8}, {960, 4}}},
        LadderCase{"ChorusThreeChords",
                   K::Chorus,
                   1,
                   {0},
                   3,
                   {{0, 8}, {629, 8}, {630, 16}, {939, 16}, {940, 24}, {969, 24}, {970, 4}, {999, 4}}},
        LadderCase{"BridgeFourChords",
                   K::Bridge,
                   1,
                   {800},
                   4,
                   {{0, 8}, {749, 8}, {750, 4}, {799, 4}, {800, 12}, {899, 12}, {900, 16}, {999, 16}}},
        LadderCase{"IntroFourChordsOverTwoBlocks",
                   K::Intro,
                   2,
                   {600, 750},
                   4,
                   {{0, 16}, {749, 16}, {750, 8}, {799, 8}, {800, 24}, {899, 24}, {900, 32}, {999, 32}}},
        LadderCase{"IntroSixChords",
                   K::Intro,
                   1,
                   {980},
                   6,
                   {{0, 4}, {499, 4}, {500, 8}, {899, 8}, {900, 12}, {969, 12}, {970, 2}, {999, 2}}},
        LadderCase{"ChorusSixChordsOverTwoBlocks",
                   K::Chorus,
                   2,
                   {0, 750},
                   6,
                   {{499, 8}, {500, 16}, {899, 16}, {900, 24}, {969, 24}, {970, 4}}},
        LadderCase{"ChorusEightChords",
                   K::Chorus,
                   2,
                   {500, 750},
                   8,
                   {{0, 8}, {599, 8}, {600, 4}, {799, 4}, {800, 12}, {899, 12}, {900, 16}, {999, 16}}},
        LadderCase{"ChorusTwelveChords",
                   K::Chorus,
                   2,
                   {950, 750},
                   12,
                   {{0, 4}, {599, 4}, {600, 8}, {899, 8}, {900, 12}, {969, 12}, {970, 2}, {999, 2}}},
        LadderCase{"VerseTwoChords", K::Verse, 1, {750}, 2, {{479, 16}, {480, 8}, {959, 8}, {960, 4}}},
        LadderCase{"VerseThreeChords",
                   K::Verse,
                   1,
                   {500},
                   3,
                   {{629, 8}, {630, 16}, {939, 16}, {940, 24}, {969, 24}, {970, 4}}},
        LadderCase{"VerseFourChords",
                   K::Verse,
                   1,
                   {0},
                   4,
                   {{0, 8}, {599, 8}, {600, 4}, {749, 4}, {750, 12}, {899, 12}, {900, 16}, {999, 16}}},
        LadderCase{"VerseSixChords",
                   K::Verse,
                   1,
                   {900},
                   6,
                   {{499, 4}, {500, 8}, {899, 8}, {900, 12}, {969, 12}, {970, 2}}},
        LadderCase{"VerseEightChords",
                   K::Verse,
                   2,
                   {0, 600},
                   8,
                   {{599, 8}, {600, 4}, {799, 4}, {800, 12}, {899, 12}, {900, 16}}},
        LadderCase{"VerseTwelveChords",
                   K::Verse,
                   2,
                   {900, 600},
                   12,
                   {{599, 4}, {600, 8}, {899, 8}, {900, 12}, {969, 12}, {970, 2}}},
        LadderCase{"PreChorusTwoChords", K::PreChorus, 1, {0}, 2, {{479, 16}, {480, 8}, {959, 8}, {960, 4}}},
        LadderCase{
            "PreChorusThreeChords",
            K::PreChorus,
            1,
            {500},
            3,
            {{0, 8}, {529, 8}, {530, 12}, {629, 12}, {630, 16}, {939, 16}, {940, 24}, {969, 24}, {970, 4}, {999, 4}}},
        LadderCase{"PreChorusFourChords",
                   K::PreChorus,
                   1,
                   {900},
                   4,
                   {{599, 8}, {600, 4}, {749, 4}, {750, 12}, {899, 12}, {900, 16}}},
        LadderCase{"PreChorusFourChordsOverTwoBlocks",
                   K::PreChorus,
                   2,
                   {0, 900},
                   4,
                   {{599, 16}, {600, 8}, {749, 8}, {750, 24}, {899, 24}, {900, 32}}},
        LadderCase{"PreChorusSixChords",
                   K::PreChorus,
                   1,
                   {950},
                   6,
                   {{499, 4}, {500, 8}, {899, 8}, {900, 12}, {969, 12}, {970, 2}}},
        LadderCase{"PreChorusEightChords",
                   K::PreChorus,
                   2,
                   {900, 900},
                   8,
                   {{599, 8}, {600, 4}, {799, 4}, {800, 12}, {899, 12}, {900, 16}}},
        LadderCase{"OutroTwoChords",
                   K::Outro,
                   1,
                   {500},
                   2,
                   {{0, 12}, {479, 12}, {480, 8}, {959, 8}, {960, 4}, {999, 4}}},
        LadderCase{"OutroThreeChords",
                   K::Outro,
                   1,
                   {0},
                   3,
                   {{0, 8}, {629, 8}, {630, 4}, {939, 4}, {940, 12}, {969, 12}, {970, 16}, {999, 16}}},
        LadderCase{"OutroFourChords",
                   K::Outro,
                   1,
                   {750},
                   4,
                   {{0, 4}, {599, 4}, {600, 8}, {749, 8}, {750, 12}, {899, 12}, {900, 16}, {999, 16}}},
        LadderCase{"OutroFourChordsOverTwoBlocks",
                   K::Outro,
                   2,
                   {500, 51},
                   4,
                   {{599, 8}, {600, 16}, {749, 16}, {750, 24}, {899, 24}, {900, 32}}},
        LadderCase{"OutroSixChords",
                   K::Outro,
                   1,
                   {900},
                   6,
                   {{499, 4}, {500, 8}, {899, 8}, {900, 12}, {969, 12}, {970, 2}}},
        LadderCase{"OutroSixChordsOverTwoBlocks",
                   K::Outro,
                   2,
                   {0, 51},
                   6,
                   {{499, 8}, {500, 16}, {899, 16}, {900, 24}, {969, 24}, {970, 4}}},
        LadderCase{"OutroEightChords",
                   K::Outro,
                   2,
                   {750, 51},
                   8,
                   {{0, 8}, {499, 8}, {500, 4}, {799, 4}, {800, 12}, {899, 12}, {900, 16}, {999, 16}}},
        LadderCase{"OutroTwelveChords",
                   K::Outro,
                   2,
                   {900, 51},
                   12,
                   {{599, 4}, {600, 8}, {899, 8}, {900, 12}, {969, 12}, {970, 2}}}),
    testing::CaseName{});

// The keep file in hex and the length of the run that wants to use it. The run belongs to the case
// because the same bytes can fit one run and not another.
struct KeptCase {
    const char* name;
    std::string bytes;
    int blocks;
    bool usable;
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name << ": \"" << c.bytes << "\" for " << c.blocks; }

class ReadKeptPatternTest : public ::testing::TestWithParam<KeptCase> {};

// Only asks whether the pattern is accepted; that the values are read correctly is left to the
// round trip test below.
TEST_P(ReadKeptPatternTest, UsableOnlyWhenItFitsTheRun) {
    const KeptCase& c = GetParam();
    EXPECT_EQ(ReadKeptPattern(Hex(c.bytes), c.blocks).has_value(), c.usable);
}

// Most refused rows break a single rule and satisfy the others. Length65 holds 65 + 30 + 1 = 96
// sixteenths, exactly its three blocks, so the limit of 64 per chord must refuse it; LengthZero
// adds up to 32 and fails only for its 0. The bytes 01 02 00 10 04 30 hold 16 + 48 = 64 and serve
// a run of 4 blocks but not of 3. Degree 7 is accepted though drawing gives only 0 to 6.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadKeptPatternTest,
    ::testing::Values(KeptCase{"ChorusExample", "04 01 00 08 04 04 03 0C 05 08", 3, true},
                      KeptCase{"BytesAfterThePatternIgnored", "04 01 00 08 04 04 03 0C 05 08 FF FF 99", 1, true},
                      KeptCase{"OctaveTonicStored", "01 01 07 20", 1, true},
                      KeptCase{"TwoBlockPatternEvenRun", "01 02 00 10 04 30", 4, true}, KeptCase{"Empty", "", 1, false},
                      KeptCase{"OnlyOneByte", "04", 1, false}, KeptCase{"ChordsPerBlockZero", "00 01 00 20", 1, false},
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
    testing::CaseName{});

// Writing and reading must agree, or a pattern drawn in one song would be refused or changed in
// the next.
TEST(ReadKeptPatternTest, ReadsBackWhatKeptPatternBytesWrites) {
    ChordPattern pattern{4, 2, Chords({{5, 16}, {3, 16}, {5, 16}, {4, 4}, {6, 4}, {1, 4}, {2, 3}, {4, 1}})};
    const Bytes bytes = KeptPatternBytes(pattern);
    // Two header bytes and two for each of the 8 chords.
    EXPECT_EQ(bytes.size(), 18u);
    EXPECT_EQ(ReadKeptPattern(bytes, 2), pattern);
}

// A keep file that cannot be used counts as absent: a new pattern is drawn and takes its place,
// and the song goes on without an error.
TEST(GenerateChordsTest, UnusableKeepFileIsReplacedByANewPattern) {
    KeptFiles keepFiles;
    keepFiles[K::Verse].bytes = Hex("02 00 00 10 04 10");  // PatternBlocks 0
    ScriptedSource random({950, 420, 0, 0});               // one chord, degree 2
    const std::vector<SectionKind> kinds(1, K::Verse);
    const ChordTimeline timeline = GenerateChords(kinds, 1, random, keepFiles);
    // A single chord fills the whole block whatever its length draw was, and the rule's draw of 0
    // leaves it alone because there is no second chord to copy.
    EXPECT_EQ(timeline.entries, Chords({{2, 32}}));
    EXPECT_EQ(keepFiles[K::Verse].bytes, Hex("01 01 02 20"));
    // Marks the file as changed, in contrast to a replay, which leaves this false.
    EXPECT_TRUE(keepFiles[K::Verse].written);
}

// The kept bytes are sound, but their pattern covers two blocks and 3 is not a multiple of 2. The
// one-block pattern drawn instead replaces them for good, so later even runs of the kind would
// meet it too.
TEST(GenerateChordsTest, KeptTwoBlockPatternReplacedForAnOddRun) {
    KeptFiles keepFiles;
    keepFiles[K::Chorus].bytes = Hex("01 02 00 10 04 30");
    ScriptedSource random({980, 0, 0, 0});  // one chord per block, degree 0; no pattern-blocks draw
    const std::vector<SectionKind> kinds(3, K::Chorus);
    const ChordTimeline timeline = GenerateChords(kinds, 1, random, keepFiles);
    EXPECT_EQ(timeline.entries, Chords({{0, 32}, {0, 32}, {0, 32}}));
    EXPECT_EQ(keepFiles[K::Chorus].bytes, Hex("01 01 00 20"));
    EXPECT_TRUE(keepFiles[K::Chorus].written);
    // Four draws are enough for one chord: count, degree, rule and length. A fifth for the pattern
    // blocks would have thrown.
    EXPECT_EQ(random.Left(), 0u);
}

// A pattern with the wrong sum would push every later chord of the song off its section, so it is
// refused outright instead of being cut to fit.
TEST(GenerateChordsTest, KeptPatternWhoseLengthsDoNotFillItsBlocksIsRedrawn) {
    KeptFiles keepFiles;
    keepFiles[K::Bridge].bytes = Hex("01 01 00 28");  // one chord of 40 in a 32 block
    ScriptedSource random({980, 0, 0, 0});
    const std::vector<SectionKind> kinds(1, K::Bridge);
    const ChordTimeline timeline = GenerateChords(kinds, 1, random, keepFiles);
    EXPECT_EQ(timeline.entries, Chords({{0, 32}}));
    EXPECT_EQ(keepFiles[K::Bridge].bytes, Hex("01 01 00 20"));
    EXPECT_TRUE(keepFiles[K::Bridge].written);
}

// The keep files are updated while the song is being made, run by run in order. That is how the
// second Verse finds the pattern of the first within one call.
TEST(GenerateChordsTest, ALaterRunOfTheSongReplaysWhatAnEarlierOneKept) {
    // Verse, Chorus, Verse: the second Verse replays the pattern the first drew.
    KeptFiles keepFiles;
    // Draws for two patterns only: if the last Verse drew again, the script would run out and
    // throw.
    ScriptedSource random({950, 420, 0, 0,  // Verse: one chord of degree 2
                           980, 0, 0, 0});  // Chorus: one chord of degree 0
    const std::vector<SectionKind> kinds = {K::Verse, K::Chorus, K::Verse};
    const ChordTimeline timeline = GenerateChords(kinds, 3, random, keepFiles);
    EXPECT_EQ(timeline.entries, Chords({{2, 32}, {0, 32}, {2, 32}}));
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_EQ(keepFiles[K::Verse].bytes, Hex("01 01 02 20"));
    EXPECT_EQ(keepFiles[K::Chorus].bytes, Hex("01 01 00 20"));
}

// Neighbouring sections of the default arrangement differ in kind and none is empty, so its 14
// sections give 14 runs that match them one to one. The cases below show where that no longer
// holds.
TEST(SectionRunsTest, DefaultArrangementGivesFourteenRuns) {
    SectionTable table;
    BlockPlan plan;
    ExpandArrangement(DefaultArrangement(), table, plan);
    const std::vector<SectionKind> expectedKinds = {K::Intro,     K::Intro,     K::Verse,  K::Verse,  K::Verse,
                                                    K::Verse,     K::PreChorus, K::Verse,  K::Verse,  K::Verse,
                                                    K::Verse,     K::PreChorus, K::Chorus, K::Chorus, K::Chorus,
                                                    K::Chorus,    K::Verse,     K::Verse,  K::Verse,  K::Verse,
                                                    K::PreChorus, K::Chorus,    K::Chorus, K::Chorus, K::Chorus,
                                                    K::PreChorus, K::Bridge,    K::Bridge, K::Bridge, K::Bridge,
                                                    K::PreChorus, K::Chorus,    K::Chorus, K::Chorus, K::Chorus,
                                                    K::Chorus,    K::Chorus,    K::Outro};
    // The expansion is checked first, and the test stops if it is wrong, so a failure further down
    // points to SectionRuns and not to the plan it was given.
    ASSERT_EQ(plan.kinds, expectedKinds);
    ASSERT_EQ(table.sectionCount, 14);

    const auto runs = SectionRuns(plan.kinds, table.sectionCount);
    ASSERT_EQ(runs.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(runs[static_cast<std::size_t>(i)].kind, table.sections[static_cast<std::size_t>(i)].kind) << i;
        EXPECT_EQ(runs[static_cast<std::size_t>(i)].blocks, table.sections[static_cast<std::size_t>(i)].blocks) << i;
    }
}

// sectionCount is given apart from the kinds because empty or neighbouring rows can make it larger
// than the number of runs.
struct RunsCase {
    const char* name;
    std::vector<SectionKind> kinds;
    int sectionCount;
    std::vector<std::pair<SectionKind, int>> runs;
};

class SectionRunsTableTest : public ::testing::TestWithParam<RunsCase> {};

TEST_P(SectionRunsTableTest, CutsBlocksIntoRuns) {
    const RunsCase& c = GetParam();
    // Copied into pairs so that the runs can be compared with the expected list in one step and
    // printed when they differ.
    std::vector<std::pair<SectionKind, int>> runs;
    for (const SectionRun& run : SectionRuns(c.kinds, c.sectionCount)) runs.emplace_back(run.kind, run.blocks);
    EXPECT_EQ(runs, c.runs);
}

// The section count is an upper limit on the runs, not a number to reach: three rows with one of
// them empty give two runs, while three kinds with a count of 2 stop after the second run. The
// blocks after that belong to no run.
INSTANTIATE_TEST_SUITE_P(
    Walks, SectionRunsTableTest,
    ::testing::Values(
        // Two Verse rows of four blocks: one run of eight.
        RunsCase{"NeighbouringRowsOfOneKind", std::vector<SectionKind>(8, K::Verse), 2, {{K::Verse, 8}}},
        // A Verse row of 0 blocks between Intro and Chorus adds no run.
        RunsCase{"EmptyRowAddsNoRun", {K::Intro, K::Chorus, K::Chorus}, 3, {{K::Intro, 1}, {K::Chorus, 2}}},
        RunsCase{"SectionCountBoundsTheWalk", {K::Intro, K::Verse, K::Chorus}, 2, {{K::Intro, 1}, {K::Verse, 1}}},
        RunsCase{"NoBlocks", {}, 3, {}}, RunsCase{"NoSections", {K::Intro}, 0, {}}),
    testing::CaseName{});

// The section count is 3 although there are no blocks, so it is the empty block list that must end
// the walk. A draw for a run that does not exist would throw on the empty script.
TEST(GenerateChordsTest, NoBlocksTouchesNoKeepFile) {
    ScriptedSource random({});
    KeptFiles keepFiles;
    const ChordTimeline timeline = GenerateChords({}, 3, random, keepFiles);
    EXPECT_TRUE(timeline.entries.empty());
    for (const SectionKind kind : kSectionKinds) {
        EXPECT_TRUE(keepFiles[kind].bytes.empty()) << KindItemText(kind);
        EXPECT_FALSE(keepFiles[kind].written) << KindItemText(kind);
    }
}

// Compares whole songs with a second, simpler walk over the same runs. It holds for the default
// arrangement because each kind's runs there can all be filled by the pattern of its first run.
TEST(GenerateChordsTest, DefaultArrangementReplaysVersePreChorusAndChorus) {
    SectionTable table;
    BlockPlan plan;
    ExpandArrangement(DefaultArrangement(), table, plan);
    const auto runs = SectionRuns(plan.kinds, table.sectionCount);

    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // New for every seed, so no pattern from an earlier seed can be replayed and the first run
        // of each kind has to draw.
        KeptFiles keepFiles;
        CountingSource random(seed);
        const ChordTimeline timeline = GenerateChords(plan.kinds, table.sectionCount, random, keepFiles);

        // The same walk by hand: the first run of a kind draws its pattern from
        // the same sequence of draws, and every later run of the kind replays it.
        CountingSource reference(seed);
        std::array<std::optional<ChordPattern>, kSectionKindCount> firstOfKind;
        std::vector<ChordEntry> expected;
        for (const SectionRun& run : runs) {
            std::optional<ChordPattern>& first = firstOfKind[static_cast<std::size_t>(KindIndex(run.kind))];
            // Drawn with the length of the kind's first run, since that decides whether a
            // pattern-blocks draw is taken.
            if (!first) first = DrawChordPattern(run.kind, run.blocks, reference);
            // The condition under which a later run may replay. Verse runs have 4 blocks and
            // Chorus runs 4, 4 and 6, so a two-block pattern fits them all; PreChorus runs have 1
            // block and so get a one-block pattern. Otherwise GenerateChords would draw again and
            // this walk would be wrong.
            ASSERT_EQ(run.blocks % first->patternBlocks, 0) << "seed " << seed << ", " << KindItemText(run.kind);
            const std::vector<ChordEntry> runChords = Repeat(first->chords, run.blocks / first->patternBlocks);
            ASSERT_EQ(TotalLength(runChords), run.blocks * kSixteenthsPerBlock);
            expected.insert(expected.end(), runChords.begin(), runChords.end());
        }
        EXPECT_EQ(timeline.entries, expected) << "seed " << seed;
        // Equal chords alone could not show this: a run might take draws and then throw the result
        // away.
        EXPECT_EQ(random.Count(), reference.Count()) << "seed " << seed << ": replayed runs draw nothing";
        for (const SectionKind kind : kSectionKinds) {
            const auto& first = firstOfKind[static_cast<std::size_t>(KindIndex(kind))];
            // Every kind occurs in the default arrangement, so each keep file must have been
            // filled from the kind's first run.
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(keepFiles[kind].bytes, KeptPatternBytes(*first)) << "seed " << seed << ", " << KindItemText(kind);
            EXPECT_TRUE(keepFiles[kind].written);
        }
    }
}

// Checks the rules that hold whatever is drawn. The kind and the run length, 1 to 5 blocks, both
// change with the seed, so odd and even runs of different kinds come up, and a failure can be
// repeated from its seed.
TEST(ChordPatternPropertyTest, DrawnPatternsKeepTheirInvariants) {
    // The chords per block are 1, 2, 3, 4 or 6, and a two-block pattern doubles them, which adds 8
    // and 12 to the possible totals.
    const std::set<int> chordCounts = {1, 2, 3, 4, 6, 8, 12};
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        MersenneSource random(seed);
        const SectionKind kind = kSectionKinds[seed % kSectionKindCount];
        const int blocks = 1 + static_cast<int>(seed % 5);
        const ChordPattern pattern = DrawChordPattern(kind, blocks, random);
        const int c = static_cast<int>(pattern.chords.size());
        ASSERT_EQ(c, pattern.chordsPerBlock * pattern.patternBlocks);
        ASSERT_TRUE(chordCounts.contains(c)) << c;
        // A pattern must fit its own run a whole number of times, so two blocks may come up only
        // when the run is even.
        ASSERT_EQ(blocks % pattern.patternBlocks, 0);
        int total = 0;
        for (int k = 0; k < c; ++k) {
            const ChordEntry& chord = pattern.chords[static_cast<std::size_t>(k)];
            ASSERT_GE(chord.degree, 0);
            ASSERT_LE(chord.degree, 6);
            ASSERT_GE(chord.lengthSixteenths, 1);
            // The longest chord is the last of two over two blocks: the shortest length the first
            // can draw is 4, which leaves 60 of 64.
            ASSERT_LE(chord.lengthSixteenths, 60);
            // Skips the first chord, which has no predecessor, and the last, which the last-chord
            // rule may make equal to the one before it. Between them the next-degree rows rule out
            // a repeat.
            if (k >= 1 && k <= c - 2) {
                ASSERT_NE(chord.degree, pattern.chords[static_cast<std::size_t>(k - 1)].degree);
            }
            total += chord.lengthSixteenths;
        }
        // The last chord takes what is left, so the sum must be exact and not merely close.
        ASSERT_EQ(total, kSixteenthsPerBlock * pattern.patternBlocks) << "seed " << seed;
    }
}

// Uses made-up arrangements instead of the default one, so kinds meet in any order, neighbouring
// rows can merge, rows can be empty, and kept two-block patterns can meet odd runs.
TEST(GenerateChordsPropertyTest, EveryRunCoversItsBlocks) {
    KeptFiles keepFiles;  // shared, so later songs meet the patterns kept by earlier ones
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // A source of its own for the arrangement, so that building it takes nothing from the
        // draws the chords are made with.
        MersenneSource shape(seed * 7919u);
        std::vector<SectionKind> kinds;
        const int rows = 1 + shape.Draw(26);
        for (int r = 0; r < rows; ++r) {
            const SectionKind kind = kSectionKinds[static_cast<std::size_t>(shape.Draw(kSectionKindCount))];
            // A row has 0 to 8 blocks. With 0 it adds nothing to the list but still counts as a
            // row.
            kinds.insert(kinds.end(), static_cast<std::size_t>(shape.Draw(9)), kind);
        }
        MersenneSource random(seed);
        // rows can serve as the section count because empty rows and merged neighbours only lower
        // the number of runs, so the limit cannot cut blocks off the end.
        const ChordTimeline timeline = GenerateChords(kinds, rows, random, keepFiles);
        const std::vector<ChordEntry>& chords = timeline.entries;

        // Runs on through all the runs of the song: each takes up the chords where the one before
        // stopped.
        std::size_t next = 0;
        for (const SectionRun& run : SectionRuns(kinds, rows)) {
            int covered = 0;
            // Stops when the run is covered or the chords are used up. The second condition keeps
            // the index in range and leaves a short list to be caught by the check after the loop.
            while (covered < run.blocks * kSixteenthsPerBlock && next < chords.size()) {
                const ChordEntry& chord = chords[next++];
                ASSERT_GE(chord.degree, 0);
                // These are the limits a keep file is held to, degree 7 and length 64, and so a
                // little wider than those of a newly drawn pattern.
                ASSERT_LE(chord.degree, 7);
                ASSERT_GE(chord.lengthSixteenths, 1);
                ASSERT_LE(chord.lengthSixteenths, 64);
                covered += chord.lengthSixteenths;
            }
            // Equality also catches a chord that runs past the end of its run: covered would then
            // be larger than the run, and the next run would start late.
            ASSERT_EQ(covered, run.blocks * kSixteenthsPerBlock) << "seed " << seed;
        }
        // No chords may be left after the last run, which the sums per run alone would not reveal.
        ASSERT_EQ(next, chords.size());
        ASSERT_EQ(TotalLength(chords), kSixteenthsPerBlock * static_cast<int>(kinds.size())) << "seed " << seed;
    }
}

}  // namespace
}  // namespace vorella
