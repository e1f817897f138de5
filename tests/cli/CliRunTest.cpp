#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/RunCli.h"
#include "support/TempFolder.h"

namespace vorella::cli {
namespace {

struct RunCase {
    const char* name;
    std::vector<std::string> arguments;  ///< behind the program name; "@DIR" is the test's folder
    int status;
    const char* inErr;                   ///< a text standard error must hold; "" for none
    bool songWritten;
};

class CliRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CliRunTest, ExitStatusMessageAndSong) {
    const RunCase& c = GetParam();
    testing::TempFolder folder;
    std::vector<std::string> words = {"--patterns", VORELLA_SOURCE_PATTERNS_DIR};
    for (const std::string& argument : c.arguments) words.push_back(argument == "@DIR" ? folder.Path().string() : argument);

    const testing::CliResult result = testing::RunCli(words);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.inErr), std::string::npos) << result.err;
    EXPECT_EQ(folder.Exists("out.mid"), c.songWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRunTest,
    ::testing::Values(
        RunCase{"DefaultSong", {"--dir", "@DIR", "--seed", "1", "--quiet"}, kExitSong, "seed 1\n", true},
        RunCase{"NothingSelected", {"--dir", "@DIR", "--emotions", ""}, kExitNoSong, "no emotion is selected", false},
        RunCase{"CountNotANumber", {"--dir", "@DIR", "--row", "Chorus:abc"}, kExitNoSong,
                "Row 1 (Chorus): 'abc' is not a number.", false},
        RunCase{"TooManyRows",
                {"--dir", "@DIR", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1"},
                kExitUsage, "--row: at most 26 rows.", false},
        RunCase{"Songwriter", {"--dir", "@DIR", "--seed", "1", "--quiet", "--composer", "Songwriter"}, kExitSong, "",
                true},
        RunCase{"UnknownComposer", {"--dir", "@DIR", "--composer", "bach"}, kExitUsage,
                "--composer: 'bach' is not a composer; use classic or songwriter.", false},
        RunCase{"TempoOutOfRange", {"--dir", "@DIR", "--tempo", "20"}, kExitUsage, "--tempo", false},
        RunCase{"UnknownOption", {"--dir", "@DIR", "--colour", "blue"}, kExitUsage, "--help", false},
        RunCase{"Version", {"--version"}, kExitSong, "", false}),
    testing::CaseName{});

TEST(CliRunTest, VersionGoesToStandardOutput) {
    const testing::CliResult result = testing::RunCli({"--version"});
    EXPECT_EQ(result.status, kExitSong);
    EXPECT_EQ(result.out.rfind("vorella-cli ", 0), 0u) << result.out;
}

// Classic is the default: naming it changes no byte; Songwriter writes other
// chords and melody over the same drums.
TEST(CliRunTest, ComposerChoiceReachesTheSong) {
    const auto make = [](const testing::TempFolder& folder, const std::vector<std::string>& more) {
        std::vector<std::string> words = {"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(),
                                          "--seed", "4", "--quiet"};
        words.insert(words.end(), more.begin(), more.end());
        const testing::CliResult result = testing::RunCli(words);
        EXPECT_EQ(result.status, kExitSong) << result.err;
    };
    testing::TempFolder plain, classic, songwriter;
    make(plain, {});
    make(classic, {"--composer", "classic"});
    make(songwriter, {"--composer", "songwriter"});
    for (const char* name : {"out.mid", "drum.dat", "chords.dat", "melody.dat", "prev-chorus.dat", "m_prev-verse.dat"})
        EXPECT_EQ(classic.Read(name), plain.Read(name)) << name;
    EXPECT_EQ(songwriter.Read("drum.dat"), plain.Read("drum.dat"));
    EXPECT_NE(songwriter.Read("chords.dat"), plain.Read("chords.dat"));
    EXPECT_NE(songwriter.Read("melody.dat"), plain.Read("melody.dat"));
}

// ---------------------------------------------------------------------------
// The band's options

TEST(CliRunTest, ListGenresNamesTheShippedStylesAndTheWorkingFoldersOwn) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "styles");
    const std::string shipped = folder.Path().string();
    std::string polka = "name: Polka\nswing: 480\ncolour: triads\ntempo: 100 130\n";
    for (const char* role : {"chords", "melody", "harmony", "counter", "guitar", "bass"})
        polka += std::string("program.") + role + ": 21 21 21\n";
    for (const char* tier : {"dark", "middle", "bright"})
        polka += std::string("riff.") + tier + ": 0/2/0\nbass." + tier + ": 0 8\ncomp." + tier + ": 4 12\n";
    folder.Write("styles/polka.style", Bytes(polka.begin(), polka.end()));
    const testing::CliResult result = testing::RunCli({"--dir", shipped, "--list-genres"});
    EXPECT_EQ(result.status, kExitSong) << result.err;
    EXPECT_EQ(result.out,
              "Ballad\nBlues\nBossa Nova\nCountry\nElectronic\nFunk\nJazz\nPolka\nPop\nReggae\nRock\n");
}

