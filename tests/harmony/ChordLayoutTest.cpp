/*
 * Pins the text of the chord layout report and the walk that decides which section a chord is
 * listed under. SectionOfEachChord turns section lengths and chord lengths into one section index
 * per chord, and AddChordLayout uses those indexes to write a line per chord through the same
 * format the single-line functions are tested for. The name of the last heading is passed by
 * reference through every one of these writers, so a heading appears only when the name changes,
 * even across two reports. The quality words are also checked against the notes that ChordUnit
 * really plays, so the report and the music cannot drift apart.
 */
#include "harmony/ChordLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "harmony/ChordVoicing.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

using K = SectionKind;

// Degrees 0 .. 7 of the lowest octave of a few scales, as BuildScaleTable starts them.
const std::vector<int> kCMajor = {12, 14, 16, 17, 19, 21, 23, 24};
// A note's name depends on its number modulo 12 with C at 0, so A starts at 9, and degree 2 here
// is 13, which leaves 1 and reads C#.
const std::vector<int> kAMajor = {9, 11, 13, 14, 16, 18, 20, 21};
// Starts at 20 because 20 modulo 12 is 8, the G# the report must print with a sharp.
const std::vector<int> kGSharpMajor = {20, 22, 24, 25, 27, 29, 31, 32};
const std::vector<int> kANaturalMinor = {9, 11, 12, 14, 16, 17, 19, 21};
// Differs from the natural minor only at degree 6, which is 20 instead of 19. That one semitone
// turns the triad on degree 2 from 12-16-19, a major chord, into 12-16-20, an augmented one.
const std::vector<int> kAHarmonicMinor = {9, 11, 12, 14, 16, 17, 20, 21};

// Major leaves the switch by break and takes the return below it, so the function has a value on
// every path while the switch still names each mode handled.
const char* ModeName(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::NaturalMinor: return "NaturalMinor";
        case ScaleMode::HarmonicMinor: return "HarmonicMinor";
        case ScaleMode::Major: break;
    }
    return "Major";
}

// Indexed by degree 0 to 7. Degree 7 needs a word other than Tonic because these words end up in
// test names, and two cases of one suite may not share a name.
constexpr std::array<const char*, 8> kDegreeNames = {"Tonic", "Second", "Third",   "Fourth",
                                                     "Fifth", "Sixth",  "Seventh", "OctaveTonic"};

// The count doubles as the next free index, so this relies on a new table starting with a count of
// 0, and the list must fit the table's array.
SectionTable Sections(std::initializer_list<Section> list) {
    SectionTable table;
    for (const Section& section : list) table.sections[static_cast<std::size_t>(table.sectionCount++)] = section;
    return table;
}

ChordTimeline Timeline(std::initializer_list<ChordEntry> list) {
    ChordTimeline timeline;
    timeline.entries = list;
    return timeline;
}

TEST(ChordLayoutTest, CMajorExamples) {
    std::string report;
    // A value that matches no section name, so the first line written has to open with a heading.
    std::string last{kNoLastPart};
    AddChordLayoutLineByDegree(report, kCMajor, 0, 8, "INTRO", ScaleMode::Major, last);
    EXPECT_EQ(report, "\n        * INTRO * \n->12(CMaj)   \t2   \t\n");
    EXPECT_EQ(last, "INTRO");

    // Only the report is cleared. The heading name stays INTRO, which is why this second line is
    // expected without a heading.
    report.clear();
    AddChordLayoutLineByDegree(report, kCMajor, 1, 6, "INTRO", ScaleMode::Major, last);
    EXPECT_EQ(report, "->14(Dmin)   \t1 2/4   \t\n");

    report.clear();
    AddChordLayoutLineByDegree(report, kCMajor, 6, 2, "INTRO", ScaleMode::Major, last);
    // Two sixteenths are less than one beat, so no whole number is printed, but the space that
    // would separate it from the fraction stays.
    EXPECT_EQ(report, "->23(Bdim)   \t 2/4   \t\n");
}

// A chord length and the exact beats text for it, including the leading space that a length below
// one beat keeps.
struct BeatsCase {
    int lengthSixteenths;
    const char* beats;
};

void PrintTo(const BeatsCase& c, std::ostream* out) {
    *out << c.lengthSixteenths << " sixteenths read \"" << c.beats << '"';
}

class BeatsTextTest : public ::testing::TestWithParam<BeatsCase> {};

TEST_P(BeatsTextTest, WholeBeatsThenQuarters) {
    std::string report;
    // Already the name of the section passed below, so no heading gets in front of the line and
    // the whole report can be compared.
    std::string last = "VERSE";
    AddChordLayoutLine(report, 12, "Maj", GetParam().lengthSixteenths, "VERSE", last);
    EXPECT_EQ(report, std::string("->12(CMaj)   \t") + GetParam().beats + "   \t\n");
}

// A beat is 4 sixteenths: 63 gives 15 whole beats with 3 left, hence "15 3/4", while 60 leaves
// nothing and drops the fraction. The rows cover lengths below, at and above one beat, and each of
// the three remainders.
INSTANTIATE_TEST_SUITE_P(Lengths, BeatsTextTest,
                         ::testing::Values(BeatsCase{1, " 1/4"}, BeatsCase{2, " 2/4"}, BeatsCase{3, " 3/4"},
                                           BeatsCase{4, "1"}, BeatsCase{6, "1 2/4"}, BeatsCase{8, "2"},
                                           BeatsCase{12, "3"}, BeatsCase{16, "4"}, BeatsCase{60, "15"},
                                           BeatsCase{63, "15 3/4"}),
                         [](const auto& info) { return "Sixteenths" + std::to_string(info.param.lengthSixteenths); });

struct NameCase {
    const char* name;
    std::vector<int> scaleNotes;
    ScaleMode mode;
    int degree;
    // The expected line only up to its closing bracket, so these cases do not depend on how
    // lengths are written.
    const char* start;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name << ": degree " << c.degree; }

class NoteNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NoteNameTest, NameAndQualityWord) {
    const NameCase& c = GetParam();
    std::string report;
    std::string last = "CHORUS";
    AddChordLayoutLineByDegree(report, c.scaleNotes, c.degree, 4, "CHORUS", c.mode, last);
    // Cuts the line just after the bracket. If the bracket were absent, find would return npos,
    // adding 1 would wrap to 0, and the empty text would fail the comparison rather than pass by
    // chance.
    EXPECT_EQ(report.substr(0, report.find(')') + 1), c.start);
}

// The word names the triad of the chord's degree in the key's own mode.
INSTANTIATE_TEST_SUITE_P(
    Keys, NoteNameTest,
    ::testing::Values(NameCase{"ANaturalMinorTonic", kANaturalMinor, ScaleMode::NaturalMinor, 0, "->9(Amin)"},
                      NameCase{"ANaturalMinorThird", kANaturalMinor, ScaleMode::NaturalMinor, 2, "->12(CMaj)"},
                      NameCase{"ANaturalMinorOctaveTonic", kANaturalMinor, ScaleMode::NaturalMinor, 7, "->21(Amin)"},
                      NameCase{"AHarmonicMinorThird", kAHarmonicMinor, ScaleMode::HarmonicMinor, 2, "->12(Caug)"},
                      NameCase{"AHarmonicMinorLeadingTone", kAHarmonicMinor, ScaleMode::HarmonicMinor, 6,
                               "->20(G#dim)"},
                      NameCase{"GSharpTonic", kGSharpMajor, ScaleMode::Major, 0, "->20(G#Maj)"},
                      NameCase{"CMajorSubmediant", kCMajor, ScaleMode::Major, 5, "->21(Amin)"},
                      NameCase{"CMajorDominant", kCMajor, ScaleMode::Major, 4, "->19(GMaj)"},
                      NameCase{"SharpName", kAMajor, ScaleMode::Major, 2, "->13(C#min)"}),
    testing::CaseName{});

struct QualityCase {
    ScaleMode mode;
    int degree;
    const char* word;
};

void PrintTo(const QualityCase& c, std::ostream* out) {
    *out << ModeName(c.mode) << " degree " << c.degree << " reads " << c.word;
}

