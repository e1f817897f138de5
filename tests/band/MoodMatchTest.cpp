#include "band/MoodMatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "plan/EmotionMood.h"
#include "plan/Emotions.h"
#include "song/DrumPatternSearch.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

struct MoodCase {
    const char* name;
    std::vector<int> emotions;
    int valence;
    int arousal;
    int tempo;
    bool minor;
    // True only for averages of 23 to 52 in these cases, a band inside the minor range, which
    // itself ends at 67.
    bool harmonic;
};

class MatchMoodTest : public ::testing::TestWithParam<MoodCase> {};

TEST_P(MatchMoodTest, ValenceSetsTheModeArousalTheTempo) {
    const std::vector<std::filesystem::path> shipped{VORELLA_SOURCE_PATTERNS_DIR};
    const MoodSettings settings = MatchMood(GetParam().emotions, shipped);
    EXPECT_EQ(settings.valence, GetParam().valence);
    EXPECT_EQ(settings.arousal, GetParam().arousal);
    EXPECT_EQ(settings.tempo, GetParam().tempo);
    EXPECT_EQ(settings.minor, GetParam().minor);
    EXPECT_EQ(settings.harmonic, GetParam().harmonic);

    SongRequest request;
    ApplyMood(settings, request);
    EXPECT_EQ(request.tempo, GetParam().tempo);
    EXPECT_EQ(request.Mode(), !GetParam().minor     ? ScaleMode::Major
                              : GetParam().harmonic ? ScaleMode::HarmonicMinor
                                                    : ScaleMode::NaturalMinor);
    EXPECT_EQ(request.moodReading, kMoodReadingEdition);
}

// The valence and arousal of docs/moods.md; the tempo is 108 + arousal / 4.
INSTANTIATE_TEST_SUITE_P(
    Selections, MatchMoodTest,
    ::testing::Values(
        MoodCase{"Suicidal", {0}, -95, -70, 91, true, false}, MoodCase{"Sadness", {11}, -70, -60, 93, true, false},
        MoodCase{"Calm", {91}, 60, -75, 90, false, false}, MoodCase{"Fear", {18}, -75, 70, 125, true, true},
        MoodCase{"Terror", {28}, -90, 95, 131, true, true}, MoodCase{"Rage", {45}, -90, 100, 133, true, true},
        MoodCase{"Joy", {133}, 90, 75, 126, false, false}, MoodCase{"Euphoria", {150}, 95, 100, 133, false, false},
        MoodCase{"LowestHarmonicArousal", {4}, -90, 50, 120, true, true},
        MoodCase{"TenseButBelowHarmonic", {19}, -45, 45, 119, true, false},
        MoodCase{"NeutralValenceIsMajor", {84}, 0, 30, 115, false, false},
        MoodCase{"SlightlyNegativeIsMinor", {87}, -5, -30, 101, true, false},
        MoodCase{"MeanOfTheSelection", {11, 133}, 10, 7, 109, false, false},
        MoodCase{"MeanRoundsTowardZero", {0, 150}, 0, 15, 111, false, false},
        MoodCase{"RepeatsAndOutsidersAreIgnored", {140, 140, 151, -1}, 80, 30, 115, false, false}),
    testing::CaseName{});

TEST(MatchMoodOrderTest, TenseMoodsAreFasterThanSadAndCalmOnes) {
    const std::vector<std::filesystem::path> shipped{VORELLA_SOURCE_PATTERNS_DIR};
    const auto tempo = [&](int emotion) { return MatchMood(std::vector<int>{emotion}, shipped).tempo; };
    for (const int fast : {45, 28, 18})      // rage, terror, fear
        for (const int slow : {11, 91, 10})  // sadness, calm, melancholy
            EXPECT_GT(tempo(fast), tempo(slow)) << fast << " against " << slow;
}

TEST(MatchMoodOrderTest, TheShippedPatternsLeaveTheArousalsTempo) {
    // Their hints lie on the library's rule, so only a pattern of one's own moves the tempo.
    const std::vector<std::filesystem::path> shipped{VORELLA_SOURCE_PATTERNS_DIR};
    for (int emotion = 0; emotion < kEmotionCount; ++emotion)
        EXPECT_EQ(MatchMood(std::vector<int>{emotion}, shipped).tempo, ArousalTempo(EmotionMoodOf(emotion).arousal))
            << "emotion " << emotion;
}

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

INSTANTIATE_TEST_SUITE_P(Hints, TempoHintTest,
                         ::testing::Values(HintCase{"OwnPatternMovesByItsDistanceFromTheRule", 300000, 186},
                                           HintCase{"FasterThanTheSlider", 100000, 320},
                                           HintCase{"SlowerThanTheSlider", 2000000, 40},
                                           HintCase{"NoPatternTakesTheArousalsTempo", 0, 91}),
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
