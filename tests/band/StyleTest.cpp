// Style files: a malformed field named with its file and line, the user's
// styles adding to and replacing the shipped ones, and every shipped style
// making a band.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;

/// A whole style file, one field a line (line numbers below count from 1).
const std::vector<std::string> kStyleLines = {
    "# a test style",                         // 1
    "name: Test",                             // 2
    "swing: 600",                             // 3
    "colour: dominant",                       // 4
    "tempo: 80 120",                          // 5
    "program.chords: 1 2 3",                  // 6
    "program.melody: 4 5 6",                  // 7
    "program.harmony: 7 8 9",                 // 8
    "program.counter: 10 11 12",              // 9
    "program.guitar: 13 14 15",               // 10
    "program.bass: 32 33 34",                 // 11
    "riff.dark: 0/4/0+7 8/4/t | 0/16/0",      // 12
    "riff.middle: 0/2/0 2/2/7",               // 13
    "riff.bright: 0/1/0 1/1/12",              // 14
    "bass.dark: 0",                           // 15
    "bass.middle: 0 8 kick",                  // 16
    "bass.bright: 0 2 4 6 8 10 12 14",        // 17
    "comp.dark: pad",                         // 18
    "comp.middle: 4 12  # two and four",      // 19
    "comp.bright: strum 0 2 4 6 8 10 12 14",  // 20
};

// Every line gets a newline, the last one included, so the entry at index i becomes line i + 1 of
// the file. That is what lets the expected messages below name a line by its place in kStyleLines.
std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(StyleReadTest, ReadsEveryField) {
    const Style style = ReadStyle(Text(kStyleLines), "test.style");
    EXPECT_EQ(style.name, "Test");
    EXPECT_EQ(style.swingTicks, 600);
    EXPECT_EQ(style.colour, ChordColour::Dominant);
    EXPECT_EQ(style.programs[static_cast<std::size_t>(BandRole::Harmony)], (std::array<int, 3>{7, 8, 9}));
    ASSERT_EQ(style.tiers[0].riffs.size(), 2u);
    EXPECT_EQ(style.tiers[0].riffs[0], (RiffFigure{{0, 4, 0, 7}, {8, 4, RiffStroke::kThird, RiffStroke::kNone}}));
    EXPECT_EQ(style.tiers[0].riffs[1], (RiffFigure{{0, 16, 0, RiffStroke::kNone}}));
    EXPECT_TRUE(style.tiers[1].bassOnKick);
    EXPECT_EQ(style.tiers[1].bassSteps, (std::vector<int>{0, 8}));
    EXPECT_TRUE(style.tiers[0].pad);
    EXPECT_EQ(style.tiers[1].compSteps, (std::vector<int>{4, 12}));
    EXPECT_TRUE(style.tiers[2].strum);
    EXPECT_TRUE(style.kickSteps.empty());
}

// One edit to kStyleLines and the error it must cause. Each case starts from a fresh copy of the
// valid file, so the edit is the sole source of the error.
struct MalformedCase {
    const char* name;
    int line;             ///< the line replaced (1-based), 0 to append
    const char* text;     ///< its new text, "" to drop the line
    const char* message;  ///< what the error says
};

class StyleMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(StyleMalformedTest, NamesTheFileTheLineAndTheField) {
    std::vector<std::string> lines = kStyleLines;
    const MalformedCase& c = GetParam();
    if (c.line == 0) {
        lines.push_back(c.text);
    } else if (std::string(c.text).empty()) {
        lines.erase(lines.begin() + c.line - 1);
    } else {
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    }
    // FAIL() returns from the test when ReadStyle accepts the text. Another exception type is not
    // caught here and fails the test too.
    try {
        ReadStyle(Text(lines), "/styles/test.style");
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        const std::string what = error.what();
        // The path is looked for with its quotes, apart from the message, so the cases need not
        // repeat it and do not fix the wording between the two.
        EXPECT_NE(what.find("'/styles/test.style'"), std::string::npos) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StyleMalformedTest,
    ::testing::Values(
        MalformedCase{"SwingOutOfRange", 3, "swing: 900",
                      "line 3, field 'swing': '900' is not a whole number from 480 to 720"},
        MalformedCase{"SwingNotANumber", 3, "swing: lazy", "line 3, field 'swing': 'lazy'"},
        MalformedCase{"Colour", 4, "colour: purple", "line 4, field 'colour': 'purple' is not triads, dominant"},
        MalformedCase{"ProgramOutOfRange", 11, "program.bass: 32 33 128", "line 11, field 'program.bass': '128'"},
        MalformedCase{"ProgramOfNoRole", 11, "program.drums: 0 0 0", "line 11, field 'program.drums': no such field"},
        MalformedCase{"RiffStroke", 12, "riff.dark: 0-4-0", "line 12, field 'riff.dark': '0-4-0' is no stroke"},
        MalformedCase{"RiffInterval", 13, "riff.middle: 0/2/x", "line 13, field 'riff.middle': 'x' is not an interval"},
        MalformedCase{"RiffFallingSteps", 13, "riff.middle: 4/2/0 2/2/7", "line 13, field 'riff.middle': the strokes"},
        MalformedCase{"RiffEmptyFigure", 14, "riff.bright: 0/1/0 | |",
                      "line 14, field 'riff.bright': holds an empty figure"},
        MalformedCase{"BassStep", 16, "bass.middle: 0 16", "line 16, field 'bass.middle': '16' is not a sixteenth"},
        MalformedCase{"BassTone", 16, "bass.middle: 0 8/x", "line 16, field 'bass.middle': 'x' is not an interval"},
        MalformedCase{"CompNoSteps", 20, "comp.bright: strum", "line 20, field 'comp.bright': names no sixteenth"},
        MalformedCase{"UnknownField", 0, "groove: tight", "line 21, field 'groove': no such field"},
        MalformedCase{"Repeated", 0, "swing: 480", "line 21, field 'swing': the field is given twice"},
        MalformedCase{"NoColon", 0, "swing 480", "line 21, field 'swing 480': the line has no ':'"},
        MalformedCase{"EmptyValue", 2, "name:", "line 2, field 'name': the value is empty"},
        MalformedCase{"MissingField", 20, "", "has no field 'comp.bright'"},
        MalformedCase{"SnareWithoutKick", 0, "snare: 8", "names a snare without a kick"}),
    testing::CaseName{});

// ---------------------------------------------------------------------------
// Folders

std::vector<std::filesystem::path> Shipped() { return {VORELLA_SOURCE_STYLES_DIR}; }

TEST(StyleFolderTest, TheShippedLibraryHoldsTenStylesEachWithItsGroove) {
    const std::vector<Style> styles = LoadStyles(Shipped(), {});
    EXPECT_EQ(StyleNames(styles), (std::vector<std::string>{"Ballad", "Blues", "Bossa Nova", "Country", "Electronic",
                                                            "Funk", "Jazz", "Pop", "Reggae", "Rock"}));
    EXPECT_EQ(FindStyle(styles, "blues")->swingTicks, 640);
    for (const Style& style : styles) EXPECT_TRUE(style.hasGroove) << style.name;
}

TEST(StyleFolderTest, AUserStyleReplacesTheShippedOneOfItsNameAndAnotherAddsToThem) {
    TempFolder folder;
    std::vector<std::string> rock = kStyleLines;
    rock[1] = "name: rock";  // any case replaces Rock
    // The lambda holds the text in one string so that begin and end belong to the same object.
    // Calling Text twice in the argument would pair iterators of two different temporaries.
    folder.Write("my-rock.style", [&] {
        const std::string t = Text(rock);
        return Bytes(t.begin(), t.end());
    }());
    std::vector<std::string> polka = kStyleLines;
    polka[1] = "name: Polka";
    folder.Write("polka.style", [&] {
        const std::string t = Text(polka);
        return Bytes(t.begin(), t.end());
    }());
    folder.Write("notes.txt", Bytes{'x'});  // not a style file: left alone
    const std::vector<std::filesystem::path> user{folder.Path()};
    const std::vector<Style> styles = LoadStyles(Shipped(), user);
    // Ten shipped styles plus Polka make 11. Had "rock" been added beside "Rock" instead of taking
    // its place, there would be 12.
    EXPECT_EQ(styles.size(), 11u);
    const Style* replaced = FindStyle(styles, "Rock");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->swingTicks, 600);
    // The path tells where the style came from, so this holds only if the user's file won over the
    // shipped one.
    EXPECT_EQ(replaced->file, folder / "my-rock.style");
    EXPECT_NE(FindStyle(styles, "polka"), nullptr);
}

