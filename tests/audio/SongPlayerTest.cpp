#include "audio/SongPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/AudioDrivers.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using namespace std::chrono_literals;
using testing::kTicksPerSecond;
using testing::SmallSong;
using testing::WaitFor;

// GoogleTest builds a new fixture for each test, so files written or deleted by one test do not
// reach the next. The player is a local of the test body and is destroyed before m_folder.
class SongPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder.Write("out.mid", SmallSong(8)); }  // four seconds

    std::filesystem::path Song() const { return m_folder / "out.mid"; }

    testing::TempFolder m_folder;
};

TEST_F(SongPlayerTest, WalksThroughPlayPauseResumeStopAndClose) {
    SongPlayer player;
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPaused());

    player.Open(Song());
    EXPECT_TRUE(player.IsOpen());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentTick(), 0);

    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    // The file driver plays in real time: half a second is about 480 ticks.
    const auto started = std::chrono::steady_clock::now();
    // The wait ends at tick 480. A driver that rendered faster than real time would get there
    // almost at once and fail the check below, which allows 150 ms of slack under the nominal 500
    // ms.
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= kTicksPerSecond / 2; }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 350ms);

    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsOpen());
    // The position is sampled only after a short settling time. The second sleep is long enough to
    // show movement: 400 ms of running playback would add about 384 ticks.
    std::this_thread::sleep_for(50ms);
    const int pausedAt = player.CurrentTick();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(player.CurrentTick(), pausedAt) << "the position moved while paused";

    player.Pause();  // resumes
    EXPECT_FALSE(player.IsPaused());
    EXPECT_TRUE(player.IsPlaying());
    // The position has to move again after resuming, not just the flags. The wait returns 240
    // ticks past the pause, which leaves 720 ticks of room before the upper bound below.
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= pausedAt + kTicksPerSecond / 4; }));
    EXPECT_LT(player.CurrentTick(), pausedAt + kTicksPerSecond) << "resumed elsewhere than where it paused";

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPaused());
    EXPECT_TRUE(player.IsOpen());

    player.Play();  // after Stop: from the beginning
    EXPECT_TRUE(player.IsPlaying());
    // The position was at least 720 before Stop (480 at the pause and 240 more), so a value under
    // 240 can only mean that Play went back to the start.
    EXPECT_LT(player.CurrentTick(), kTicksPerSecond / 4);

    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentTick(), 0);
    EXPECT_NO_THROW(player.Close());
}

TEST_F(SongPlayerTest, OpenAndPlayAgainStartsOverFromTheBeginning) {
    SongPlayer player;
    player.Open(Song());
    player.Play();
    // Playing on to tick 960 first keeps the later check meaningful: a position left over from the
    // first run could not be below 240.
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= kTicksPerSecond; }));

    // Open is called on a playing player, with no Stop or Close before it.
    player.Open(Song());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_LT(player.CurrentTick(), kTicksPerSecond / 4);
    // A player stuck at tick 0 would pass the check above, so the test also waits for movement.
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() > 0; })) << "the restarted song does not move";
}

TEST_F(SongPlayerTest, OpenWhilePausedStartsOverUnpaused) {
    SongPlayer player;
    player.Open(Song());
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= kTicksPerSecond / 2; }));
    player.Pause();

    player.Open(Song());
    // Checked before Play, because Open itself has to clear the pause. If the paused state
    // survived, it would belong to a song that is no longer the current one.
    EXPECT_FALSE(player.IsPaused());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_LT(player.CurrentTick(), kTicksPerSecond / 4);
}

TEST_F(SongPlayerTest, PlayAfterTheSongEndedStartsOver) {
    // The argument of SmallSong counts half seconds: 8 gives four seconds, 2 gives one.
    m_folder.Write("short.mid", SmallSong(2));  // one second
    SongPlayer player;
    player.Open(m_folder / "short.mid");
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return !player.IsPlaying(); })) << "the song never ended";
    EXPECT_TRUE(player.IsOpen());
    EXPECT_FALSE(player.IsPaused());

    // The end of the song leaves it open, so Play needs no new Open.
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() > 0; }));
    // The one-second song ends near tick 960, so a position still standing at the end would fail
    // this bound of 480.
    EXPECT_LT(player.CurrentTick(), kTicksPerSecond / 2);
}

