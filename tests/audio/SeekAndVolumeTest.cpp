// Moving playback to a tick in every state of the player, the master volume,
// and the SoundFonts installed in the system's folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/SongPlayer.h"
#include "audio/SoundFonts.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using namespace std::chrono_literals;
using testing::kTicksPerSecond;
using testing::SmallSong;
using testing::WaitFor;

/// Three seconds into the four-second song.
constexpr int kTarget = 3 * kTicksPerSecond;

// One state of the player to seek in. PlaybackGoesOnFromTheTick calls before, then Seek, then
// after, and expects the same outcome whatever the state was.
struct SeekCase {
    const char* name;
    std::function<void(SongPlayer&)> before;  ///< brings the player into the state to seek in
    std::function<void(SongPlayer&)> after;   ///< makes it sound again after the seek
};

// Waits on the player's own tick, not on a fixed sleep, so on return at least half a second has
// really been played. A failed assertion leaves only this function, and the calling test goes on.
// The signature fits SeekCase::before, so it can be used there directly.
void PlayHalfASecond(SongPlayer& player) {
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= kTicksPerSecond / 2; }));
}

class SeekTest : public ::testing::TestWithParam<SeekCase> {
protected:
    testing::TempFolder m_folder;
};

TEST_P(SeekTest, PlaybackGoesOnFromTheTick) {
    // Eight beats last four seconds, which leaves one second to play after the target.
    m_folder.Write("out.mid", SmallSong(8));
    SongPlayer player;
    player.Open(m_folder / "out.mid");
    GetParam().before(player);
    player.Seek(kTarget);
    GetParam().after(player);
    EXPECT_TRUE(player.IsPlaying());
    // Played from where it was (or from the start) the song would take 2.5 s
    // or more to get there: a seek that did nothing shows here.
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() >= kTarget; }, 1s)) << player.CurrentTick();
    // Not from the start, and not past the end either: it plays on to the end.
    EXPECT_LT(player.CurrentTick(), kTarget + kTicksPerSecond / 2);
    // Shows that the seek left the player able to reach the end by itself and report it.
    ASSERT_TRUE(WaitFor([&] { return !player.IsPlaying(); })) << "the song never ended";
}

INSTANTIATE_TEST_SUITE_P(States, SeekTest,
                         ::testing::Values(SeekCase{"BeforePlay", [](SongPlayer&) {}, [](SongPlayer& p) { p.Play(); }},
                                           SeekCase{"WhilePlaying", PlayHalfASecond, [](SongPlayer&) {}},
                                           SeekCase{"WhilePaused",
                                                    [](SongPlayer& p) {
                                                        PlayHalfASecond(p);
                                                        // Pause toggles: this call halts the song, and the
                                                        // same call after the seek resumes it.
                                                        p.Pause();
                                                    },
                                                    [](SongPlayer& p) { p.Pause(); }},
                                           SeekCase{"AfterStop",
                                                    [](SongPlayer& p) {
                                                        PlayHalfASecond(p);
                                                        // The seek comes between Stop and Play, so the tick
                                                        // must be kept while nothing plays and Play must not
                                                        // go back to the start.
                                                        p.Stop();
                                                    },
                                                    [](SongPlayer& p) { p.Play(); }},
                                           SeekCase{"AfterTheEnd",
                                                    [](SongPlayer& p) {
                                                        p.Play();
                                                        // The song runs its full four seconds first, so ten
                                                        // seconds leave ample room on a slow machine.
                                                        ASSERT_TRUE(WaitFor([&] { return !p.IsPlaying(); }, 10s));
                                                    },
                                                    [](SongPlayer& p) { p.Play(); }}),
                         testing::CaseName{});

TEST(SeekErrors, NothingOpenIsAnError) {
    SongPlayer player;
    EXPECT_TRUE(testing::Contains(testing::ErrorOf([&] { player.Seek(10); }), "There is no song open"));
}

TEST(SeekErrors, ATickOutsideTheSongIsClampedToIt) {
    testing::TempFolder folder;
    folder.Write("out.mid", SmallSong(8));
    SongPlayer player;
    player.Open(folder / "out.mid");
    PlayHalfASecond(player);
    EXPECT_NO_THROW(player.Seek(-500));
    // PlayHalfASecond left the tick at half a second or more, so a smaller one proves the jump
    // back. Polling allows the seek to take effect a little later; the tick then stays below the
    // limit for about half a second, long enough to be seen.
    ASSERT_TRUE(WaitFor([&] { return player.CurrentTick() < kTicksPerSecond / 2; }));
    // 1073741824, far beyond a four-second song yet still within a 32-bit int.
    EXPECT_NO_THROW(player.Seek(1 << 30));
    ASSERT_TRUE(WaitFor([&] { return !player.IsPlaying(); })) << "a seek past the end did not end the song";
}

