// The one rule of which commands are enabled, by the song in view and the
// transport: a table of the states a songwriter goes through.

#include "view/CommandStates.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace vorella::testing {
namespace {

struct StateCase {
    const char* name;
    ViewedFacts facts;
    PlaybackState playback;
    CommandStates expected;
};

class CommandStatesTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(CommandStatesTest, EnablesWhatTheSongAndTheTransportAllow) {
    const StateCase& c = GetParam();
    const CommandStates states = CommandStatesFor(c.facts, c.playback);
    EXPECT_EQ(states.saveAs, c.expected.saveAs);
    EXPECT_EQ(states.exportWav, c.expected.exportWav);
    EXPECT_EQ(states.exportStems, c.expected.exportStems);
    EXPECT_EQ(states.exportLeadSheet, c.expected.exportLeadSheet);
    EXPECT_EQ(states.playPause, c.expected.playPause);
    EXPECT_EQ(states.stop, c.expected.stop);
    EXPECT_EQ(states.makeAgain, c.expected.makeAgain);
    EXPECT_EQ(states.edits, c.expected.edits);
    EXPECT_EQ(states.bandEdits, c.expected.bandEdits);
}

using S = ViewedSong;
using P = PlaybackState;

//                                       save   wav    stems  sheet  play   stop   again  edits  band
constexpr CommandStates kNothing{false, false, false, false, false, false, false, false, false};
constexpr CommandStates kSeedOnly{false, false, false, false, false, false, true, false, false};
constexpr CommandStates kMadeStopped{true, true, true, true, true, false, true, true, false};
constexpr CommandStates kMadeSounding{true, true, true, true, true, true, true, true, false};
constexpr CommandStates kBandStopped{true, true, true, true, true, false, true, true, true};
constexpr CommandStates kForeignStopped{true, true, true, false, true, false, false, false, false};
constexpr CommandStates kForeignPlaying{true, true, true, false, true, true, false, false, false};

INSTANTIATE_TEST_SUITE_P(
    States, CommandStatesTest,
    ::testing::Values(StateCase{"NoSongYet", {S::None, false, false}, P::NoSong, kNothing},
                      StateCase{"NoSongButASeedTyped", {S::None, false, true}, P::NoSong, kSeedOnly},
                      StateCase{"MadeStopped", {S::Made, false, true}, P::Stopped, kMadeStopped},
                      StateCase{"MadePlaying", {S::Made, false, true}, P::Playing, kMadeSounding},
                      StateCase{"MadePaused", {S::Made, false, true}, P::Paused, kMadeSounding},
                      StateCase{"MadeWithBand", {S::Made, true, true}, P::Stopped, kBandStopped},
                      StateCase{"KeptStopped", {S::Kept, false, true}, P::Stopped, kMadeStopped},
                      StateCase{"KeptWithBandPaused",
                                {S::Kept, true, true},
                                P::Paused,
                                {true, true, true, true, true, true, true, true, true}},
                      StateCase{"ForeignStopped", {S::Foreign, false, false}, P::Stopped, kForeignStopped},
                      StateCase{"ForeignWithBandNeverEdits", {S::Foreign, true, false}, P::Playing, kForeignPlaying},
                      // The transport still holds the deleted song's file: nothing plays it.
                      StateCase{"DeletedWhileTheTransportHoldsIt", {S::Deleted, true, true}, P::Playing, kSeedOnly},
                      StateCase{"DeletedStopped", {S::Deleted, false, false}, P::Stopped, kNothing},
                      // A song in view the transport cannot play offers no Play.
                      StateCase{"MadeWithoutPlayer",
                                {S::Made, false, true},
                                P::NoSong,
                                {true, true, true, true, false, false, true, true, false}}),
    CaseName());

}  // namespace
}  // namespace vorella::testing
