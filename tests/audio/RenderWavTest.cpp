#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/SongPlayer.h"
#include "base/FolderFiles.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::Contains;
using testing::ErrorOf;
using testing::SmallSong;

// The silence or decay expected after the last beat; a song of 3.0 s should thus give a WAV of
// about 4.5 s.
constexpr double kTailSeconds = 1.5;

/// The names in folder, sorted.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    // The walk goes into subfolders and lists folders as well as files, so something left at any
    // depth changes the result. Directory order is unspecified, hence the sort: without it two
    // listings of the same folder could compare unequal.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

class RenderWavTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's files.
    testing::TempFolder m_folder;
};

TEST_F(RenderWavTest, WritesTheWholeSongAndATailAsCdQualityWav) {
    m_folder.Write("song.mid", SmallSong(6));  // three seconds
    std::vector<int> percents;
    RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", testing::kTestSoundFont,
              [&](int percent) { percents.push_back(percent); });

    const std::optional<testing::WavContent> wav = testing::ReadWav(m_folder.Read("song.wav"));
    ASSERT_TRUE(wav) << "song.wav is not a PCM WAV file";
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->sampleRate, 44100);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_NEAR(wav->Seconds(), 3.0 + kTailSeconds, 0.5);
    EXPECT_GT(wav->Peak(), 1000) << "the song is (nearly) silent";
    EXPECT_LT(wav->Peak(), 32767) << "the song clips";

    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.front(), 0);
    // How often the rendering threads' progress is seen depends on how often
    // the waiting thread wakes, which a busy machine makes rare; what the
    // export always reports is the mastering and the files in place.
    ASSERT_GE(percents.size(), 3u);
    EXPECT_EQ(std::vector<int>(percents.end() - 3, percents.end()), (std::vector<int>{85, 99, 100}))
        << "the mastering, the writing and the files in place are each reported";
    EXPECT_EQ(Listing(m_folder.Path()), (std::vector<std::string>{"song.mid", "song.wav"}));
}

// The render goes many blocks a call but ends on the block the song's last
// event falls in, then renders the tail: a song of 120 beats per minute is
// its beats' half seconds and the tail long, to within a block or two of 64
// frames, whatever the length.
class RenderLengthTest : public RenderWavTest, public ::testing::WithParamInterface<int> {};

TEST_P(RenderLengthTest, EndsOnTheBlockOfTheSongsEnd) {
    const int beats = GetParam();
    m_folder.Write("song.mid", SmallSong(beats));
    RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", testing::kTestSoundFont);
    const std::optional<testing::WavContent> wav = testing::ReadWav(m_folder.Read("song.wav"));
    ASSERT_TRUE(wav);
    const auto blocks = [](double seconds) { return static_cast<long>(std::ceil(seconds * 44100 / 64)); };
    const long expected = 64 * (blocks(beats * 0.5) + blocks(kTailSeconds));
    const auto frames = static_cast<long>(wav->samples.size() / 2);
    EXPECT_LE(std::abs(frames - expected), 2 * 64) << frames << " frames, " << expected << " expected";
}

INSTANTIATE_TEST_SUITE_P(Beats, RenderLengthTest, ::testing::Values(5, 7, 13, 22));

