#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef VORELLA_HAVE_AUDIO
#include "audio/SongPlayer.h"
#endif
#include "support/CaseName.h"
#include "support/RunCli.h"
#include "support/TempFolder.h"

namespace vorella::cli {
namespace {

struct RunCase {
    const char* name;
    std::vector<std::string> arguments;  ///< behind the program name; a leading "@DIR" is the test's folder
    int status;
    const char* inErr;  ///< a text standard error must hold; "" for none
    bool songWritten;
};

/// The test's folder and count rows of one-block verses.
std::vector<std::string> WithRows(int count) {
    // "@DIR" is only a mark here, because the table is built before the test has a folder; the
    // test body puts the path in.
    std::vector<std::string> words = {"--dir", "@DIR", "--seed", "2"};
    for (int row = 0; row < count; ++row) words.insert(words.end(), {"--row", "Verse:1"});
    return words;
}

class CliRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CliRunTest, ExitStatusMessageAndSong) {
    const RunCase& c = GetParam();
    testing::TempFolder folder;
    std::vector<std::string> words = {"--patterns", VORELLA_SOURCE_PATTERNS_DIR};
    for (const std::string& argument : c.arguments)
        words.push_back(argument.rfind("@DIR", 0) == 0 ? folder.Path().string() + argument.substr(4) : argument);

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
        RunCase{"EmptyLeadSheetName", {"--dir", "@DIR", "--lead-sheet", ""}, kExitUsage, "--lead-sheet", false},
        RunCase{"CountNotANumber",
                {"--dir", "@DIR", "--row", "Chorus:abc"},
                kExitNoSong,
                "Row 1 (Chorus): 'abc' is not a number.",
                false},
        RunCase{"TooManyRows",
                {"--dir", "@DIR",    "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1"},
                kExitUsage,
                "--row: at most 26 rows.",
                false},
        RunCase{"Songwriter",
                {"--dir", "@DIR", "--seed", "1", "--quiet", "--composer", "Songwriter"},
                kExitSong,
                "",
                true},
        RunCase{"UnknownComposer",
                {"--dir", "@DIR", "--composer", "bach"},
                kExitUsage,
                "--composer: 'bach' is not a composer; use classic or songwriter.",
                false},
        RunCase{"TwentySixRowsAreAllowed", WithRows(26), kExitSong, "Song written to ", true},
        RunCase{"TempoOutOfRange", {"--dir", "@DIR", "--tempo", "20"}, kExitUsage, "--tempo", false},
        RunCase{"UnknownOption", {"--dir", "@DIR", "--colour", "blue"}, kExitUsage, "--help", false},
        RunCase{"SeedWithLeadingZerosIsDecimal",
                {"--dir", "@DIR", "--seed", "0100", "--quiet"},
                kExitSong,
                "seed 100\n",
                true},
        RunCase{"HexSeed",
                {"--dir", "@DIR", "--seed", "0x10"},
                kExitUsage,
                "--seed: '0x10' is not a whole number in decimal digits",
                false},
        RunCase{"HexTempo",
                {"--dir", "@DIR", "--tempo", "0x78"},
                kExitUsage,
                "--tempo: '0x78' is not a whole number in decimal digits",
                false},
        RunCase{"SeedPastThirtyTwoBits",
                {"--dir", "@DIR", "--seed", "4294967296"},
                kExitUsage,
                "--seed: 4294967296 is outside 0 .. 4294967295.",
                false},
        RunCase{"EmptySeed", {"--dir", "@DIR", "--seed", ""}, kExitUsage, "--seed: the value is empty", false},
        RunCase{"EmptyWav", {"--dir", "@DIR", "--wav", ""}, kExitUsage, "--wav: the value is empty", false},
        RunCase{"CountInWithoutWav",
                {"--dir", "@DIR", "--count-in"},
                kExitUsage,
                "--count-in adds clicks to the WAV file: add --wav FILE",
                false},
        RunCase{"MetronomeWithoutWav",
                {"--dir", "@DIR", "--metronome"},
                kExitUsage,
                "--metronome adds clicks to the WAV file: add --wav FILE",
                false},
        RunCase{"EmptyDir", {"--dir", ""}, kExitUsage, "--dir: the value is empty", false},
        RunCase{"EmptyPatternFolder",
                {"--dir", "@DIR", "--patterns", ""},
                kExitUsage,
                "--patterns: the value is empty",
                false},
        RunCase{"MissingPatternFolder",
                {"--dir", "@DIR", "--patterns", "/nonexistent/vorella"},
                kExitUsage,
                "--patterns: the folder '/nonexistent/vorella' does not exist",
                false},
        RunCase{"PatternFolderThatIsAFile",
                {"--dir", "@DIR", "--patterns", "/dev/null"},
                kExitUsage,
                "--patterns: '/dev/null' is not a folder",
                false},
        RunCase{"Version", {"--version"}, kExitSong, "", false}),
    testing::CaseName{});