TEST_F(SongPlayerTest, PauseAndStopBeforePlayDoNothing) {
    SongPlayer player;
    EXPECT_NO_THROW(player.Pause());
    EXPECT_NO_THROW(player.Stop());
    player.Open(Song());
    // Pause toggles, but only once a song has been started. If it took effect here, the Play below
    // would begin in the paused state.
    player.Pause();
    EXPECT_FALSE(player.IsPaused());
    player.Stop();
    EXPECT_TRUE(player.IsOpen());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(SongPlayerTest, PlayWithNothingOpenFails) {
    SongPlayer player;
    EXPECT_TRUE(testing::Contains(testing::ErrorOf([&] { player.Play(); }), "Create a song first."));
    EXPECT_FALSE(player.IsOpen());
}

// A note held through the whole song: stopping the player halts its events,
// so the note-off never comes; only the player's own silencing ends the note.
// Closing drops the sound device with the note still in the synthesizer, so
// those cases play a silent song afterwards to show the note does not return.
struct SilencingCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything. The silent
    // song's path is passed to each case, and Pause and Stop ignore it.
    void (*silence)(SongPlayer& player, const std::filesystem::path& silentSong);
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in
// ::testing::Test a second time.
class HeldNoteTest : public SongPlayerTest, public ::testing::WithParamInterface<SilencingCase> {};

TEST_P(HeldNoteTest, NothingKeepsSounding) {
    constexpr int kOrgan = 19;  // sustains for as long as the key is held
    m_folder.Write("held.mid", SmallSong(8, kOrgan));
    m_folder.Write("silent.mid", SmallSong(0));
    SongPlayer player;
    player.Open(m_folder / "held.mid");
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= kTicksPerSecond; }));
    // Without a voice sounding at this point, the check for silence below would pass without
    // proving anything.
    ASSERT_GT(player.SoundingVoices(), 0);

    GetParam().silence(player, m_folder / "silent.mid");
    // The wait leaves time for the sound to fade but ends before the note would stop by itself:
    // silencing comes about one second into a four-second song, so the deadline falls near 3.5
    // seconds.
    EXPECT_TRUE(WaitFor([&] { return player.SoundingVoices() == 0; }, 2500ms))
        << player.SoundingVoices() << " voices still sound";
}

// Used directly as a case, this opens the silent song over the playing one; the
// CloseThenPlayAnother case closes the player first.
void PlaySilence(SongPlayer& player, const std::filesystem::path& silentSong) {
    player.Open(silentSong);
    player.Play();
}

INSTANTIATE_TEST_SUITE_P(
    Transport, HeldNoteTest,
    ::testing::Values(SilencingCase{"Pause", [](SongPlayer& p, const std::filesystem::path&) { p.Pause(); }},
                      SilencingCase{"Stop", [](SongPlayer& p, const std::filesystem::path&) { p.Stop(); }},
                      SilencingCase{"CloseThenPlayAnother",
                                    [](SongPlayer& p, const std::filesystem::path& silent) {
                                        p.Close();
                                        PlaySilence(p, silent);
                                    }},
                      SilencingCase{"OpenAndPlayAnother", PlaySilence}),
    testing::CaseName{});

class RefusedSongTest : public SongPlayerTest, public ::testing::WithParamInterface<testing::BadSongCase> {};

