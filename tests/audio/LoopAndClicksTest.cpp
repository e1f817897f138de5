// A loop played through FluidSynth, where the loop jumps back, and the
// count-in and clicks rendered into a WAV file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/LoopRange.h"
#include "audio/SongPlayer.h"
#include "midi/PlayBytes.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using namespace std::chrono_literals;
using testing::kTicksPerBeat;
using testing::SmallSong;
using testing::WaitFor;

struct JumpCase {
    const char* name;
    int previousTick;
    int tick;
    std::optional<int> jump;
};

class LoopJumpTest : public ::testing::TestWithParam<JumpCase> {};

TEST_P(LoopJumpTest, JumpsBackOnlyWhenPlaybackReachesTheEnd) {
    const JumpCase& c = GetParam();
    EXPECT_EQ(LoopJump(c.previousTick, c.tick, LoopRange{3840, 11520}), c.jump);
}

INSTANTIATE_TEST_SUITE_P(Ticks, LoopJumpTest,
                         ::testing::Values(JumpCase{"Inside", 5000, 5002, std::nullopt},
                                           JumpCase{"OneTickBeforeTheEnd", 11517, 11519, std::nullopt},
                                           JumpCase{"ExactlyAtTheEnd", 11518, 11520, 3840},
                                           JumpCase{"OverTheEndInOneStep", 11510, 11530, 3840},
                                           JumpCase{"FromBeforeTheStart", 100, 11600, 3840},
                                           JumpCase{"PastTheEndAlready", 12000, 12003, std::nullopt},
                                           JumpCase{"JustSought", -1, 11600, std::nullopt}),
                         testing::CaseName());

TEST(LoopJump, AnEmptyRangeNeverJumps) {
    EXPECT_EQ(LoopJump(100, 200, LoopRange{150, 150}), std::nullopt);
    EXPECT_EQ(LoopJump(100, 200, LoopRange{180, 150}), std::nullopt);
}

TEST(LoopPlayback, TheLoopRepeatsAndThePositionStaysInside) {
    SongPlayer player;
    const int start = 2 * kTicksPerBeat;
    const int end = 4 * kTicksPerBeat;  // one second
    player.OpenBytes(SmallSong(8), "song.mid");
    player.SetLoop(LoopRange{start, end});
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= start; }, 3s));
    int wraps = 0;
    int last = player.CurrentTick();
    const auto until = std::chrono::steady_clock::now() + 2500ms;
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
        const int tick = player.CurrentTick();
        // One step of the player may pass the end before the jump.
        EXPECT_LE(tick, end + kTicksPerBeat / 8);
        EXPECT_GE(tick, start);
        if (tick < last) ++wraps;
        last = tick;
    }
    EXPECT_GE(wraps, 2) << "the loop did not repeat";
    EXPECT_TRUE(player.IsPlaying());

    player.SetLoop(std::nullopt);
    EXPECT_TRUE(WaitFor([&] { return player.CurrentTick() > end + kTicksPerBeat; }, 3s))
        << "the song does not go on past the loop once it is cleared";
}

TEST(LoopPlayback, APositionSoughtPastTheEndPlaysOn) {
    SongPlayer player;
    player.OpenBytes(SmallSong(8), "song.mid");
    player.SetLoop(LoopRange{0, 2 * kTicksPerBeat});
    player.Play();
    player.Seek(5 * kTicksPerBeat);
    EXPECT_TRUE(WaitFor([&] { return player.CurrentTick() >= 6 * kTicksPerBeat; }, 3s)) << player.CurrentTick();
}

/// Silence for two beats, then a piano note from the third beat to the fourth.
Bytes ANoteOnTheThirdBeat() {
    using testing::AppendChunk;
    using testing::AppendLength;
    Bytes conductor;
    AppendLength(conductor, 0);
    conductor.insert(conductor.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00});
    Bytes notes{0x00, 0xC0, 0x00};
    AppendLength(notes, 2 * kTicksPerBeat);
    notes.insert(notes.end(), {0x90, 60, 110});
    AppendLength(notes, kTicksPerBeat);
    notes.insert(notes.end(), {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    Bytes file;
    AppendChunk(file, "MThd", {0, 1, 0, 2, kTicksPerBeat >> 8, kTicksPerBeat & 0xFF});
    AppendChunk(file, "MTrk", conductor);
    AppendChunk(file, "MTrk", notes);
    return file;
}

TEST(LoopPlayback, TheNoteAtTheLoopsEndNeverSounds) {
    SongPlayer player;
    player.OpenBytes(ANoteOnTheThirdBeat(), "song.mid");
    // The loop ends exactly where the note starts.
    player.SetLoop(LoopRange{0, 2 * kTicksPerBeat});
    player.Play();
    int mostVoices = 0;
    int wraps = 0;
    int last = 0;
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(2ms);
        mostVoices = std::max(mostVoices, player.SoundingVoices());
        const int tick = player.CurrentTick();
        if (tick < last) ++wraps;
        last = tick;
    }
    EXPECT_GE(wraps, 2);
    EXPECT_EQ(mostVoices, 0) << "the note after the loop sounded at a jump";

    // Without the loop it sounds: the test would see it.
    player.SetLoop(std::nullopt);
    EXPECT_TRUE(WaitFor([&] { return player.SoundingVoices() > 0; }, 3s));
}

class ClickWavTest : public ::testing::Test {
protected:
    double Seconds(const Bytes& song, const char* name) {
        RenderWav(song, "song.mid", m_folder / name, testing::kTestSoundFont);
        const std::optional<testing::WavContent> wav = testing::ReadWav(m_folder.Read(name));
        if (!wav) ADD_FAILURE() << name << " is not a WAV file";
        return wav ? wav->Seconds() : 0;
    }
    testing::TempFolder m_folder;
};

TEST_F(ClickWavTest, ACountInMakesTheWavOneBarLonger) {
    const Bytes song = SmallSong(4);
    const double plain = Seconds(song, "plain.wav");
    const double counted = Seconds(MakePlayBytes(song, PlayOptions{true, 0, false}).bytes, "counted.wav");
    const double clicked = Seconds(MakePlayBytes(song, PlayOptions{false, 0, true}).bytes, "clicked.wav");
    // A bar of four beats at 120 beats per minute: two seconds.
    EXPECT_NEAR(counted - plain, 2.0, 0.01);
    EXPECT_NEAR(clicked, plain, 0.01);
}

}  // namespace
}  // namespace vorella
