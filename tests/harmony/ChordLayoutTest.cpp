#include "harmony/ChordLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vorella {
namespace {

// C major: degrees 0 .. 7 of the lowest octave.
constexpr std::array<int, 8> kCMajor = {12, 14, 16, 17, 19, 21, 23, 24};
constexpr int kKeyC = 3;

TEST(ChordLayoutTest, CMajorExamples) {
    std::string report;
    std::string last{kNoLastPart};
    AddChordLayoutLineByDegree(report, kCMajor, 0, 8, "INTRO", kKeyC, last);
    EXPECT_EQ(report, "\n        * INTRO * \n->12(CMaj)   \t2   \t\n");
    EXPECT_EQ(last, "INTRO");

    report.clear();
    AddChordLayoutLineByDegree(report, kCMajor, 1, 6, "INTRO", kKeyC, last);
    EXPECT_EQ(report, "->14(Dmin)   \t1 2/4   \t\n");

    report.clear();
    AddChordLayoutLineByDegree(report, kCMajor, 6, 2, "INTRO", kKeyC, last);
    EXPECT_EQ(report, "->23(Bdim)   \t 2/4   \t\n");
}

struct BeatsCase {
    int lengthSixteenths;
    const char* beats;
};

class BeatsTextTest : public ::testing::TestWithParam<BeatsCase> {};

TEST_P(BeatsTextTest, WholeBeatsThenQuarters) {
    std::string report;
    std::string last = "VERSE";
    AddChordLayoutLine(report, 12, GetParam().lengthSixteenths, "VERSE", kKeyC, last);
    EXPECT_EQ(report, std::string("->12(CMaj)   \t") + GetParam().beats + "   \t\n");
}

INSTANTIATE_TEST_SUITE_P(Lengths, BeatsTextTest,
                         ::testing::Values(BeatsCase{1, " 1/4"}, BeatsCase{2, " 2/4"}, BeatsCase{3, " 3/4"},
                                           BeatsCase{4, "1"}, BeatsCase{6, "1 2/4"}, BeatsCase{8, "2"},
                                           BeatsCase{12, "3"}, BeatsCase{16, "4"}, BeatsCase{60, "15"},
                                           BeatsCase{63, "15 3/4"}));

struct NameCase {
    const char* name;
    int note;
    int key;
    const char* start;
};

class NoteNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NoteNameTest, NameAndQualityWord) {
    std::string report;
    std::string last = "CHORUS";
    AddChordLayoutLine(report, GetParam().note, 4, "CHORUS", GetParam().key, last);
    EXPECT_EQ(report.substr(0, report.find(')') + 1), GetParam().start);
}

// Minor keys read the major key's table: the tonic says "Maj", the natural
// minor third "???".
INSTANTIATE_TEST_SUITE_P(
    Keys, NoteNameTest,
    ::testing::Values(NameCase{"AMinorTonic", 9, 0, "->9(AMaj)"},
                      NameCase{"AMinorThird", 12, 0, "->12(C?\?\?)"},
                      NameCase{"GSharpTonic", 20, 11, "->20(G#Maj)"},
                      NameCase{"AHarmonicMinorLeadingTone", 20, 0, "->20(G#dim)"},
                      NameCase{"CMajorSubmediant", 21, 3, "->21(Amin)"},
                      NameCase{"CMajorDominant", 19, 3, "->19(GMaj)"},
                      NameCase{"SharpName", 13, 3, "->13(C#?\?\?)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChordLayoutTest, HeadingOnlyWhenTheSectionChanges) {
    std::string report;
    std::string last{kNoLastPart};
    AddChordLayoutLine(report, 12, 4, "VERSE", kKeyC, last);
    AddChordLayoutLine(report, 12, 4, "VERSE", kKeyC, last);
    AddChordLayoutLine(report, 12, 4, "CHORUS", kKeyC, last);
    EXPECT_EQ(report,
              "\n        * VERSE * \n->12(CMaj)   \t1   \t\n->12(CMaj)   \t1   \t\n"
              "\n        * CHORUS * \n->12(CMaj)   \t1   \t\n");
    EXPECT_EQ(last, "CHORUS");
}

TEST(ChordLayoutTest, HeadingCarriesOverToTheNextSong) {
    std::string last{kNoLastPart};
    std::string firstSong;
    AddChordLayoutLine(firstSong, 12, 4, "INTRO", kKeyC, last);
    AddChordLayoutLine(firstSong, 19, 4, "OUTRO", kKeyC, last);

    // The next song's report starts empty; the heading value does not.
    std::string outroFirst;
    std::string keptLast = last;
    AddChordLayoutLine(outroFirst, 12, 4, "OUTRO", kKeyC, keptLast);
    EXPECT_EQ(outroFirst, "->12(CMaj)   \t1   \t\n");

    std::string introFirst;
    AddChordLayoutLine(introFirst, 12, 4, "INTRO", kKeyC, last);
    EXPECT_EQ(introFirst, "\n        * INTRO * \n->12(CMaj)   \t1   \t\n");
}

}  // namespace
}  // namespace vorella