TEST_F(RenderWavTest, TheSoundStartsWithTheSongAndDiesAwayInTheTail) {
    m_folder.Write("song.mid", SmallSong(4));  // two seconds
    RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", testing::kTestSoundFont);
    const std::optional<testing::WavContent> wav = testing::ReadWav(m_folder.Read("song.wav"));
    ASSERT_TRUE(wav);
    // Gives the loudest sample of both channels in a span of seconds. Samples are interleaved, so
    // a time becomes a frame number and then doubles: 0.25 s is frame 11025 and index 22050.
    // Doubling after the cast keeps the index even, on a left sample.
    auto peakBetween = [&](double fromSeconds, double toSeconds) {
        int peak = 0;
        const auto from = static_cast<std::size_t>(fromSeconds * 44100) * 2;
        // Clamped because the span may reach the very end of the sound, where an index taken from
        // seconds must not run past the vector.
        const auto to = std::min(wav->samples.size(), static_cast<std::size_t>(toSeconds * 44100) * 2);
        for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(wav->samples[i])));
        return peak;
    };
    EXPECT_GT(peakBetween(0.0, 0.25), 1000) << "the first beat is missing";
    // The last tenth of a second must stay below a tenth of the song's own peak: with a peak of
    // 12000 it has to be under 1200. Comparing with the song itself keeps the check independent of
    // how loud the SoundFont is.
    EXPECT_LT(peakBetween(wav->Seconds() - 0.1, wav->Seconds()), peakBetween(0.0, 2.0) / 10)
        << "the tail is cut off while still loud";
}

TEST_F(RenderWavTest, ReplacesAnExistingWav) {
    m_folder.Write("song.mid", SmallSong(2));
    // Three bytes that are no WAV: if they survived, ReadWav would find nothing to parse.
    m_folder.Write("song.wav", {'o', 'l', 'd'});
    RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", testing::kTestSoundFont);
    EXPECT_TRUE(testing::ReadWav(m_folder.Read("song.wav")));
}

TEST_F(RenderWavTest, AnEmptySoundFontArgumentUsesTheFoundOne) {
    m_folder.Write("song.mid", SmallSong(2));
    // The empty path leaves the choice to RenderWav, so this test depends on a SoundFont being
    // found on the machine that runs it.
    RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", {});
    EXPECT_TRUE(testing::ReadWav(m_folder.Read("song.wav")));
}

// Takes its parameter through WithParamInterface because RenderWavTest already derives from
// ::testing::Test; this way m_folder is shared with the plain tests.
class RefusedRenderSongTest : public RenderWavTest, public ::testing::WithParamInterface<testing::BadSongCase> {};

TEST_P(RefusedRenderSongTest, FailsAndLeavesTheOldWavAlone) {
    // The case puts its bad song into the folder as out.mid, which is read back below and passed
    // on as bytes.
    GetParam().write(m_folder.Path());
    m_folder.Write("out.wav", {'o', 'l', 'd'});
    const std::vector<std::string> before = Listing(m_folder.Path());

    const std::string message =
        ErrorOf([&] { RenderWav(m_folder.Read("out.mid"), "out.mid", m_folder / "out.wav", testing::kTestSoundFont); });
    EXPECT_TRUE(Contains(message, GetParam().expected));
    EXPECT_EQ(Listing(m_folder.Path()), before);
    // The listing compares names only, so the old content needs its own check.
    EXPECT_EQ(m_folder.Read("out.wav"), (Bytes{'o', 'l', 'd'}));
}

/// The song's bytes are checked, not a file: a missing file or a folder
/// cannot stand in for bytes in memory.
std::vector<testing::BadSongCase> BadSongBytes() {
    std::vector<testing::BadSongCase> cases;
    // The names are compared as string_view because comparing the char pointers would compare
    // addresses, not text.
    for (const testing::BadSongCase& c : testing::BadSongCases())
        if (std::string_view(c.name) != "Missing" && std::string_view(c.name) != "Folder") cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SongBytes, RefusedRenderSongTest, ::testing::ValuesIn(BadSongBytes()), testing::CaseName{});

// One obstacle to writing. The make member is a plain function pointer, so its lambdas may not
// capture anything and must return a path by value; all they need comes in through the folder.
struct UnwritableCase {
    const char* name;
    /// Makes what stands in the way in folder and returns the WAV path to write.
    std::filesystem::path (*make)(const testing::TempFolder& folder);
    // Words expected in the error: the system's own text where the path cannot be reached, or what
    // kind of thing occupies it.
    const char* reason;
};

