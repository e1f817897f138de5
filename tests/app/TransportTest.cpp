// Play, Pause/Resume and Stop: the buttons and status of every state, with a
// recording player, and the same paths through the real FluidSynth engine.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <ostream>

#include "WindowFixture.h"
#include "base/VorellaError.h"

namespace vorella::testing {
namespace {

/// Records the player operations and fails the one it is told to.
struct PlayerLog {
    std::vector<std::string> calls;
    std::string failing;  ///< "Open", "Play", ... : that operation throws
    std::filesystem::path opened;
    int created = 0;
    std::vector<SoundChoice> sounds;  ///< what each player was made with
    bool playing = true;              ///< IsPlaying once Play was called
    int tick = 0;                     ///< CurrentTick
    std::vector<int> sought;          ///< every Seek
    std::vector<int> volumes;         ///< every SetVolume
};

class RecordingPlayer final : public PlaybackDevice {
public:
    explicit RecordingPlayer(PlayerLog& log) : m_log(log) {}
    void Open(const std::filesystem::path& midiFile) override {
        Call("Open");
        m_log.opened = midiFile;
    }
    void Play() override { Call("Play"); }
    void Pause() override { Call("Pause"); }
    void Stop() override { Call("Stop"); }
    void Close() override { Call("Close"); }
    void Seek(int tick) override {
        Call("Seek");
        m_log.sought.push_back(tick);
    }
    void SetVolume(int percent) override { m_log.volumes.push_back(percent); }
    bool IsPlaying() const override { return m_log.playing; }
    int CurrentTick() const override { return m_log.tick; }

private:
    void Call(const std::string& name) {
        if (m_log.failing == name) throw VorellaError("the player refused " + name);
        m_log.calls.push_back(name);
    }
    PlayerLog& m_log;
};

/// What the transport shows: which buttons, the Pause caption and the status.
struct Shown {
    bool play;
    bool pause;
    bool stop;
    const char* pauseCaption;
    const char* status;
};

class TransportTest : public WorkFolderTest {
protected:
    std::unique_ptr<MainWindow> MakeRecordedWindow() {
        return MakeWindow(99, [this](const SoundChoice& sound) {
            ++log.created;
            log.sounds.push_back(sound);
            return std::unique_ptr<PlaybackDevice>(std::make_unique<RecordingPlayer>(log));
        });
    }
    static void Click(MainWindow& window, const char* name) { Find<QPushButton>(window, name).click(); }
    static void ExpectShown(MainWindow& window, const Shown& shown) {
        EXPECT_EQ(Find<QPushButton>(window, "PlayBut").isVisible(), shown.play);
        EXPECT_EQ(Find<QPushButton>(window, "PauseBut").isVisible(), shown.pause);
        EXPECT_EQ(Find<QPushButton>(window, "StopBut").isVisible(), shown.stop);
        EXPECT_EQ(Find<QPushButton>(window, "PauseBut").text(), shown.pauseCaption);
        EXPECT_EQ(Find<QLabel>(window, "Label9").text(), shown.status);
    }

    PlayerLog log;
};

const Shown kReady{true, false, false, "Pause", ""};
const Shown kPlaying{true, true, true, "Pause", "Playing..."};
const Shown kPaused{false, true, true, "Resume", "- Paused -"};

TEST_F(TransportTest, NoPlayerUntilTheFirstPlay) {
    auto window = MakeRecordedWindow();
    ExpectShown(*window, Shown{false, false, false, "Pause", ""});
    Click(*window, "Button1");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(log.created, 0);
    ExpectShown(*window, kReady);
    Click(*window, "PlayBut");
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.opened, folder.Path() / "out.mid");
}

TEST_F(TransportTest, PlayPauseResume) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    Click(*window, "PauseBut");
    ExpectShown(*window, kPaused);
    Click(*window, "PauseBut");
    ExpectShown(*window, kPlaying);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play", "Pause", "Pause"}));
}

TEST_F(TransportTest, PlayWhilePlayingOpensAgainFromTheStart) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play", "Open", "Play"}));
    EXPECT_EQ(log.created, 1);
}

TEST_F(TransportTest, StopWhilePausedAndPlayAgain) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "PauseBut");
    Click(*window, "StopBut");
    ExpectShown(*window, Shown{true, false, false, "Resume", "File Stopped."});
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play", "Pause", "Stop", "Close", "Open", "Play"}));
}

TEST_F(TransportTest, ANewSongWhilePlayingClosesThePlayer) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    log.calls.clear();
    Click(*window, "Button1");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Close"}));
    ExpectShown(*window, kReady);
}

TEST_F(TransportTest, ANewSongAfterStopClearsTheStatus) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "StopBut");
    Find<QListWidget>(*window, "EmotionSelect").clearSelection();
    Click(*window, "Button1");  // ends early: no emotion
    ExpectShown(*window, Shown{true, false, false, "Pause", ""});
}

TEST_F(TransportTest, AFailedRunWhilePausedStillOffersTheOldSong) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "PauseBut");
    Find<QListWidget>(*window, "EmotionSelect").clearSelection();
    Click(*window, "Button1");
    // out.mid is still the last song: Play stays reachable.
    ExpectShown(*window, Shown{true, false, false, "Resume", ""});
}

struct FailureCase {
    const char* failing;
    std::vector<const char*> clicks;  ///< before the failing click
    const char* failingClick;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.failing << " fails on " << failure.failingClick;
}