/// Plays one second of a song through FluidSynth's file driver into a raw
/// file of 16-bit samples and tells whether any sample is louder than the
/// dither FluidSynth adds to silence (a few steps of 32768).
class VolumeTest : public ::testing::Test {
protected:
    // The two hooks reach different moments: configure changes the settings before the player is
    // built from them, afterOpen acts on a player that has its song but has not started. The
    // checks inside are EXPECTs because GoogleTest's ASSERTs need a function that returns void.
    bool SoundsAt(const std::function<void(PlayerSettings&)>& configure,
                  const std::function<void(SongPlayer&)>& afterOpen) {
        m_folder.Write("out.mid", SmallSong(2, 0));
        PlayerSettings settings = PlayerSettings::FromEnvironment();
        settings.audioDriver = "file";
        settings.audioFile = (m_folder / "sound.raw").string();
        // Called after the driver and file are set, so a test changes only what it cares about.
        configure(settings);
        {
            // The inner block destroys the player before the file is read, so the samples are not
            // examined while the driver may still hold the file.
            SongPlayer player(settings);
            player.Open(m_folder / "out.mid");
            afterOpen(player);
            player.Play();
            EXPECT_TRUE(WaitFor([&] { return !player.IsPlaying(); }, 10s));
            player.Close();
        }
        const Bytes sound = m_folder.Read("sound.raw");
        // Without this an empty or missing recording would count as silence, and the tests that
        // expect silence would pass for the wrong reason.
        EXPECT_GT(sound.size(), 10000u);
        int loudest = 0;
        // Steps over whole samples; an odd byte at the end is ignored.
        for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
            // The low byte comes first: the bytes 0x00 and 0x80 combine to 0x8000, which as a
            // signed 16-bit value is -32768. Widening to int before abs lets its magnitude, 32768,
            // fit.
            const auto sample = static_cast<std::int16_t>(sound[i] | (sound[i + 1] << 8));
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        // A peak of 64 still counts as silence, 65 as sound.
        return loudest > 64;
    }

    testing::TempFolder m_folder;
};

// The counterpart of the two silent tests: it shows that the recording and the threshold do detect
// a song that sounds.
TEST_F(VolumeTest, FullVolumeSounds) {
    EXPECT_TRUE(SoundsAt([](PlayerSettings&) {}, [](SongPlayer&) {}));
}

TEST_F(VolumeTest, VolumeZeroInTheSettingsIsSilent) {
    EXPECT_FALSE(SoundsAt([](PlayerSettings& s) { s.volumePercent = 0; }, [](SongPlayer&) {}));
}

TEST_F(VolumeTest, SetVolumeTakesEffectOnALoadedSynth) {
    // The settings are left alone, so the silence can only come from the call made after Open. The
    // negative value also checks that anything below zero acts as zero.
    EXPECT_FALSE(SoundsAt([](PlayerSettings&) {}, [](SongPlayer& p) { p.SetVolume(-20); }));
}

TEST(InstalledSoundFonts, ListsEachSoundFontOnceSortedByName) {
    testing::TempFolder first;
    testing::TempFolder second;
    first.Write("Zebra.sf2", {1});
    first.Write("alpha.SF3", {1});
    first.Write("notes.txt", {1});
    // A folder whose name ends like a SoundFont must not be listed.
    std::filesystem::create_directory(first / "folder.sf2");
    second.Write("Middle.sf2", {1});
    // Leads to a file that the first folder already offers, so it must not add a second entry.
    std::filesystem::create_symlink(first / "Zebra.sf2", second / "default-GM.sf2");
    std::filesystem::create_symlink(second / "nowhere.sf2", second / "broken.sf2");
    // Named like a SoundFont, leading to a file that is none by name.
    std::filesystem::create_symlink(first / "notes.txt", second / "linked.sf2");
    // The last folder does not exist and must be passed over without an error.
    const std::vector<std::filesystem::path> folders = {first.Path(), second.Path(), first / "missing"};

    const std::vector<std::filesystem::path> found = InstalledSoundFonts(folders);
    // Of the eight entries three remain. An assertion, because the lines below index the vector.
    ASSERT_EQ(found.size(), 3u);
    // The order ignores case: alpha, Middle, Zebra, where plain byte order would put alpha last.
    // The upper-case ending .SF3 is accepted too. Expected paths are canonical because links are
    // reported as the files they lead to.
    EXPECT_EQ(found[0], std::filesystem::canonical(first / "alpha.SF3"));
    EXPECT_EQ(found[1], std::filesystem::canonical(second / "Middle.sf2"));
    EXPECT_EQ(found[2], std::filesystem::canonical(first / "Zebra.sf2"));
}

TEST(InstalledSoundFonts, TheUsersOwnFolderFollowsXdgDataHome) {
    testing::ScopedEnvironment data("XDG_DATA_HOME", std::string("/somewhere/data"));
    const std::vector<std::filesystem::path> folders = SystemSoundFontFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), "/usr/share/sounds/sf2");
    // The user's folder comes last, after the system's, and is built from the variable's text.
    EXPECT_EQ(folders.back(), "/somewhere/data/soundfonts");
}

TEST(InstalledSoundFonts, ARelativeXdgDataHomeIsPassedOverForTheHomeFolder) {
    testing::ScopedEnvironment data("XDG_DATA_HOME", std::string("relative/data"));
    // HOME is set as well, so the expected path does not depend on the account that runs the test.
    testing::ScopedEnvironment home("HOME", std::string("/home/someone"));
    const std::vector<std::filesystem::path> folders = SystemSoundFontFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.back(), "/home/someone/.local/share/soundfonts");
}

}  // namespace
}  // namespace vorella