class UnwritableWavTest : public RenderWavTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableWavTest, FailsNamingThePathAndLeavesNoFile) {
    m_folder.Write("song.mid", SmallSong(2));
    m_folder.Write("victim", {'v'});
    // Runs after victim is written, since one case links to that file, and before the listing, so
    // that the obstacle belongs to the expected state.
    const std::filesystem::path wavFile = GetParam().make(m_folder);
    const std::vector<std::string> before = Listing(m_folder.Path());
    // Needed besides the listing, which holds names and no kinds. It also covers /dev/full, which
    // lies outside the folder and so outside the listing.
    const FileKind kindBefore = KindOf(wavFile);

    const auto started = std::chrono::steady_clock::now();
    const std::string message =
        ErrorOf([&] { RenderWav(m_folder.Read("song.mid"), "song.mid", wavFile, testing::kTestSoundFont); });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "refused only after rendering";
    EXPECT_TRUE(Contains(message, "The WAV file '" + wavFile.string() + "' cannot be written: ")) << message;
    EXPECT_TRUE(Contains(message, GetParam().reason)) << message;
    EXPECT_EQ(Listing(m_folder.Path()), before);
    EXPECT_EQ(m_folder.Read("victim"), (Bytes{'v'})) << "written through a link";
    EXPECT_EQ(KindOf(wavFile), kindBefore) << "what stood in the way was replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnwritableWavTest,
    ::testing::Values(UnwritableCase{"MissingFolder",
                                     [](const testing::TempFolder& f) { return f / "no-such-folder" / "song.wav"; },
                                     "No such file or directory"},
                      UnwritableCase{"FolderIsAFile",
                                     [](const testing::TempFolder& f) {
                                         // A regular file where the path needs a folder makes the
                                         // lookup itself fail, unlike the case above, where
                                         // nothing stands there.
                                         f.Write("plain", {'x'});
                                         return f / "plain" / "song.wav";
                                     },
                                     "Not a directory"},
                      UnwritableCase{"TargetIsAFolder",
                                     [](const testing::TempFolder& f) {
                                         std::filesystem::create_directory(f / "song.wav");
                                         return f / "song.wav";
                                     },
                                     "it is a folder"},
                      UnwritableCase{"TargetIsALinkToAnotherFile",
                                     [](const testing::TempFolder& f) {
                                         // Opening this path in the ordinary way would follow the
                                         // link and truncate victim; its single byte is checked
                                         // afterwards.
                                         std::filesystem::create_symlink(f / "victim", f / "song.wav");
                                         return f / "song.wav";
                                     },
                                     "it is a symbolic link"},
                      UnwritableCase{"TargetIsADanglingLink",
                                     [](const testing::TempFolder& f) {
                                         // Opening this for creation would follow the link and
                                         // make a new file called nowhere, which would change the
                                         // listing.
                                         std::filesystem::create_symlink(f / "nowhere", f / "song.wav");
                                         return f / "song.wav";
                                     },
                                     "it is a symbolic link"},
                      UnwritableCase{"TargetIsAFifo",
                                     [](const testing::TempFolder& f) {
                                         ::mkfifo((f / "song.wav").c_str(), 0600);
                                         // An ordinary open of a FIFO for writing waits until a
                                         // reader comes, and none does here, so the kind has to be
                                         // recognised without such an open.
                                         return f / "song.wav";
                                     },
                                     "it is a FIFO"},
                      UnwritableCase{"TargetIsADevice",
                                     [](const testing::TempFolder&) { return std::filesystem::path("/dev/full"); },
                                     "it is a device"}),
    testing::CaseName{});