TEST_P(RefusedSongTest, OpenFailsAndTheOpenSongPlaysOn) {
    SongPlayer player;
    player.Open(Song());
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= kTicksPerSecond / 4; }));
    // The bad song is also called out.mid, so it needs its own folder to leave the playing file
    // alone and to make the path in the message tell the two apart.
    const std::filesystem::path bad = m_folder / "bad";
    std::filesystem::create_directory(bad);
    GetParam().write(bad);

    const std::string message = testing::ErrorOf([&] { player.Open(bad / "out.mid"); });
    EXPECT_TRUE(testing::Contains(message, GetParam().expected));
    EXPECT_TRUE(testing::Contains(message, (bad / "out.mid").string()));
    EXPECT_TRUE(player.IsOpen());
    EXPECT_TRUE(player.IsPlaying());
    // The wait above ended at tick 240 or later, so a smaller value here means the refused Open
    // disturbed the position.
    EXPECT_GE(player.CurrentTick(), kTicksPerSecond / 4) << "the open song started over";
}

TEST_P(RefusedSongTest, OpenFailsOnAClosedPlayerAndItStaysClosed) {
    std::filesystem::create_directory(m_folder / "bad");
    GetParam().write(m_folder / "bad");
    SongPlayer player;
    EXPECT_TRUE(
        testing::Contains(testing::ErrorOf([&] { player.Open(m_folder / "bad" / "out.mid"); }), GetParam().expected));
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(SongFiles, RefusedSongTest, ::testing::ValuesIn(testing::BadSongCases()), testing::CaseName{});

TEST_F(SongPlayerTest, OpenStillWorksAfterTheSongFileIsDeletedWhilePlaying) {
    SongPlayer player;
    player.Open(Song());
    player.Play();
    // From here on the player can only use what it already holds in memory.
    std::filesystem::remove(Song());
    player.Stop();
    player.Play();  // starts over from the bytes read at Open
    EXPECT_TRUE(player.IsPlaying());
    // A missing song file gives the same message as playing with nothing open, and the failed Open
    // leaves the current song running.
    EXPECT_TRUE(testing::Contains(testing::ErrorOf([&] { player.Open(Song()); }), "Create a song first."));
    EXPECT_TRUE(player.IsPlaying());
}

struct SoundFontCase {
    const char* name;
    /// The SoundFont to name, made (or not) in folder.
    std::filesystem::path (*make)(const std::filesystem::path& folder);
    bool throughEnvironment;  ///< named by VORELLA_SOUNDFONT rather than PlayerSettings
    const char* expected;
};

class SoundFontTest : public SongPlayerTest, public ::testing::WithParamInterface<SoundFontCase> {};

TEST_P(SoundFontTest, OpenFailsNamingTheSoundFontAndTriesAgainNextTime) {
    const std::filesystem::path soundFont = GetParam().make(m_folder.Path());
    testing::ScopedEnvironment environment("VORELLA_SOUNDFONT", soundFont.string());
    // The variable has to be set before this call, which reads it.
    PlayerSettings settings = PlayerSettings::FromEnvironment();
    // For the cases that go through the settings, the variable is removed again, so only
    // settings.soundFont still names the file.
    if (!GetParam().throughEnvironment) {
        ::unsetenv("VORELLA_SOUNDFONT");
        settings.soundFont = soundFont;
    }
    SongPlayer player(settings);
    // The second attempt shows that a failure is reported afresh and leaves nothing behind that
    // looks like an open player.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const std::string message = testing::ErrorOf([&] { player.Open(Song()); });
        EXPECT_TRUE(testing::Contains(message, GetParam().expected)) << "attempt " << attempt;
        EXPECT_TRUE(testing::Contains(message, "'" + soundFont.string() + "'")) << "attempt " << attempt;
        EXPECT_FALSE(player.IsOpen());
    }

    // A working SoundFont now takes the same path, and the same player must pick it up.
    // Overwriting is needed because the text and cut-short cases have already left a file there,
    // on which copy_file would otherwise fail.
    std::filesystem::copy_file(testing::kTestSoundFont, soundFont, std::filesystem::copy_options::overwrite_existing);
    player.Open(Song());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
}

std::filesystem::path MissingSoundFont(const std::filesystem::path& folder) { return folder / "gone.sf2"; }

std::filesystem::path TextSoundFont(const std::filesystem::path& folder) {
    testing::WriteFile(folder / "fake.sf2", {'t', 'e', 'x', 't'});
    return folder / "fake.sf2";
}