struct BandRunCase {
    const char* name;
    std::vector<std::string> arguments;  ///< behind the program name and the test's folder
    int status;
    const char* inErr;  ///< a text standard error must hold; "" for none
    bool bandWritten;
};

class CliBandTest : public ::testing::TestWithParam<BandRunCase> {};

TEST_P(CliBandTest, ExitStatusMessageAndBandFile) {
    const BandRunCase& c = GetParam();
    testing::TempFolder folder;
    std::vector<std::string> words = {"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(),
                                      "--seed", "3"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());

    const testing::CliResult result = testing::RunCli(words);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.inErr), std::string::npos) << result.err;
    EXPECT_EQ(folder.Exists("out-band.mid"), c.bandWritten);
    EXPECT_EQ(folder.Exists("out.mid"), c.status == kExitSong);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CliBandTest,
    ::testing::Values(
        BandRunCase{"BandWritesItsFile", {"--band"}, kExitSong, "Band (Rock) written to ", true},
        BandRunCase{"BluesBand", {"--band", "--genre", "Blues"}, kExitSong, "Band (Blues) written to ", true},
        BandRunCase{"GenreWithoutBandChangesNothing", {"--genre", "blues"}, kExitSong, "Song written to ", false},
        BandRunCase{"UnknownGenre", {"--band", "--genre", "polka"}, kExitUsage,
                    "--genre: 'polka' is not a style; the band plays Ballad, Blues, Bossa Nova,", false},
        BandRunCase{"StyleInAnyCase", {"--band", "--genre", "bOSSA nova"}, kExitSong, "Band (Bossa Nova) written to ",
                    true},
        BandRunCase{"StylesFolderMissing", {"--band", "--styles", "/nonexistent-styles"}, 1,
                    "--styles: '/nonexistent-styles' is no folder", false},
        BandRunCase{"NoBandWithoutASong", {"--band", "--emotions", ""}, kExitNoSong, "no emotion is selected", false},
        BandRunCase{"MatchMoodOfTheDefaultEmotion", {"--match-mood"}, kExitSong, "Mood matched: tempo 105, major",
                    false},
        BandRunCase{"MatchMoodOfADarkMood", {"--match-mood", "--emotions", "rage", "--band"}, kExitSong,
                    "Mood matched: tempo 82, harmonic minor", true},
        BandRunCase{"MatchMoodAgainstTempo", {"--match-mood", "--tempo", "90"}, kExitUsage,
                    "cannot be combined with --tempo.", false},
        BandRunCase{"MatchMoodAgainstMinorAndHarmonic", {"--match-mood", "--minor", "--harmonic"}, kExitUsage,
                    "cannot be combined with --minor, --harmonic.", false}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella::cli