class TransportFailureTest : public TransportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TransportFailureTest, APlayerErrorLeavesTheWindowAsItWas) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    for (const char* click : GetParam().clicks) Click(*window, click);
    const Shown before{Find<QPushButton>(*window, "PlayBut").isVisible(),
                       Find<QPushButton>(*window, "PauseBut").isVisible(),
                       Find<QPushButton>(*window, "StopBut").isVisible(), nullptr, nullptr};
    const QString caption = Find<QPushButton>(*window, "PauseBut").text();
    const QString status = Find<QLabel>(*window, "Label9").text();
    log.failing = GetParam().failing;
    Click(*window, GetParam().failingClick);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.front(), QString("the player refused ") + GetParam().failing);
    EXPECT_EQ(Find<QPushButton>(*window, "PlayBut").isVisible(), before.play);
    EXPECT_EQ(Find<QPushButton>(*window, "PauseBut").isVisible(), before.pause);
    EXPECT_EQ(Find<QPushButton>(*window, "StopBut").isVisible(), before.stop);
    EXPECT_EQ(Find<QPushButton>(*window, "PauseBut").text(), caption);
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), status);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TransportFailureTest,
    ::testing::Values(FailureCase{"Open", {}, "PlayBut"}, FailureCase{"Play", {}, "PlayBut"},
                      FailureCase{"Open", {"PlayBut", "StopBut"}, "PlayBut"},
                      FailureCase{"Pause", {"PlayBut"}, "PauseBut"},
                      FailureCase{"Pause", {"PlayBut", "PauseBut"}, "PauseBut"},
                      FailureCase{"Stop", {"PlayBut"}, "StopBut"},
                      FailureCase{"Close", {"PlayBut", "PauseBut"}, "StopBut"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        return std::string(info.param.failing) + "On" + info.param.failingClick + "After" +
               std::to_string(info.param.clicks.size()) + "Clicks";
    });

TEST_F(TransportTest, AnUnexpectedErrorIsShownToo) {
    auto window = MakeWindow(99, [](const SoundChoice&) -> std::unique_ptr<PlaybackDevice> {
        throw std::runtime_error("no memory");
    });
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("no memory"));
    ExpectShown(*window, kReady);
}

#ifdef VORELLA_HAVE_AUDIO

/// The real FluidSynth engine, writing its sound to /dev/null.
class EngineTest : public TransportTest {
protected:
    EngineTest() {
        const char* soundFont = std::getenv("VORELLA_SOUNDFONT");
        if (soundFont) m_soundFont = soundFont;
    }
    ~EngineTest() override {
        if (!m_soundFont.empty()) qputenv("VORELLA_SOUNDFONT", m_soundFont.c_str());
    }
    void SetUp() override {
        if (m_soundFont.empty() || !std::filesystem::exists(m_soundFont))
            GTEST_SKIP() << "no SoundFont at VORELLA_SOUNDFONT";
    }
    std::string m_soundFont;
};

TEST_F(EngineTest, PlayPauseResumeStop) {
    auto window = MakeWindow();
    Click(*window, "Button1");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    Click(*window, "PlayBut");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ExpectShown(*window, kPlaying);
    QTest::qWait(50);
    Click(*window, "PauseBut");
    ExpectShown(*window, kPaused);
    Click(*window, "PauseBut");
    ExpectShown(*window, kPlaying);
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    Click(*window, "PauseBut");
    Click(*window, "StopBut");
    ExpectShown(*window, Shown{true, false, false, "Resume", "File Stopped."});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(EngineTest, ANewSongWhilePlaying) {
    auto window = MakeWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "Button1");
    ExpectShown(*window, kReady);
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(EngineTest, PlayWithoutOutMidShowsAnErrorAndChangesNothing) {
    auto window = MakeWindow();
    Click(*window, "Button1");
    std::filesystem::remove(folder / "out.mid");
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    ExpectShown(*window, kReady);
}

TEST_F(EngineTest, PlayOfAFileThatIsNoMidiShowsAnError) {
    auto window = MakeWindow();
    Click(*window, "Button1");
    folder.Write("out.mid", Bytes{'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'});
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    ExpectShown(*window, kReady);
}

TEST_F(EngineTest, NoSoundFontShowsAnErrorAndChangesNothing) {
    qputenv("VORELLA_SOUNDFONT", (folder.Path() / "missing.sf2").string().c_str());
    auto window = MakeWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    ExpectShown(*window, kReady);
}

TEST_F(EngineTest, ExportWavWritesTheSongAsWav) {
    auto window = MakeWindow();
    // One block is enough to show the file is written, and renders quickly.
    for (int row = 2; row <= 14; ++row)
        Find<QComboBox>(*window, ("ComboBox" + std::to_string(row)).c_str()).setCurrentIndex(6);
    Find<QLineEdit>(*window, "Edit1").setText("1");
    Click(*window, "Button1");
    dialogs.wavAnswer = QString::fromStdString((folder / "mine.wav").string());
    Click(*window, "ExportWav");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(dialogs.suggestedWav, QString::fromStdString((folder / "song.wav").string()));
    const Bytes wav = folder.Read("mine.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
}

#endif  // VORELLA_HAVE_AUDIO

TEST_F(TransportTest, ExportWavCancelledWritesNothing) {
    auto window = MakeRecordedWindow();
    EXPECT_FALSE(Find<QPushButton>(*window, "ExportWav").isEnabled());
    Click(*window, "Button1");
    EXPECT_TRUE(Find<QPushButton>(*window, "ExportWav").isEnabled());
    dialogs.wavAnswer.clear();
    Click(*window, "ExportWav");
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_FALSE(folder.Exists("song.wav"));
}

}  // namespace
}  // namespace vorella::testing
