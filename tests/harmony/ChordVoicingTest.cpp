/*
 * Pins the bytes one chord becomes and checks that longer streams are those units laid end to end.
 * Two tests compare whole units from ChordUnit with hex, and a table of cases then compares just
 * the nine notes. The WriteChord and ChordScratchBytes tests take ChordUnit's own output as the
 * expected value, so they prove order and appending, while the notes themselves rest on the
 * earlier tests. No state is shared between tests.
 */
#include "harmony/ChordVoicing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/Hex.h"

namespace vorella {
namespace {

using testing::Hex;

/// The nine notes of a unit, in voicing order, read back from its note-on half.
std::vector<int> UnitNotes(const Bytes& unit) {
    std::vector<int> notes;
    // The note-on half is nine groups that start with the note, three bytes apart, so the last
    // read is byte 24. There is no length check here; the caller asserts the size first.
    for (std::size_t i = 0; i < 9; ++i) notes.push_back(unit[i * 3]);
    return notes;
}

TEST(ChordUnitTest, CMajorTonicForOneBlock) {
    // The two bytes BC 00 between the halves are a MIDI variable-length time: 0x3C * 128 = 7680
    // ticks for a length of 32, so 240 ticks per unit of length.
    EXPECT_EQ(ChordUnit(0, 32, 3, ScaleMode::Major),
              Hex("3C 54 00 40 54 00 43 54 00 30 54 00 34 54 00 37 54 00 24 54 00 28 54 00 2B 54 BC 00 "
                  "3C 00 00 40 00 00 43 00 00 30 00 00 34 00 00 37 00 00 24 00 00 28 00 00 2B 00 00"));
}

TEST(ChordUnitTest, AHarmonicMinorDominantForHalfABlock) {
    // Degrees count from 0, so 4 is the dominant. Its third is 0x44 (68), the raised seventh of
    // the harmonic scale. Half the length gives 9E 00, which is 30 * 128 = 3840 ticks.
    EXPECT_EQ(ChordUnit(4, 16, 0, ScaleMode::HarmonicMinor),
              Hex("40 54 00 44 54 00 47 54 00 34 54 00 38 54 00 3B 54 00 28 54 00 2C 54 00 2F 54 9E 00 "
                  "40 00 00 44 00 00 47 00 00 34 00 00 38 00 00 3B 00 00 28 00 00 2C 00 00 2F 00 00"));
}

struct VoicingCase {
    const char* name;
    int degree;
    int key;
    ScaleMode mode;
    std::vector<int> notes;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const VoicingCase& c, std::ostream* out) {
    *out << c.name << ": degree " << c.degree << ", key " << c.key;
}

class VoicingTest : public ::testing::TestWithParam<VoicingCase> {};

TEST_P(VoicingTest, NineNotesInThreeOctaves) {
    const VoicingCase& c = GetParam();
    const Bytes unit = ChordUnit(c.degree, 8, c.key, c.mode);
    // 26 bytes of note-ons, a two-byte time and 27 bytes of note-offs make 55.
    ASSERT_EQ(unit.size(), 55u);
    EXPECT_EQ(UnitNotes(unit), c.notes);
}

// The root is 57 plus the key plus the degree's scale step, repeated one and two octaves lower:
// degree 7 in key 11 gives 57 + 11 + 12 = 80, then 68 and 56. The two cases on degree 2 differ in
// the fifth alone, 67 against 68.
INSTANTIATE_TEST_SUITE_P(
    Triads, VoicingTest,
    ::testing::Values(
        VoicingCase{"OctaveTonicNaturalMinor", 7, 0, ScaleMode::NaturalMinor, {69, 72, 76, 57, 60, 64, 45, 48, 52}},
        VoicingCase{"OctaveTonicHarmonicMinor", 7, 0, ScaleMode::HarmonicMinor, {69, 72, 76, 57, 60, 64, 45, 48, 52}},
        VoicingCase{"AugmentedThirdHarmonicMinor",
                    2,
                    0,
                    ScaleMode::HarmonicMinor,
                    {60, 64, 68, 48, 52, 56, 36, 40, 44}},
        VoicingCase{"NaturalMinorThird", 2, 0, ScaleMode::NaturalMinor, {60, 64, 67, 48, 52, 55, 36, 40, 43}},
        VoicingCase{"HarmonicMinorLeadingTone", 6, 3, ScaleMode::HarmonicMinor, {71, 74, 77, 59, 62, 65, 47, 50, 53}},
        VoicingCase{"HighestChordGSharpMajor", 7, 11, ScaleMode::Major, {80, 84, 87, 68, 72, 75, 56, 60, 63}},
        VoicingCase{"LowestChordKeyA", 0, 0, ScaleMode::Major, {57, 61, 64, 45, 49, 52, 33, 37, 40}},
        VoicingCase{"MajorSupertonic", 1, 3, ScaleMode::Major, {62, 65, 69, 50, 53, 57, 38, 41, 45}}),
    testing::CaseName{});

Bytes Concatenated(std::initializer_list<Bytes> units) {
    Bytes all;
    for (const Bytes& unit : units) all.insert(all.end(), unit.begin(), unit.end());
    return all;
}

TEST(WriteChordTest, EveryCallAppendsOneUnit) {
    Bytes scratch;
    WriteChord(ChordEntry{0, 32}, 3, ScaleMode::Major, scratch);
    EXPECT_EQ(scratch, ChordUnit(0, 32, 3, ScaleMode::Major));
    // The stream is not cleared after the first chord, so the final comparison covers all three
    // units.
    WriteChord(ChordEntry{4, 16}, 0, ScaleMode::HarmonicMinor, scratch);
    WriteChord(ChordEntry{7, 64}, 11, ScaleMode::NaturalMinor, scratch);
    EXPECT_EQ(scratch,
              Concatenated({ChordUnit(0, 32, 3, ScaleMode::Major), ChordUnit(4, 16, 0, ScaleMode::HarmonicMinor),
                            ChordUnit(7, 64, 11, ScaleMode::NaturalMinor)}));
}

TEST(WriteChordTest, BytesAlreadyInTheStreamStay) {
    Bytes scratch = Hex("01 02 03");
    WriteChord(ChordEntry{5, 12}, 7, ScaleMode::Major, scratch);
    EXPECT_EQ(scratch, Concatenated({Hex("01 02 03"), ChordUnit(5, 12, 7, ScaleMode::Major)}));
}

TEST(ChordScratchBytesTest, OneUnitPerChordInPlayingOrder) {
    ChordTimeline timeline;
    // The degrees are out of ascending order, so output sorted by degree would fail.
    timeline.entries = {{0, 8}, {4, 4}, {3, 12}, {5, 8}, {7, 64}};
    EXPECT_EQ(ChordScratchBytes(timeline, 3, ScaleMode::HarmonicMinor),
              Concatenated({ChordUnit(0, 8, 3, ScaleMode::HarmonicMinor), ChordUnit(4, 4, 3, ScaleMode::HarmonicMinor),
                            ChordUnit(3, 12, 3, ScaleMode::HarmonicMinor), ChordUnit(5, 8, 3, ScaleMode::HarmonicMinor),
                            ChordUnit(7, 64, 3, ScaleMode::HarmonicMinor)}));
    EXPECT_TRUE(ChordScratchBytes(ChordTimeline{}, 3, ScaleMode::Major).empty());
}

TEST(ChordScratchBytesTest, TimelineGrowsPastTheOldLimit) {
    ChordTimeline timeline;
    // Lengths run from 1 to 64, or 240 to 15360 ticks. All of these need two time bytes, which
    // keeps each unit at 55 bytes.
    for (int i = 0; i < 2600; ++i) timeline.entries.push_back(ChordEntry{i % 8, 1 + i % 64});
    const Bytes scratch = ChordScratchBytes(timeline, 5, ScaleMode::Major);
    ASSERT_EQ(scratch.size(), 2600u * 55u);
    const Bytes last(scratch.end() - 55, scratch.end());
    // The last entry has i = 2599, which is degree 7 and length 40.
    EXPECT_EQ(last, ChordUnit(2599 % 8, 1 + 2599 % 64, 5, ScaleMode::Major));
}

TEST(WriteChordDeathTest, DegreeOutsideTheTableNeverReachesIt) {
    Bytes scratch;
#ifdef NDEBUG
    // With NDEBUG defined assert compiles to nothing, so the bad degree has to surface as an
    // exception, raised before anything is appended.
    EXPECT_THROW(WriteChord(ChordEntry{8, 32}, 3, ScaleMode::Major, scratch), std::logic_error);
    EXPECT_THROW(WriteChord(ChordEntry{-1, 32}, 3, ScaleMode::Major, scratch), std::logic_error);
    EXPECT_TRUE(scratch.empty());
#else
    // The threadsafe style runs the death test in a freshly started copy of the test program
    // instead of a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WriteChord(ChordEntry{8, 32}, 3, ScaleMode::Major, scratch), "degree");
#endif
}

}  // namespace
}  // namespace vorella