TEST_F(RenderWavTest, LinksWhereTemporariesOnceStoodAreLeftAlone) {
    // Exports once worked in song.wav.render and song.wav.partial; links
    // planted there must neither be written through nor become the WAV.
    m_folder.Write("song.mid", SmallSong(2));
    m_folder.Write("victim", {'v'});
    std::filesystem::create_symlink(m_folder / "victim", m_folder / "song.wav.render");
    std::filesystem::create_symlink(m_folder / "victim", m_folder / "song.wav.partial");
    RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", testing::kTestSoundFont);
    EXPECT_EQ(KindOf(m_folder / "song.wav"), FileKind::Regular);
    EXPECT_TRUE(testing::ReadWav(m_folder.Read("song.wav")));
    EXPECT_EQ(m_folder.Read("victim"), (Bytes{'v'}));
    EXPECT_EQ(KindOf(m_folder / "song.wav.render"), FileKind::Link);
    EXPECT_EQ(KindOf(m_folder / "song.wav.partial"), FileKind::Link);
    // Five entries: song.mid, victim, the two links and the new song.wav.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 5) << "a temporary was left";
}

TEST_F(RenderWavTest, AFullDiskIsReportedAndLeavesNothing) {
    // CD quality takes 176400 bytes a second, so 262144 bytes hold about 1.5 s. The song alone
    // lasts four seconds, so the space runs out during the export.
    testing::SmallDisk disk(256 * 1024);  // a few seconds of audio do not fit
    if (!disk.Mounted()) GTEST_SKIP() << "only root can mount a small disk";
    // The song is passed straight from memory, so the small disk starts empty and must be empty
    // again afterwards.
    const std::string message =
        ErrorOf([&] { RenderWav(SmallSong(8), "song.mid", disk.Path() / "song.wav", testing::kTestSoundFont); });
    EXPECT_TRUE(Contains(message, "No space left on device")) << message;
    EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));
}

TEST_F(RenderWavTest, AKilledExportsTemporaryIsRemovedByTheNext) {
    // A named temporary of a process that is gone, one of this process (in
    // use) and one of a process that lives (init): only the first goes.
    m_folder.Write("song.mid", SmallSong(2));
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string dead = TemporaryFileName("song.wav", gone, 0);
    const std::string mine = TemporaryFileName("song.wav", ::getpid(), 99);
    const std::string living = TemporaryFileName("song.wav", 1, 0);
    for (const std::string& name : {dead, mine, living}) m_folder.Write(name, {'t'});
    RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", testing::kTestSoundFont);
    EXPECT_FALSE(m_folder.Exists(dead));
    EXPECT_TRUE(m_folder.Exists(mine));
    EXPECT_TRUE(m_folder.Exists(living));
}

TEST_F(RenderWavTest, AProgressCallbackThatThrowsCancelsAndKeepsTheOldWav) {
    m_folder.Write("song.mid", SmallSong(8));
    m_folder.Write("song.wav", {'o', 'l', 'd'});
    // Unrelated to any other exception type, so the test passes only if the callback's own
    // exception comes out of RenderWav unchanged.
    struct Cancelled {};
    EXPECT_THROW(RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", testing::kTestSoundFont,
                           [](int percent) {
                               // Thrown halfway, when part of the sound has been rendered, and not
                               // at the first call, when there might be nothing to clean up.
                               if (percent >= 50) throw Cancelled{};
                           }),
                 Cancelled);
    EXPECT_EQ(Listing(m_folder.Path()), (std::vector<std::string>{"song.mid", "song.wav"}));
    EXPECT_EQ(m_folder.Read("song.wav"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(RenderWavTest, AMissingSoundFontFailsNamingIt) {
    m_folder.Write("song.mid", SmallSong(2));
    const std::string message = ErrorOf(
        [&] { RenderWav(m_folder.Read("song.mid"), "song.mid", m_folder / "song.wav", m_folder / "gone.sf2"); });
    EXPECT_TRUE(Contains(message, "The SoundFont '" + (m_folder / "gone.sf2").string() + "' does not exist"));
    // No WAV existed before, so a failed export must not leave an empty or partial one either.
    EXPECT_FALSE(m_folder.Exists("song.wav"));
}

}  // namespace
}  // namespace vorella