// The beginning is enough to pass as a SoundFont, so the failure comes later than for the text
// file and has its own message, about loading.
std::filesystem::path DamagedSoundFont(const std::filesystem::path& folder) {
    // Starts like a SoundFont and then stops.
    testing::WriteFile(folder / "cut.sf2", {'R', 'I', 'F', 'F', 0x00, 0x10, 0x00, 0x00, 's', 'f', 'b', 'k'});
    return folder / "cut.sf2";
}

INSTANTIATE_TEST_SUITE_P(
    SoundFonts, SoundFontTest,
    ::testing::Values(SoundFontCase{"MissingInEnvironment", MissingSoundFont, true, "does not exist"},
                      SoundFontCase{"MissingInSettings", MissingSoundFont, false, "does not exist"},
                      SoundFontCase{"NotASoundFont", TextSoundFont, true, "is not a SoundFont"},
                      SoundFontCase{"CutShort", DamagedSoundFont, false, "could not be loaded"}),
    testing::CaseName{});

TEST_F(SongPlayerTest, FindSoundFontTakesTheEnvironmentsChoice) {
    testing::ScopedEnvironment chosen("VORELLA_SOUNDFONT", (m_folder / "gone.sf2").string());
    EXPECT_TRUE(testing::Contains(testing::ErrorOf([] { FindSoundFont(); }),
                                  "The SoundFont '" + (m_folder / "gone.sf2").string() + "' does not exist"));

    // An empty file will do, since FindSoundFont accepts it by its path; the contents matter only
    // when a song is opened.
    testing::WriteFile(m_folder / "mine.sf2", {});
    testing::ScopedEnvironment existing("VORELLA_SOUNDFONT", (m_folder / "mine.sf2").string());
    EXPECT_EQ(FindSoundFont(), m_folder / "mine.sf2");
}

TEST_F(SongPlayerTest, FindSoundFontFindsTheSystemsOrSaysWhatToInstall) {
    testing::ScopedEnvironment unset("VORELLA_SOUNDFONT", std::nullopt);
    // The outcome depends on the machine, so both are accepted: an existing file, or the exact
    // advice on what to install. An exception of another type escapes and fails the test.
    try {
        const std::filesystem::path found = FindSoundFont();
        EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
    } catch (const VorellaError& error) {
        EXPECT_STREQ(error.what(),
                     "No General MIDI SoundFont was found. Install one with: sudo apt-get install "
                     "fluid-soundfont-gm (or set VORELLA_SOUNDFONT to a .sf2 file).");
    }
}

TEST_F(SongPlayerTest, AnAudioSystemThatRefusesFailsPlayAndLeavesTheSongOpen) {
    PlayerSettings settings = PlayerSettings::FromEnvironment();
    settings.audioDriver = "no-such-driver";
    SongPlayer player(settings);
    player.Open(Song());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const std::string message = testing::ErrorOf([&] { player.Play(); });
        EXPECT_TRUE(testing::Contains(message, "The audio system refused to start: ")) << "attempt " << attempt;
        EXPECT_TRUE(testing::Contains(message, "no-such-driver")) << "attempt " << attempt;
        EXPECT_TRUE(
            testing::Contains(message, ". Check that a sound device is available, or choose another audio driver"))
            << "attempt " << attempt;
        // What to choose instead: every FluidSynth has the file driver.
        EXPECT_TRUE(testing::Contains(message, "(this FluidSynth offers ")) << message;
        EXPECT_TRUE(testing::Contains(message, "file")) << message;
        EXPECT_TRUE(player.IsOpen());
        EXPECT_FALSE(player.IsPlaying());
    }
}

TEST(AudioDrivers, ListsWhatThisFluidSynthOffersAndNoDevicesOfADriverItLacks) {
    const std::vector<std::string> drivers = AudioDrivers();
    // Every FluidSynth build can write to a file; the tests play through it.
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "file"), drivers.end());
    EXPECT_TRUE(AudioDevices("no-such-driver").empty());
    EXPECT_TRUE(AudioDevices("").empty());
}

}  // namespace
}  // namespace vorella