/// The word of the triad a chord unit plays, from its three highest notes.
std::string TriadWord(const Bytes& unit) {
    // The unit holds its note numbers three bytes apart, at 0, 3 and 6. The bytes are promoted to
    // int before subtracting, so a wrongly ordered chord shows up as a negative distance instead
    // of a large wrapped one.
    const int third = unit[3] - unit[0];
    const int fifth = unit[6] - unit[0];
    if (third == 4 && fifth == 7) return "Maj";
    if (third == 3 && fifth == 7) return "min";
    if (third == 3 && fifth == 6) return "dim";
    if (third == 4 && fifth == 8) return "aug";
    // Any other shape is reported by its distances, so a failing case shows which interval is off.
    return "third " + std::to_string(third) + ", fifth " + std::to_string(fifth);
}

class ChordQualityTest : public ::testing::TestWithParam<QualityCase> {};

// Checks the word from two sides: the word given for the degree, and the intervals of the notes
// built for it. All twelve keys are tried because moving the key shifts the three notes together
// and must leave the word unchanged.
TEST_P(ChordQualityTest, WordOfTheTriadPlayed) {
    const QualityCase& c = GetParam();
    EXPECT_EQ(ChordQualityWord(c.degree, c.mode), c.word);
    for (int key = 0; key < 12; ++key)
        EXPECT_EQ(TriadWord(ChordUnit(c.degree, 8, key, c.mode)), c.word) << "key " << key;
}

// All eight degrees of all three modes. The two minor modes differ at degrees 2, 4 and 6, the
// triads that contain the raised seventh: Maj, min and Maj become aug, Maj and dim. Degree 7
// repeats the word of degree 0 because it is the same chord an octave up.
INSTANTIATE_TEST_SUITE_P(
    Modes, ChordQualityTest,
    ::testing::Values(QualityCase{ScaleMode::Major, 0, "Maj"}, QualityCase{ScaleMode::Major, 1, "min"},
                      QualityCase{ScaleMode::Major, 2, "min"}, QualityCase{ScaleMode::Major, 3, "Maj"},
                      QualityCase{ScaleMode::Major, 4, "Maj"}, QualityCase{ScaleMode::Major, 5, "min"},
                      QualityCase{ScaleMode::Major, 6, "dim"}, QualityCase{ScaleMode::Major, 7, "Maj"},
                      QualityCase{ScaleMode::NaturalMinor, 0, "min"}, QualityCase{ScaleMode::NaturalMinor, 1, "dim"},
                      QualityCase{ScaleMode::NaturalMinor, 2, "Maj"}, QualityCase{ScaleMode::NaturalMinor, 3, "min"},
                      QualityCase{ScaleMode::NaturalMinor, 4, "min"}, QualityCase{ScaleMode::NaturalMinor, 5, "Maj"},
                      QualityCase{ScaleMode::NaturalMinor, 6, "Maj"}, QualityCase{ScaleMode::NaturalMinor, 7, "min"},
                      QualityCase{ScaleMode::HarmonicMinor, 0, "min"}, QualityCase{ScaleMode::HarmonicMinor, 1, "dim"},
                      QualityCase{ScaleMode::HarmonicMinor, 2, "aug"}, QualityCase{ScaleMode::HarmonicMinor, 3, "min"},
                      QualityCase{ScaleMode::HarmonicMinor, 4, "Maj"}, QualityCase{ScaleMode::HarmonicMinor, 5, "Maj"},
                      QualityCase{ScaleMode::HarmonicMinor, 6, "dim"}, QualityCase{ScaleMode::HarmonicMinor, 7, "min"}),
    [](const auto& info) {
        // Joins mode and degree into names such as HarmonicMinorThird, which are unique because no
        // pair occurs twice in the table.
        return std::string(ModeName(info.param.mode)) + kDegreeNames[static_cast<std::size_t>(info.param.degree)];
    });