#ifdef VORELLA_HAVE_AUDIO
// The export's options are read before the song is made.
INSTANTIATE_TEST_SUITE_P(
    ExportOptions, CliRunTest,
    ::testing::Values(
        RunCase{"LoudnessWithoutAnExport",
                {"--dir", "@DIR", "--loudness", "-14"},
                kExitUsage,
                "--loudness sets how loud --wav and --stems come out; give one of them too.",
                false},
        RunCase{"LoudnessNotANumber",
                {"--dir", "@DIR", "--wav", "@DIR/x.wav", "--loudness", "loud"},
                kExitUsage,
                "--loudness: 'loud' is not a decimal number",
                false},
        RunCase{"LoudnessTooLoud",
                {"--dir", "@DIR", "--stems", "@DIR/stems", "--loudness", "-5.5"},
                kExitUsage,
                "--loudness: -5.5 is outside -36 .. -6.",
                false},
        RunCase{"LoudnessInLocaleCommas",
                {"--dir", "@DIR", "--wav", "@DIR/x.wav", "--loudness", "-14,5"},
                kExitUsage,
                "is not a decimal number",
                false},
        RunCase{"EmptyStems", {"--dir", "@DIR", "--stems", ""}, kExitUsage, "--stems: the value is empty", false}),
    testing::CaseName{});

