// The band's small rules at their edges: how notes are tidied at the song's
// end and velocities kept playable.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "band/internal/BandContext.h"

namespace vorella {
namespace {

constexpr int kSongTicks = 7680;  // one block

struct TidyCase {
    const char* name;
    std::vector<BandNote> notes;
    std::vector<BandNote> tidied;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const TidyCase& c, std::ostream* out) { *out << c.name; }

class TidyTest : public ::testing::TestWithParam<TidyCase> {};

TEST_P(TidyTest, KeepsNotesInsideTheSongAndLetsThemRingABeat) {
    // Tidy changes the list in place and the parameter is const, so the test works on a copy.
    std::vector<BandNote> notes = GetParam().notes;
    band::Tidy(notes, kSongTicks);
    EXPECT_EQ(notes, GetParam().tidied);
}

// A note reads as pitch, start, length, velocity. One beat of 960 ticks may ring past the end, so
// the limit is 7680 + 960 = 8640: a note from 7000 is cut to 1640 ticks, while one ending at 8000
// is left alone. A pitch struck again at 480 shortens its earlier note from 960 ticks to 480.
INSTANTIATE_TEST_SUITE_P(
    Notes, TidyTest,
    ::testing::Values(TidyCase{"InsideUntouched", {{60, 0, 480, 90}}, {{60, 0, 480, 90}}},
                      TidyCase{"StartingAtTheEndDropped", {{60, 7680, 480, 90}}, {}},
                      TidyCase{"StartingJustBeforeTheEndKept", {{60, 7679, 1, 90}}, {{60, 7679, 1, 90}}},
                      TidyCase{"RingsOneBeatPastTheEnd", {{60, 7000, 4000, 90}}, {{60, 7000, 1640, 90}}},
                      TidyCase{"EndingWithinTheBeatUntouched", {{60, 7000, 1000, 90}}, {{60, 7000, 1000, 90}}},
                      TidyCase{"SilentVelocityRaisedToOne", {{60, 0, 480, 0}}, {{60, 0, 480, 1}}},
                      TidyCase{"StruckAgainShortened",
                               {{60, 0, 960, 90}, {60, 480, 480, 80}},
                               {{60, 0, 480, 90}, {60, 480, 480, 80}}}),
    [](const ::testing::TestParamInfo<TidyCase>& info) { return std::string(info.param.name); });

struct VelocityCase {
    const char* name;
    double value;
    int velocity;
};

void PrintTo(const VelocityCase& c, std::ostream* out) { *out << c.name; }

class VelocityTest : public ::testing::TestWithParam<VelocityCase> {};

// In MIDI a note-on with velocity 0 acts as a note-off, so the lowest result is 1.
TEST_P(VelocityTest, IsRoundedAndNeverANoteOff) { EXPECT_EQ(band::Velocity(GetParam().value), GetParam().velocity); }

// 0.4 rounds to 0 and is then raised to 1; 63.5 rounds up to 64; 300 is held at 127, the highest
// velocity MIDI allows.
INSTANTIATE_TEST_SUITE_P(Values, VelocityTest,
                         ::testing::Values(VelocityCase{"Zero", 0.0, 1}, VelocityCase{"BelowAHalf", 0.4, 1},
                                           VelocityCase{"Rounded", 63.5, 64}, VelocityCase{"Top", 127.0, 127},
                                           VelocityCase{"AboveTheTop", 300.0, 127}),
                         [](const ::testing::TestParamInfo<VelocityCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vorella