// Three lines but two headings: the second VERSE line finds its own name in last and goes straight
// under the first.
TEST(ChordLayoutTest, HeadingOnlyWhenTheSectionChanges) {
    std::string report;
    std::string last{kNoLastPart};
    AddChordLayoutLine(report, 12, "Maj", 4, "VERSE", last);
    AddChordLayoutLine(report, 12, "Maj", 4, "VERSE", last);
    AddChordLayoutLine(report, 12, "Maj", 4, "CHORUS", last);
    EXPECT_EQ(report,
              "\n        * VERSE * \n->12(CMaj)   \t1   \t\n->12(CMaj)   \t1   \t\n"
              "\n        * CHORUS * \n->12(CMaj)   \t1   \t\n");
    EXPECT_EQ(last, "CHORUS");
}

TEST(ChordLayoutTest, HeadingCarriesOverToTheNextSong) {
    std::string last{kNoLastPart};
    std::string firstSong;
    AddChordLayoutLine(firstSong, 12, "Maj", 4, "INTRO", last);
    AddChordLayoutLine(firstSong, 19, "Maj", 4, "OUTRO", last);

    // The next song's report starts empty; the heading value does not.
    std::string outroFirst;
    // A copy, so that both halves of the test start from OUTRO. Passing last itself here would tie
    // the second half to what the first one left behind.
    std::string keptLast = last;
    AddChordLayoutLine(outroFirst, 12, "Maj", 4, "OUTRO", keptLast);
    EXPECT_EQ(outroFirst, "->12(CMaj)   \t1   \t\n");

    std::string introFirst;
    AddChordLayoutLine(introFirst, 12, "Maj", 4, "INTRO", last);
    EXPECT_EQ(introFirst, "\n        * INTRO * \n->12(CMaj)   \t1   \t\n");
}

// Lengths are in blocks for sections and in sixteenths for chords, with 32 sixteenths to a block.
// owners has one entry per chord: an index into the section table, or -1 when no section is left
// to play it.
struct OwnerCase {
    const char* name;
    SectionTable sections;
    std::vector<int> chordLengths;
    std::vector<int> owners;
};

class SectionOfEachChordTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(SectionOfEachChordTest, SectionsTakeTheChordsThatStartInside) {
    const OwnerCase& c = GetParam();
    ChordTimeline chords;
    // Every chord gets degree 0 because only the lengths decide where a chord starts and therefore
    // who owns it.
    for (const int length : c.chordLengths) chords.entries.push_back(ChordEntry{0, length});
    EXPECT_EQ(SectionOfEachChord(c.sections, chords), c.owners);
}

// A section keeps taking chords while the sum of those it has is below its length. In the case of
// lengths 31, 2, 31, the second chord starts at 31, still under 32, so the first section takes it
// and ends at 33; the next section then starts its own sum at 0.
INSTANTIATE_TEST_SUITE_P(
    Walks, SectionOfEachChordTest,
    ::testing::Values(
        OwnerCase{"ChordsFitTheSectionsExactly",
                  Sections({{K::Intro, 1}, {K::Verse, 2}}),
                  {16, 16, 32, 32},
                  {0, 0, 1, 1}},
        // The Verse's second chord starts at 24, inside it, and ends at 40.
        OwnerCase{"LastChordRunsPastTheSectionEnd", Sections({{K::Verse, 1}, {K::Chorus, 1}}), {24, 16, 24}, {0, 0, 1}},
        OwnerCase{"ChordStartingOnTheLastSixteenthStaysInTheSection",
                  Sections({{K::Verse, 1}, {K::Chorus, 1}}),
                  {31, 2, 31},
                  {0, 0, 1}},
        // What the Verse's chord ran over does not shorten the Chorus.
        OwnerCase{"NextSectionCountsFromItsOwnFirstChord",
                  Sections({{K::Verse, 1}, {K::Chorus, 1}}),
                  {40, 24, 32},
                  {0, 1, 1}},
        OwnerCase{"SectionOfZeroBlocksTakesNone",
                  Sections({{K::Intro, 1}, {K::Verse, 0}, {K::Outro, 1}}),
                  {16, 16, 32},
                  {0, 0, 2}},
        OwnerCase{"ChordsLeftOverBelongToNoSection", Sections({{K::Intro, 1}}), {32, 16, 16}, {0, -1, -1}},
        OwnerCase{"ChordsRunOutBeforeTheSections", Sections({{K::Verse, 2}, {K::Chorus, 1}}), {32}, {0}},
        OwnerCase{"NoSections", Sections({}), {32, 32}, {-1, -1}},
        OwnerCase{"NoChords", Sections({{K::Verse, 1}}), {}, {}}),
    testing::CaseName{});

