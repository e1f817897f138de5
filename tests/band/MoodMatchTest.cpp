/*
 * Checks how a list of selected emotions turns into a tempo and a scale, and how those settings
 * reach a song request. The first group of cases uses the shipped patterns and walks along the
 * limits between the scales. The second writes a tiny pattern with a chosen tempo into a temporary
 * folder, to show that the tempo comes from the pattern found and is held within a range. An empty
 * selection must end in an error that tells the user what to do.
 */
#include "band/MoodMatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "song/DrumPatternSearch.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

struct MoodCase {
    const char* name;
    std::vector<int> emotions;
    // The whole-number mean of the valid emotions: 10 and 11 give 10. With 151 and -1 left out,
    // the last case gives 140; counting all four entries would give 107.
    int average;
    int tempo;
    bool minor;
    // True only for averages of 23 to 52 in these cases, a band inside the minor range, which
    // itself ends at 67.
    bool harmonic;
};

class MatchMoodTest : public ::testing::TestWithParam<MoodCase> {};

TEST_P(MatchMoodTest, DarkMoodsAreSlowerAndMinorBrightOnesFasterAndMajor) {
    const std::vector<std::filesystem::path> shipped{VORELLA_SOURCE_PATTERNS_DIR};
    const MoodSettings settings = MatchMood(GetParam().emotions, shipped);
    EXPECT_EQ(settings.averageEmotion, GetParam().average);
    EXPECT_EQ(settings.tempo, GetParam().tempo);
    EXPECT_EQ(settings.minor, GetParam().minor);
    EXPECT_EQ(settings.harmonic, GetParam().harmonic);

    SongRequest request;
    // Applied to a default request, so the test also covers the way from the settings to the mode
    // the song will use.
    ApplyMood(settings, request);
    EXPECT_EQ(request.tempo, GetParam().tempo);
    EXPECT_EQ(request.Mode(), !GetParam().minor     ? ScaleMode::Major
                              : GetParam().harmonic ? ScaleMode::HarmonicMinor
                                                    : ScaleMode::NaturalMinor);
}

// The shipped verse patterns suggest 60 + emotion / 2 beats per minute.
INSTANTIATE_TEST_SUITE_P(
    Selections, MatchMoodTest,
    ::testing::Values(MoodCase{"Suicidal", {0}, 0, 60, true, false},
                      MoodCase{"HighestNaturalMinorBelowTension", {22}, 22, 71, true, false},
                      MoodCase{"LowestHarmonic", {23}, 23, 71, true, true}, MoodCase{"Rage", {45}, 45, 82, true, true},
                      MoodCase{"HighestHarmonic", {52}, 52, 86, true, true},
                      MoodCase{"LowestNaturalMinorAboveTension", {53}, 53, 86, true, false},
                      MoodCase{"HighestMinor", {67}, 67, 93, true, false},
                      MoodCase{"LowestMajor", {68}, 68, 94, false, false},
                      MoodCase{"Indifferent", {90}, 90, 105, false, false},
                      MoodCase{"Euphoria", {150}, 150, 135, false, false},
                      MoodCase{"AverageOfTheSelection", {0, 150}, 75, 97, false, false},
                      MoodCase{"AverageRoundsDown", {10, 11}, 10, 65, true, false},
                      MoodCase{"RepeatsAndOutsidersAreIgnored", {140, 140, 151, -1}, 140, 130, false, false}),
    testing::CaseName{});

/// A verse pattern with the given tempo meta event bytes (microseconds per quarter).
Bytes VersePattern(std::uint32_t micros) {
    // A complete format 0 file: one track, 960 ticks per quarter (03 C0) and a track of 19 bytes,
    // a length that must be changed with the events. It holds the tempo and one kick; the delta BC
    // 00 is 60 * 128 = 7680 ticks, so the kick lasts a whole block. The tempo has three bytes, so
    // micros must stay below 2 to the power of 24.
    Bytes file{'M',
               'T',
               'h',
               'd',
               0,
               0,
               0,
               6,
               0,
               0,
               0,
               1,
               0x03,
               0xC0,
               'M',
               'T',
               'r',
               'k',
               0,
               0,
               0,
               19,
               0x00,
               0xFF,
               0x51,
               0x03,
               static_cast<std::uint8_t>(micros >> 16),
               static_cast<std::uint8_t>((micros >> 8) & 0xFF),
               static_cast<std::uint8_t>(micros & 0xFF),
               0x00,
               0x99,
               0x24,
               0x64,
               0xBC,
               0x00,
               0x24,
               0x00,
               0x00,
               0xFF,
               0x2F,
               0x00};
    return file;
}

struct HintCase {
    const char* name;
    std::uint32_t micros;  ///< 0: no pattern in the folder at all
    // The expected beats per minute: 60000000 / micros, held between 40 and 320.
    int tempo;
};

class TempoHintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(TempoHintTest, TheFoundPatternsTempoWithinTheTempoRange) {
    testing::TempFolder folder;
    // With 0 the folder stays empty. The file is stored under 75 and still has to be found for the
    // emotion 90 asked for below.
    if (GetParam().micros) folder.Write(DrumPatternFileName(1, 75), VersePattern(GetParam().micros));
    const std::vector<std::filesystem::path> folders{folder.Path()};
    EXPECT_EQ(MatchMood(std::vector<int>{90}, folders).tempo, GetParam().tempo);
}

// 300000 gives 200 as it is, 100000 would give 600 and is cut to 320, and 2000000 would give 30
// and is raised to 40. Without a pattern the tempo is 60 + 90 / 2 = 105.
INSTANTIATE_TEST_SUITE_P(Hints, TempoHintTest,
                         ::testing::Values(HintCase{"OwnPattern", 300000, 200},
                                           HintCase{"FasterThanTheSlider", 100000, 320},
                                           HintCase{"SlowerThanTheSlider", 2000000, 40},
                                           HintCase{"NoPatternTakesTheLibrarysRule", 0, 105}),
                         testing::CaseName{});

TEST(MatchMoodErrorTest, NothingSelectedSaysWhatToDo) {
    const std::vector<std::filesystem::path> shipped{VORELLA_SOURCE_PATTERNS_DIR};
    // Caught by hand because the message matters as well as the type; an exception of another type
    // leaves the test and fails it.
    try {
        MatchMood(std::vector<int>{}, shipped);
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        // Only this part of the message is fixed, so the words around it may change.
        EXPECT_NE(std::string(error.what()).find("Select one or more emotions"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace vorella