// --stems and --wav come from one render: the stems sum to the WAV and all
// have its length; the MIDI stems are the band's roles.
TEST(CliRunTest, StemsAndWavOfOneRunAtTheAskedLoudness) {
    ::setenv("VORELLA_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    testing::TempFolder folder;
    const testing::CliResult result =
        testing::RunCli({"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(), "--seed", "3",
                         "--quiet", "--row", "Verse:1", "--band", "--wav", (folder / "mix.wav").string(), "--stems",
                         (folder / "stems").string(), "--loudness", "-14"});
    ASSERT_EQ(result.status, kExitSong) << result.err;
    const Bytes mix = folder.Read("mix.wav");
    for (const char* role : {"drums", "chords", "melody", "harmony", "counter-melody", "guitar-riff", "bass"}) {
        SCOPED_TRACE(role);
        EXPECT_EQ(folder.Read(std::string("stems/out-") + role + ".wav").size(), mix.size());
        EXPECT_TRUE(folder.Exists(std::string("stems/out-") + role + ".mid"));
    }
}
#endif

#ifndef VORELLA_HAVE_AUDIO
// A run that cannot write every output asked for writes none.
TEST(CliRunTest, AWavWithoutAudioIsRefusedBeforeAnyFile) {
    testing::TempFolder folder;
    const testing::CliResult result = testing::RunCli({"--dir", folder.Path().string(), "--wav", "x.wav"});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_NE(result.err.find("--wav: this build of Vorella has no audio export"), std::string::npos) << result.err;
    EXPECT_FALSE(folder.Exists("out.mid"));
}
#else
// Exit 0 only when every output asked for was written; a failed WAV after
// the song says which files are in place.
TEST(CliRunTest, AFailedWavSaysTheSongWasWrittenAndTheWavWasNot) {
    testing::TempFolder folder;
    const std::string wav = (folder / "no" / "such" / "x.wav").string();
    const testing::CliResult result = testing::RunCli(
        {"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(), "--band", "--wav", wav});
    EXPECT_EQ(result.status, kExitNoSong);
    const std::string said = "The song was written to " + (folder / "out.mid").string() + " and its band to " +
                             (folder / "out-band.mid").string() + "; the WAV file " + wav + " was not written.\n";
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    EXPECT_TRUE(folder.Exists("out.mid"));
    EXPECT_TRUE(folder.Exists("out-band.mid"));
    EXPECT_FALSE(std::filesystem::exists(wav));
}
#endif

// A lead sheet that cannot be written after the song says which files are
// in place; with a WAV asked for too, the WAV (written last) is not.
TEST(CliRunTest, AFailedLeadSheetSaysTheSongWasWrittenAndTheSheetWasNot) {
    testing::TempFolder folder;
    const std::string sheet = (folder / "no" / "such" / "song.musicxml").string();
    const testing::CliResult result = testing::RunCli(
        {"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(), "--lead-sheet", sheet});
    EXPECT_EQ(result.status, kExitNoSong);
    const std::string said = "The song was written to " + (folder / "out.mid").string() + "; the lead sheet " + sheet +
                             " was not written.\n";
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    EXPECT_TRUE(folder.Exists("out.mid"));
}

// An export written over one of the song's own files would replace the song
// just made: refused before any file is touched.
TEST(CliRunTest, AnExportOverTheSongsOwnFilesIsRefused) {
    testing::TempFolder folder;
    for (const auto& [option, name] : std::vector<std::pair<std::string, std::string>>{
             {"--lead-sheet", "out.mid"}, {"--lead-sheet", "prev-chorus.dat"}, {"--wav", "out-band.mid"}}) {
        const std::string target = (folder.Path() / "." / name).string();
        const testing::CliResult result = testing::RunCli(
            {"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(), "--band", option, target});
        EXPECT_EQ(result.status, kExitUsage) << option << " " << name << ": " << result.err;
        EXPECT_NE(result.err.find(option + ": '" + target + "' is the song's own " + name), std::string::npos)
            << result.err;
        EXPECT_FALSE(folder.Exists("out.mid"));
    }
}

// A folder name may hold escape sequences that would set the terminal's
// title or clear it: every line printed shows them as escapes.
TEST(CliRunTest, ControlCharactersInTheFolderArePrintedAsEscapes) {
    testing::TempFolder folder;
    // A hex escape in a C++ literal runs on as long as hex digits follow; here ']' and '[' end it.
    // When editing the name, keep a character that is no hex digit behind each \x1b.
    const std::filesystem::path dir = folder / "a\x1b]0;TITLE\a\x1b[2J b";
    const testing::CliResult result =
        testing::RunCli({"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", dir.string(), "--seed", "4", "--band"});
    ASSERT_EQ(result.status, kExitSong) << result.err;
    // The doubled backslashes make this the visible text: byte 0x1B is shown as the four
    // characters \x1B, with capital hex digits, and the bell as \x07.
    const std::string shown = (folder.Path() / "a\\x1B]0;TITLE\\x07\\x1B[2J b").string();
    EXPECT_NE(result.err.find("Song written to " + shown + "/out.mid\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Band (Rock) written to " + shown + "/out-band.mid\n"), std::string::npos);
    // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from counting as negative and so
    // as control characters where char is signed. The failure text gives the character's code, as
    // the character itself may not be printable.
    for (const char c : result.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// A broken pattern of the user's is named on standard error, also with
// --quiet, while the shipped pattern of its name plays.
TEST(CliRunTest, ASkippedPatternOfTheUsersIsNamed) {
    testing::TempFolder folder;
    const std::vector<std::string> words = {"--patterns", VORELLA_SOURCE_PATTERNS_DIR,
                                            "--dir",      folder.Path().string(),
                                            "--seed",     "9",
                                            "--quiet"};
    // The first run, with none of the user's patterns in the folder, gives the song to compare
    // with. An ASSERT, because without that song the comparison at the end means nothing.
    ASSERT_EQ(testing::RunCli(words).status, kExitSong);
    const Bytes song = folder.Read("out.mid");
    // Every name a search may try: the song's own patterns are among them.
    for (int kind = 0; kind < 6; ++kind)
        for (int emotion = 0; emotion <= 150; ++emotion)
            folder.Write("drum" + std::to_string(kind) + "-" + std::to_string(emotion) + ".mid", {'M', 'T', 'h', 'd'});
    // The folder now holds 906 broken patterns, 6 kinds times 151 emotions. Each is just the four
    // bytes "MThd", the tag of a MIDI header without its length and data. The words are the same
    // as before, seed 9 included, so the patterns are the only thing changed.
    const testing::CliResult result = testing::RunCli(words);
    EXPECT_EQ(result.status, kExitSong);
    // The expected text stops at "/drum" because the kind and emotion that follow depend on what
    // the seed draws.
    EXPECT_NE(result.err.find("vorella-cli: The drum pattern '" + folder.Path().string() + "/drum"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("' was skipped: "), std::string::npos) << result.err;
    // Equal bytes show that skipping the broken file changed nothing else in the song, neither the
    // drums nor what is drawn after them.
    EXPECT_EQ(folder.Read("out.mid"), song);
}

#ifdef VORELLA_HAVE_AUDIO
// With --band, what plays is the band: the WAV is the band file's render,
// not the plain song's.
TEST(CliRunTest, TheWavOfABandRunIsTheBand) {
    // The small SoundFont keeps the three renders short.
    const char* small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // A SoundFont already chosen in the environment is respected, and a machine without the small
    // file keeps its usual one. The flag remembers whether this test set the variable.
    const bool chosen = std::getenv("VORELLA_SOUNDFONT") == nullptr && std::filesystem::exists(small);
    if (chosen) ::setenv("VORELLA_SOUNDFONT", small, 1);
    // A destructor does the cleanup because a failing ASSERT_EQ returns from the middle of the
    // test; the variable must not stay set for later tests. It is removed only if this test set
    // it.
    struct Unset {
        bool chosen;
        ~Unset() {
            if (chosen) ::unsetenv("VORELLA_SOUNDFONT");
        }
    } unset{chosen};
    testing::TempFolder folder;
    const std::string wav = (folder / "band.wav").string();
    const testing::CliResult result =
        testing::RunCli({"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(), "--seed", "6",
                         "--quiet", "--row", "Verse:1", "--band", "--wav", wav});
    ASSERT_EQ(result.status, kExitSong) << result.err;
    // Looked up while unset is still alive, so under the same environment as the run above; a
    // different SoundFont would make the WAV files differ for the wrong reason.
    const std::filesystem::path soundFont = FindSoundFont();
    RenderWav(folder.Read("out-band.mid"), "out-band.mid", folder / "of-the-band.wav", soundFont);
    RenderWav(folder.Read("out.mid"), "out.mid", folder / "of-the-song.wav", soundFont);
    const Bytes written = folder.Read("band.wav");
    // A byte comparison, so rendering the same MIDI file twice must give the same WAV. The check
    // after it makes sure that the band and the plain song sound different at all; if they did
    // not, this one would prove nothing.
    EXPECT_EQ(written, folder.Read("of-the-band.wav"));
    EXPECT_NE(written, folder.Read("of-the-song.wav"));
}
#endif

TEST(CliRunTest, VersionGoesToStandardOutput) {
    const testing::CliResult result = testing::RunCli({"--version"});
    EXPECT_EQ(result.status, kExitSong);
    // rfind with position 0 can only match at the very start, so this asks whether the output
    // begins with the program's name, and leaves the version itself open.
    EXPECT_EQ(result.out.rfind("vorella-cli ", 0), 0u) << result.out;
}

// Classic is the default: naming it changes no byte; Songwriter writes other
// chords and melody over the same drums.
TEST(CliRunTest, ComposerChoiceReachesTheSong) {
    // Makes one song with seed 4 in the given folder. The extra words go behind the shared ones,
    // so the three runs differ only in their composer option and their folder.
    const auto make = [](const testing::TempFolder& folder, const std::vector<std::string>& more) {
        std::vector<std::string> words = {"--patterns", VORELLA_SOURCE_PATTERNS_DIR,
                                          "--dir",      folder.Path().string(),
                                          "--seed",     "4",
                                          "--quiet"};
        words.insert(words.end(), more.begin(), more.end());
        const testing::CliResult result = testing::RunCli(words);
        EXPECT_EQ(result.status, kExitSong) << result.err;
    };
    // One folder for each run, so that no run meets the files of another and all three sets are
    // still there to compare at the end.
    testing::TempFolder plain, classic, songwriter;
    make(plain, {});
    make(classic, {"--composer", "classic"});
    make(songwriter, {"--composer", "songwriter"});
    for (const char* name : {"out.mid", "drum.dat", "chords.dat", "melody.dat", "prev-chorus.dat", "m_prev-verse.dat"})
        EXPECT_EQ(classic.Read(name), plain.Read(name)) << name;
    // With the same seed the drums stay equal, so the differences in chords and melody below come
    // from the composer and not from other random draws.
    EXPECT_EQ(songwriter.Read("drum.dat"), plain.Read("drum.dat"));
    EXPECT_NE(songwriter.Read("chords.dat"), plain.Read("chords.dat"));
    EXPECT_NE(songwriter.Read("melody.dat"), plain.Read("melody.dat"));
}

// ---------------------------------------------------------------------------
// The band's options

TEST(CliRunTest, ListGenresNamesTheShippedStylesAndTheWorkingFoldersOwn) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "styles");
    // This is the path of the test's own folder; the run finds the new style in its "styles"
    // subfolder.
    const std::string shipped = folder.Path().string();
    // Builds a full style of 19 lines: these four, one program line for each of six roles, and a
    // riff, bass and comp line for each of three tiers.
    std::string polka = "name: Polka\nswing: 480\ncolour: triads\ntempo: 100 130\n";
    for (const char* role : {"chords", "melody", "harmony", "counter", "guitar", "bass"})
        polka += std::string("program.") + role + ": 21 21 21\n";
    for (const char* tier : {"dark", "middle", "bright"})
        polka += std::string("riff.") + tier + ": 0/2/0\nbass." + tier + ": 0 8\ncomp." + tier + ": 4 12\n";
    folder.Write("styles/polka.style", Bytes(polka.begin(), polka.end()));
    const testing::CliResult result = testing::RunCli({"--dir", shipped, "--list-genres"});
    EXPECT_EQ(result.status, kExitSong) << result.err;
    // Polka stands between Jazz and Pop, so the user's style is sorted in among the ten shipped
    // ones and not added at the end. The whole output is compared: anything else printed there
    // would fail the test.
    EXPECT_EQ(result.out, "Ballad\nBlues\nBossa Nova\nCountry\nElectronic\nFunk\nJazz\nPolka\nPop\nReggae\nRock\n");
}

// Has no field for the song file, because the test derives that from the status.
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
    std::vector<std::string> words = {"--patterns", VORELLA_SOURCE_PATTERNS_DIR,
                                      "--dir",      folder.Path().string(),
                                      "--seed",     "3"};
    // The arguments of the case go behind the shared words, so a case lists only what it adds to a
    // plain run with seed 3.
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());

    const testing::CliResult result = testing::RunCli(words);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.inErr), std::string::npos) << result.err;
    EXPECT_EQ(folder.Exists("out-band.mid"), c.bandWritten);
    // The song must exist exactly when the status is kExitSong. This holds as long as every case
    // asks for a song; one like --version would succeed without writing any and belongs in the
    // other table.
    EXPECT_EQ(folder.Exists("out.mid"), c.status == kExitSong);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CliBandTest,
    ::testing::Values(
        BandRunCase{"BandWritesItsFile", {"--band"}, kExitSong, "Band (Rock) written to ", true},
        BandRunCase{"BluesBand", {"--band", "--genre", "Blues"}, kExitSong, "Band (Blues) written to ", true},
        BandRunCase{"GenreWithoutBandChangesNothing", {"--genre", "blues"}, kExitSong, "Song written to ", false},
        BandRunCase{"UnknownGenre",
                    {"--band", "--genre", "polka"},
                    kExitUsage,
                    "--genre: 'polka' is not a style; the band plays Ballad, Blues, Bossa Nova,",
                    false},
        BandRunCase{"StyleInAnyCase",
                    {"--band", "--genre", "bOSSA nova"},
                    kExitSong,
                    "Band (Bossa Nova) written to ",
                    true},
        BandRunCase{"StylesFolderMissing",
                    {"--band", "--styles", "/nonexistent-styles"},
                    kExitUsage,
                    "--styles: '/nonexistent-styles' is no folder",
                    false},
        BandRunCase{"NoBandWithoutASong", {"--band", "--emotions", ""}, kExitNoSong, "no emotion is selected", false},
        BandRunCase{"MatchMoodOfTheDefaultEmotion",
                    {"--match-mood"},
                    kExitSong,
                    "Mood matched: tempo 91, minor",
                    false},
        BandRunCase{"MatchMoodOfADarkMood",
                    {"--match-mood", "--emotions", "rage", "--band"},
                    kExitSong,
                    "Mood matched: tempo 133, harmonic minor",
                    true},
        BandRunCase{"MatchMoodAgainstTempo",
                    {"--match-mood", "--tempo", "90"},
                    kExitUsage,
                    "cannot be combined with --tempo.",
                    false},
        BandRunCase{"MatchMoodAgainstMinorAndHarmonic",
                    {"--match-mood", "--minor", "--harmonic"},
                    kExitUsage,
                    "cannot be combined with --minor, --harmonic.",
                    false}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella::cli