TEST(StyleFolderTest, AMalformedUserStyleIsRefusedNamingItsFile) {
    TempFolder folder;
    folder.Write("bad.style", Bytes{'n', 'a', 'm', 'e', ':', ' ', 'X', '\n', 's', 'w', 'i', 'n', 'g', '\n'});
    const std::vector<std::filesystem::path> user{folder.Path()};
    try {
        LoadStyles(Shipped(), user);
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find((folder / "bad.style").string() + "', line 2"), std::string::npos)
            << error.what();
    }
}

TEST(StyleFolderTest, AUserStyleThatIsALinkIsRefused) {
    TempFolder folder;
    // The link points into the shipped folder, whose styles load without error in the tests above,
    // so the refusal is about the link and not about what it leads to.
    std::filesystem::create_symlink(std::filesystem::path(VORELLA_SOURCE_STYLES_DIR) / "rock.style",
                                    folder / "linked.style");
    const std::vector<std::filesystem::path> user{folder.Path()};
    EXPECT_THROW(LoadStyles(Shipped(), user), VorellaError);
}

TEST(StyleFolderTest, AMissingUserFolderAddsNothing) {
    // A user folder that does not exist is no error; the shipped ten come back as if no folder had
    // been given.
    const std::vector<std::filesystem::path> user{"/nonexistent-vorella-styles"};
    EXPECT_EQ(LoadStyles(Shipped(), user).size(), 10u);
}

// ---------------------------------------------------------------------------
// Every shipped style plays

class ShippedStyleTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedStyleTest, MakesABandInWhichEveryRoleSounds) {
    const std::vector<Style> styles = LoadStyles(Shipped(), {});
    const Style* style = FindStyle(styles, GetParam());
    // FindStyle gives null for a name it does not know, so a misspelt parameter stops here instead
    // of being dereferenced below.
    ASSERT_NE(style, nullptr);
    TempFolder folder;
    SongState state;
    // The seed is fixed, so each style is tried on a repeatable song and a failure can be run
    // again. The song's own folder is a temporary one, while the patterns come from the source
    // tree.
    MersenneSource random(6);
    Song song;
    SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    CreateSong(SongRequest{}, state, random, folders, song);
    const BandSong band = MakeBand(song, *style, 6);
    EXPECT_EQ(band.style, style->name);
    // The loop goes through whatever parts the band has and prints the role of a silent one, so a
    // single run can report several empty parts.
    for (const BandPart& part : band.parts) EXPECT_FALSE(part.notes.empty()) << BandRoleName(part.role);
    // The programs are the style's for the song's mood (the default pick is a middle one).
    EXPECT_EQ(band.Part(BandRole::Bass).program, style->programs[static_cast<std::size_t>(BandRole::Bass)][1]);
}

INSTANTIATE_TEST_SUITE_P(Styles, ShippedStyleTest,
                         ::testing::Values("Ballad", "Blues", "Bossa Nova", "Country", "Electronic", "Funk", "Jazz",
                                           "Pop", "Reggae", "Rock"),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in test names, so "Bossa Nova"
                             // runs as "BossaNova". The parameter itself keeps its space, which
                             // the lookup by name needs.
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace vorella