// The owners are written by hand instead of taken from SectionOfEachChord, so a fault in that walk
// cannot hide or cause a failure here.
struct LayoutCase {
    const char* name;
    SectionTable sections;
    ChordTimeline chords;
    std::vector<int> owners;
    std::vector<int> scaleNotes;
    ScaleMode mode;
    const char* lastBefore;
    const char* lines;
    const char* lastAfter;
};

class AddChordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AddChordLayoutTest, OneLinePerChordASectionPlays) {
    const LayoutCase& c = GetParam();
    // Text already in the report, to prove that the layout is appended and leaves what stands
    // before it alone.
    const std::string banner = "\nCHORD LAYOUT\n";
    std::string report = banner;
    std::string last = c.lastBefore;
    AddChordLayout(report, c.chords, c.owners, c.sections, c.scaleNotes, c.mode, last);
    EXPECT_EQ(report, banner + c.lines);
    EXPECT_EQ(last, c.lastAfter);
}

// Owners index the section table, so in the first case 2 skips the empty Verse and names the
// Outro. Its second chord has degree 3, which is 17 in C major, and 16 sixteenths, which is 4
// beats. Headings compare names and not indexes: two Verses in a row, owners 0 and 1, share one
// heading. With no chords at all, both the report and the heading name stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Songs, AddChordLayoutTest,
    ::testing::Values(LayoutCase{"EveryChordUnderItsSectionsName",
                                 Sections({{K::Intro, 1}, {K::Verse, 0}, {K::Outro, 1}}),
                                 Timeline({{0, 16}, {3, 16}, {4, 32}}),
                                 {0, 0, 2},
                                 kCMajor,
                                 ScaleMode::Major,
                                 "NO-LAST-PART",
                                 "\n        * INTRO * \n->12(CMaj)   \t4   \t\n->17(FMaj)   \t4   \t\n"
                                 "\n        * OUTRO * \n->19(GMaj)   \t8   \t\n",
                                 "OUTRO"},
                      LayoutCase{"ChordsNoSectionPlaysAreLeftOut",
                                 Sections({{K::Chorus, 1}}),
                                 Timeline({{5, 32}, {1, 16}, {2, 16}}),
                                 {0, -1, -1},
                                 kCMajor,
                                 ScaleMode::Major,
                                 "NO-LAST-PART",
                                 "\n        * CHORUS * \n->21(Amin)   \t8   \t\n",
                                 "CHORUS"},
                      LayoutCase{"HeadingOfThePreviousSongCarriesOver",
                                 Sections({{K::Verse, 1}, {K::PreChorus, 1}}),
                                 Timeline({{0, 32}, {6, 32}}),
                                 {0, 1},
                                 kAHarmonicMinor,
                                 ScaleMode::HarmonicMinor,
                                 "VERSE",
                                 "->9(Amin)   \t8   \t\n\n        * PRE-CHORUS * \n->20(G#dim)   \t8   \t\n",
                                 "PRE-CHORUS"},
                      LayoutCase{"NeighbouringSectionsOfOneKindShareAHeading",
                                 Sections({{K::Verse, 1}, {K::Verse, 1}}),
                                 Timeline({{2, 30}, {7, 34}}),
                                 {0, 1},
                                 kANaturalMinor,
                                 ScaleMode::NaturalMinor,
                                 "NO-LAST-PART",
                                 "\n        * VERSE * \n->12(CMaj)   \t7 2/4   \t\n->21(Amin)   \t8 2/4   \t\n",
                                 "VERSE"},
                      LayoutCase{"NoChordsAddNothing",
                                 Sections({{K::Bridge, 2}}),
                                 Timeline({}),
                                 {},
                                 kCMajor,
                                 ScaleMode::Major,
                                 "CHORUS",
                                 "",
                                 "CHORUS"}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella
