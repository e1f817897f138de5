// The lead sheet's measures: written values, ties across barlines and chord
// changes, rests, sections and barlines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/internal/LeadSheetLayout.h"
#include "plan/BlockPlan.h"
#include "support/CaseName.h"

namespace vorella::lead {
namespace {

struct LengthCase {
    const char* name;
    bool rest;
    int start;
    int length;
    std::vector<int> written;
};

class WrittenLengthsTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(WrittenLengthsTest, LongestValueTheStartAllows) {
    EXPECT_EQ(WrittenLengths(GetParam().start, GetParam().length, GetParam().rest), GetParam().written);
}

constexpr bool kNote = false;
constexpr bool kRest = true;

INSTANTIATE_TEST_SUITE_P(
    Values, WrittenLengthsTest,
    ::testing::Values(
        LengthCase{"whole", kNote, 0, 16, {16}}, LengthCase{"five", kNote, 0, 5, {4, 1}},
        LengthCase{"seven", kNote, 0, 7, {6, 1}}, LengthCase{"after_a_sixteenth", kNote, 1, 15, {3, 12}},
        LengthCase{"off_the_beat", kNote, 2, 14, {6, 8}}, LengthCase{"dotted_half_on_beat_two", kNote, 4, 12, {12}},
        LengthCase{"third_beat", kNote, 8, 8, {8}}, LengthCase{"last_beat", kNote, 12, 4, {4}},
        LengthCase{"last_sixteenths", kNote, 13, 3, {3}}, LengthCase{"last_sixteenth", kNote, 15, 1, {1}},
        LengthCase{"past_the_barline_is_cut", kNote, 12, 9, {4}}, LengthCase{"whole_rest", kRest, 0, 16, {16}},
        LengthCase{"rest_of_three_beats", kRest, 0, 12, {8, 4}}, LengthCase{"rest_from_beat_two", kRest, 4, 12, {4, 8}},
        LengthCase{"rest_off_the_beat", kRest, 2, 14, {2, 4, 8}},
        LengthCase{"dotted_eighth_rest_in_its_beat", kRest, 1, 7, {3, 4}},
        LengthCase{"rest_over_the_middle", kRest, 6, 4, {2, 2}}),
    testing::CaseName{});

/// Each piece of a measure as "pitch:length", with "~" before a tie stop and after a tie start.
std::vector<std::string> Written(const Measure& measure) {
    std::vector<std::string> pieces;
    for (const Piece& piece : measure.pieces)
        pieces.push_back(std::string(piece.tieStop ? "~" : "") +
                         (piece.pitch < 0 ? std::string("rest") : std::to_string(piece.pitch)) + ":" +
                         std::to_string(piece.lengthSixteenths) + (piece.tieStart ? "~" : ""));
    return pieces;
}

TEST(LayOutMeasures, ANoteOverTheBarlineIsTiedAcross) {
    const std::vector<SungNote> notes = {{60, 12, 8}};
    const std::vector<Measure> measures = LayOutMeasures(notes, {}, {}, 32);
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(Written(measures[0]), (std::vector<std::string>{"rest:8", "rest:4", "60:4~"}));
    EXPECT_EQ(Written(measures[1]), (std::vector<std::string>{"~60:4", "rest:4", "rest:8"}));
}

TEST(LayOutMeasures, AChordChangeInsideANoteCutsItWithATie) {
    const std::vector<SungNote> notes = {{64, 0, 16}};
    const std::vector<Mark> chords = {{0, 0}, {8, 1}};
    const std::vector<Measure> measures = LayOutMeasures(notes, chords, {}, 16);
    ASSERT_EQ(measures.size(), 1u);
    ASSERT_EQ(measures[0].pieces.size(), 2u);
    EXPECT_EQ(measures[0].pieces[0].chord, 0);
    EXPECT_TRUE(measures[0].pieces[0].tieStart);
    EXPECT_EQ(measures[0].pieces[1].chord, 1);
    EXPECT_TRUE(measures[0].pieces[1].tieStop);
    EXPECT_EQ(measures[0].pieces[1].startSixteenths, 8);
}

TEST(LayOutMeasures, SilenceIsAWholeMeasureRestUnlessAChordStartsInIt) {
    const std::vector<Mark> chords = {{16, 0}, {22, 1}};
    const std::vector<Measure> measures = LayOutMeasures({}, chords, {}, 48);
    ASSERT_EQ(measures.size(), 3u);
    ASSERT_EQ(measures[0].pieces.size(), 1u);
    EXPECT_TRUE(measures[0].pieces[0].wholeMeasureRest);
    // The second chord starts on the second eighth of beat two: the rests break there.
    std::vector<int> lengths;
    for (const Piece& piece : measures[1].pieces) {
        EXPECT_EQ(piece.pitch, -1);
        EXPECT_FALSE(piece.wholeMeasureRest);
        lengths.push_back(piece.lengthSixteenths);
    }
    EXPECT_EQ(lengths, (std::vector<int>{4, 2, 2, 8}));
    EXPECT_EQ(measures[1].pieces[0].chord, 0);
    EXPECT_EQ(measures[1].pieces[1].chord, -1);
    EXPECT_EQ(measures[1].pieces[2].chord, 1);
}

TEST(LayOutMeasures, ANoteEndsWhereTheNextBegins) {
    const std::vector<SungNote> notes = {{60, 0, 8}, {62, 4, 4}};
    const std::vector<Measure> measures = LayOutMeasures(notes, {}, {}, 16);
    ASSERT_EQ(measures[0].pieces.size(), 3u);
    EXPECT_EQ(measures[0].pieces[0].pitch, 60);
    EXPECT_EQ(measures[0].pieces[0].lengthSixteenths, 4);
    EXPECT_FALSE(measures[0].pieces[0].tieStart);
    EXPECT_EQ(measures[0].pieces[1].pitch, 62);
    EXPECT_FALSE(measures[0].pieces[1].tieStop);
}

TEST(LayOutMeasures, DoubleBarsBeforeEverySectionButTheFirstAndAFinalBar) {
    const std::vector<Mark> sections = {{0, 0}, {32, 1}, {48, 2}};
    const std::vector<Measure> measures = LayOutMeasures({}, {}, sections, 64);
    ASSERT_EQ(measures.size(), 4u);
    std::vector<int> section;
    std::vector<bool> doubleBar;
    for (const Measure& measure : measures) {
        section.push_back(measure.section);
        doubleBar.push_back(measure.doubleBar);
    }
    EXPECT_EQ(section, (std::vector<int>{0, -1, 1, 2}));
    EXPECT_EQ(doubleBar, (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(measures.back().finalBar);
    EXPECT_FALSE(measures[2].finalBar);
}

TEST(LayOutMeasures, TheSheetRunsToWholeMeasuresAndToTheLastNote) {
    EXPECT_EQ(LayOutMeasures({}, {}, {}, 20).size(), 2u);
    const std::vector<SungNote> late = {{60, 36, 4}};
    const std::vector<Measure> measures = LayOutMeasures(late, {}, {}, 32);
    ASSERT_EQ(measures.size(), 3u);
    EXPECT_EQ(measures[2].pieces[1].pitch, 60);
    EXPECT_EQ(LayOutMeasures({}, {}, {}, 0).size(), 1u) << "an empty song still has a measure";
}

TEST(LayOutMeasures, EveryMeasureIsFilled) {
    const std::vector<SungNote> notes = {{60, 1, 5}, {62, 7, 13}, {64, 21, 1}, {65, 30, 11}};
    const std::vector<Mark> chords = {{0, 0}, {5, 1}, {19, 2}, {33, 3}};
    for (const Measure& measure : LayOutMeasures(notes, chords, {}, 48)) {
        int at = (measure.number - 1) * kSixteenthsPerBar;
        for (const Piece& piece : measure.pieces) {
            EXPECT_EQ(piece.startSixteenths, at) << "measure " << measure.number;
            at += piece.lengthSixteenths;
        }
        EXPECT_EQ(at, measure.number * kSixteenthsPerBar);
    }
}

}  // namespace
}  // namespace vorella::lead
