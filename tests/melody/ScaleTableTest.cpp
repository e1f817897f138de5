/*
 * Checks how a key, a mode and a vocal range become a scale of rising semitone numbers and the
 * part of it that a voice covers. BuildScaleTable fills both tables in one call. The range table
 * keeps its n notes at positions 1 to n between two guards: n + 1 in front and a copy of the top
 * note behind. Listed cases pin exact notes, and a sweep over the inputs checks counts, order and
 * limits against the range bounds.
 */
#include "melody/ScaleTable.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vorella {
namespace {

// Keys count semitones up from A, so 3 is C and 11 is G sharp. Ranges 0 to 3 run from the highest
// voice down to the lowest.
struct ScaleCase {
    const char* name;
    int key;
    ScaleMode mode;
    int vocalRange;
    std::vector<int> firstTwelve;  ///< scale entries 0 .. 11; empty when the case does not list them
    std::vector<int> rangeNotes;
};

class BuildScaleTableTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(BuildScaleTableTest, ScaleAndRangeWithGuards) {
    const ScaleCase& c = GetParam();
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(c.key, c.mode, c.vocalRange, scale, range);

    if (!c.firstTwelve.empty()) {
        EXPECT_EQ(std::vector<int>(scale.notes.begin(), scale.notes.begin() + 12), c.firstTwelve);
    }
    EXPECT_EQ(scale.notes[0], c.key + 9);
    // Seven entries make an octave, so the entry seven places on lies 12 semitones higher. Writing
    // p + 7 < size avoids size - 7, which would wrap around for a table shorter than seven.
    for (std::size_t p = 0; p + 7 < scale.notes.size(); ++p) ASSERT_EQ(scale.notes[p + 7], scale.notes[p] + 12) << p;

    const int n = static_cast<int>(c.rangeNotes.size());
    // This has to be an ASSERT: the checks below index up to n + 1 and must not run on a table of
    // another length.
    ASSERT_EQ(range.NoteCount(), n);
    EXPECT_EQ(range.positions[0], n + 1);
    EXPECT_EQ(std::vector<int>(range.positions.begin() + 1, range.positions.begin() + 1 + n), c.rangeNotes);
    // In GSharpMajorAlto this guard is 73, the highest scale note within the range, and not the
    // range limit 74.
    EXPECT_EQ(range.positions[static_cast<std::size_t>(n + 1)], c.rangeNotes.back());
}

// Harmonic minor raises the seventh step: for A, entry 6 is 20 where natural minor has 19.
INSTANTIATE_TEST_SUITE_P(
    KeysModesRanges, BuildScaleTableTest,
    ::testing::Values(
        ScaleCase{"CMajorTenor",
                  3,
                  ScaleMode::Major,
                  2,
                  {12, 14, 16, 17, 19, 21, 23, 24, 26, 28, 29, 31},
                  {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67}},
        ScaleCase{"ANaturalMinorSoprano",
                  0,
                  ScaleMode::NaturalMinor,
                  0,
                  {9, 11, 12, 14, 16, 17, 19, 21, 23, 24, 26, 28},
                  {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81}},
        ScaleCase{"AHarmonicMinorBass",
                  0,
                  ScaleMode::HarmonicMinor,
                  3,
                  {9, 11, 12, 14, 16, 17, 20, 21, 23, 24, 26, 28},
                  {40, 41, 44, 45, 47, 48, 50, 52, 53, 56, 57, 59, 60}},
        ScaleCase{"GSharpMajorAlto", 11, ScaleMode::Major, 1, {}, {55, 56, 58, 60, 61, 63, 65, 67, 68, 70, 72, 73}}),
    testing::CaseName{});

TEST(BuildScaleTableTest, EveryKeyModeAndRangeLeavesElevenToFourteenNotes) {
    for (int key = 0; key < 12; ++key)
        for (const ScaleMode mode : {ScaleMode::Major, ScaleMode::NaturalMinor, ScaleMode::HarmonicMinor})
            for (int vocalRange = 0; vocalRange < 4; ++vocalRange) {
                ScaleTable scale;
                RangeTable range;
                BuildScaleTable(key, mode, vocalRange, scale, range);
                const int n = range.NoteCount();
                ASSERT_GE(n, 11);
                ASSERT_LE(n, 14);
                for (int p = 1; p <= n; ++p) {
                    const int note = range.positions[static_cast<std::size_t>(p)];
                    ASSERT_GE(note, VocalRangeLowest(vocalRange));
                    ASSERT_LE(note, VocalRangeHighest(vocalRange));
                    // Position 0 is a guard and not a note, so the rising order is checked from
                    // the second note on.
                    if (p > 1) {
                        ASSERT_LT(range.positions[static_cast<std::size_t>(p - 1)], note);
                    }
                }
                // More than an octave: every pitch class of the scale is inside.
                ASSERT_GT(range.positions[static_cast<std::size_t>(n)] - range.positions[1], 12);
            }
}

// The first run needs 15 entries for its 13 notes, the second 14 for its 12. Overwriting without
// shortening would leave an old entry at the end, which the size check catches.
TEST(BuildScaleTableTest, ASecondRunHoldsOnlyItsOwnRange) {
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(0, ScaleMode::NaturalMinor, 0, scale, range);
    BuildScaleTable(3, ScaleMode::Major, 2, scale, range);
    EXPECT_EQ(range.NoteCount(), 12);
    EXPECT_EQ(range.positions.size(), 14u);
    EXPECT_EQ(range.positions[0], 13);
    EXPECT_EQ(range.positions[13], 67);
}

// Key -1 acts as 3, and the ranges -1 and 7 act as 2, so values outside the table fall back and
// are not clamped to the nearest one.
TEST(BuildScaleTableTest, NothingChosenMeansCAndTenor) {
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(-1, ScaleMode::Major, -1, scale, range);
    EXPECT_EQ(scale.notes[0], 12);
    EXPECT_EQ(range.positions[1], 48);
    EXPECT_EQ(VocalRangeLowest(-1), 48);
    EXPECT_EQ(VocalRangeHighest(7), 67);
}

// Both bounds belong to the range: C major Tenor uses 48 and 67 themselves. The spans are 19 to 21
// semitones, wide enough for the octave that the sweep demands.
TEST(VocalRangeTest, Bounds) {
    EXPECT_EQ(VocalRangeLowest(0), 60);
    EXPECT_EQ(VocalRangeHighest(0), 81);
    EXPECT_EQ(VocalRangeLowest(1), 55);
    EXPECT_EQ(VocalRangeHighest(1), 74);
    EXPECT_EQ(VocalRangeLowest(2), 48);
    EXPECT_EQ(VocalRangeHighest(2), 67);
    EXPECT_EQ(VocalRangeLowest(3), 40);
    EXPECT_EQ(VocalRangeHighest(3), 60);
}

}  // namespace
}  // namespace vorella
