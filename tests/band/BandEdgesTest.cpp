// The band's small rules at their edges: how notes are tidied at the song's
// end, velocities kept playable, and which instrument a role's average pick
// chooses.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "band/BandContext.h"
#include "band/MakeBand.h"
#include "base/RandomSource.h"
#include "song/CreateSong.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

constexpr int kSongTicks = 7680;  // one block

struct TidyCase {
    const char* name;
    std::vector<BandNote> notes;
    std::vector<BandNote> tidied;
};

void PrintTo(const TidyCase& c, std::ostream* out) { *out << c.name; }

class TidyTest : public ::testing::TestWithParam<TidyCase> {};

TEST_P(TidyTest, KeepsNotesInsideTheSongAndLetsThemRingABeat) {
    std::vector<BandNote> notes = GetParam().notes;
    band::Tidy(notes, kSongTicks);
    EXPECT_EQ(notes, GetParam().tidied);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, TidyTest,
    ::testing::Values(TidyCase{"InsideUntouched", {{60, 0, 480, 90}}, {{60, 0, 480, 90}}},
                      TidyCase{"StartingAtTheEndDropped", {{60, 7680, 480, 90}}, {}},
                      TidyCase{"StartingJustBeforeTheEndKept", {{60, 7679, 1, 90}}, {{60, 7679, 1, 90}}},
                      TidyCase{"RingsOneBeatPastTheEnd", {{60, 7000, 4000, 90}}, {{60, 7000, 1640, 90}}},
                      TidyCase{"EndingWithinTheBeatUntouched", {{60, 7000, 1000, 90}}, {{60, 7000, 1000, 90}}},
                      TidyCase{"SilentVelocityRaisedToOne", {{60, 0, 480, 0}}, {{60, 0, 480, 1}}},
                      TidyCase{"StruckAgainShortened", {{60, 0, 960, 90}, {60, 480, 480, 80}},
                               {{60, 0, 480, 90}, {60, 480, 480, 80}}}),
    [](const ::testing::TestParamInfo<TidyCase>& info) { return std::string(info.param.name); });

struct VelocityCase {
    const char* name;
    double value;
    int velocity;
};

void PrintTo(const VelocityCase& c, std::ostream* out) { *out << c.name; }

class VelocityTest : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(VelocityTest, IsRoundedAndNeverANoteOff) { EXPECT_EQ(band::Velocity(GetParam().value), GetParam().velocity); }

INSTANTIATE_TEST_SUITE_P(Values, VelocityTest,
                         ::testing::Values(VelocityCase{"Zero", 0.0, 1}, VelocityCase{"BelowAHalf", 0.4, 1},
                                           VelocityCase{"Rounded", 63.5, 64}, VelocityCase{"Top", 127.0, 127},
                                           VelocityCase{"AboveTheTop", 300.0, 127}),
                         [](const ::testing::TestParamInfo<VelocityCase>& info) { return std::string(info.param.name); });

// Every block of the song given the same picks: the average pick chooses the
// chords' instrument (rock: dark 48, middle 4, bright 0).
struct SoundCase {
    const char* name;
    int pick;
    int program;
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class ChordSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ChordSoundTest, TheAveragePickChoosesDarkMiddleOrBright) {
    testing::TempFolder folder;
    SongState state;
    MersenneSource random(3);
    Song song;
    CreateSong(SongRequest{}, state, random, SongFolders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}}, song);
    ASSERT_TRUE(song.complete);
    for (BlockPicks& picks : song.plan.picks) picks.chords = GetParam().pick;
    EXPECT_EQ(MakeBand(song, Genre::Rock, 3).Part(BandRole::Chords).program, GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Picks, ChordSoundTest,
                         ::testing::Values(SoundCase{"DarkBelow50", 49, 48}, SoundCase{"MiddleFrom50", 50, 4},
                                           SoundCase{"MiddleUpTo100", 100, 4}, SoundCase{"BrightAbove100", 101, 0}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorella
