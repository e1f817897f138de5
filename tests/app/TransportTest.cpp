// Play, Pause/Resume and Stop: the buttons and status of every state, with a
// recording player, and the same paths through the real FluidSynth engine.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstdlib>
#include <ostream>

#include "WindowFixture.h"
#include "app/SongView.h"
#include "app/SoundPanel.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

/// Records the player operations and fails the one it is told to.
struct PlayerLog {
    // Holds the operations that succeeded, in order; a refused one is missing, and SetVolume is
    // kept apart in volumes.
    std::vector<std::string> calls;
    // Compared with the exact method name. Empty lets every operation through.
    std::string failing;  ///< "Open", "Play", ... : that operation throws
    std::filesystem::path opened;
    int created = 0;
    std::vector<SoundChoice> sounds;  ///< what each player was made with
    bool playing = true;              ///< IsPlaying once Play was called
    int tick = 0;                     ///< CurrentTick
    std::vector<int> sought;          ///< every Seek
    std::vector<int> volumes;         ///< every SetVolume
};

// Players write into a log owned by the fixture, so the record outlives a player that is closed or
// replaced, and several players of one test share it.
class RecordingPlayer final : public PlaybackDevice {
public:
    explicit RecordingPlayer(PlayerLog& log) : m_log(log) {}
    // A refused Open throws before the path is stored, so opened keeps the file of the last
    // successful one.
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
    // Goes past Call, so it can't be made to fail, and a volume set along the way does not disturb
    // the tests that compare the exact list of calls.
    void SetVolume(int percent) override { m_log.volumes.push_back(percent); }
    bool IsPlaying() const override { return m_log.playing; }
    int CurrentTick() const override { return m_log.tick; }

private:
    void Call(const std::string& name) {
        // Throws before recording, so a failed operation leaves no trace in calls.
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
    // Compared even while the button is hidden: after Stop from the paused state it still reads
    // "Resume".
    const char* pauseCaption;
    const char* status;
};

class TransportTest : public WorkFolderTest {
protected:
    // Counts players and keeps the sound each was made with, which tells a reused player from a
    // new one.
    std::unique_ptr<MainWindow> MakeRecordedWindow() {
        return MakeWindow(99, [this](const SoundChoice& sound) {
            ++log.created;
            log.sounds.push_back(sound);
            return std::unique_ptr<PlaybackDevice>(std::make_unique<RecordingPlayer>(log));
        });
    }
    // click() also works on a hidden button and does nothing on a disabled one, so a test that
    // depends on visibility must check it with ExpectShown.
    static void Click(MainWindow& window, const char* name) { Find<QPushButton>(window, name).click(); }
    // isVisible is true only when the parents are shown as well, so the window must be on screen.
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
// Play stays visible while playing, because a second click starts the song over.
const Shown kPlaying{true, true, true, "Pause", "Playing..."};
// Play is hidden here; the way on is the Pause button with its new caption.
const Shown kPaused{false, true, true, "Resume", "- Paused -"};

TEST_F(TransportTest, NoPlayerUntilTheFirstPlay) {
    auto window = MakeRecordedWindow();
    ExpectShown(*window, Shown{false, false, false, "Pause", ""});
    Click(*window, "Button1");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Making a song must not create a player, so a machine without working sound can still
    // compose.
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
    // Resuming is a second Pause call: the device toggles, and there is no operation of its own
    // for it.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play", "Pause", "Pause"}));
}

TEST_F(TransportTest, PlayWhilePlayingOpensAgainFromTheStart) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    // Neither Stop nor Close comes between, so Open must be able to replace a song that is still
    // sounding, in the same player.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play", "Open", "Play"}));
    EXPECT_EQ(log.created, 1);
}

TEST_F(TransportTest, StopWhilePausedAndPlayAgain) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "PauseBut");
    Click(*window, "StopBut");
    // Stop leaves the caption of the hidden button alone; the next Play sets it back to "Pause",
    // as kPlaying checks below.
    ExpectShown(*window, Shown{true, false, false, "Resume", "File Stopped."});
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play", "Pause", "Stop", "Close", "Open", "Play"}));
}

TEST_F(TransportTest, ANewSongWhilePlayingClosesThePlayer) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    // Drops the calls of the first song, so that what remains comes from the second Button1 click.
    log.calls.clear();
    Click(*window, "Button1");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Close alone is enough here, whereas the Stop button calls Stop and then Close.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Close"}));
    ExpectShown(*window, kReady);
}

TEST_F(TransportTest, ANewSongAfterStopClearsTheStatus) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "StopBut");
    // Without an emotion the next run makes no song, so the cleared status can't be the result of
    // a successful run.
    Find<QListWidget>(*window, "EmotionSelect").clearSelection();
    Click(*window, "Button1");  // ends early: no emotion
    ExpectShown(*window, Shown{true, false, false, "Pause", ""});
}

TEST_F(TransportTest, AFailedRunWhilePausedStillOffersTheOldSong) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "PauseBut");
    // Same early end as above, but from the paused state, which is why the hidden caption is
    // expected to stay "Resume".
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

// GoogleTest finds this by argument lookup and prints the case in words instead of raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.failing << " fails on " << failure.failingClick;
}

class TransportFailureTest : public TransportTest, public ::testing::WithParamInterface<FailureCase> {};

// Takes the look of the window before the failing click and expects the same look after it, along
// with one error box. This works only if the transport changes its state after the player has
// accepted the operation.
TEST_P(TransportFailureTest, APlayerErrorLeavesTheWindowAsItWas) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    for (const char* click : GetParam().clicks) Click(*window, click);
    // The two texts are left null and never read; they are kept as QString below, since a pointer
    // into a temporary string would dangle.
    const Shown before{Find<QPushButton>(*window, "PlayBut").isVisible(),
                       Find<QPushButton>(*window, "PauseBut").isVisible(),
                       Find<QPushButton>(*window, "StopBut").isVisible(), nullptr, nullptr};
    const QString caption = Find<QPushButton>(*window, "PauseBut").text();
    const QString status = Find<QLabel>(*window, "Label9").text();
    // Set after the preparing clicks, which go through the same player and have to succeed.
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

// Pause appears twice because it also resumes: after one click it fails to pause, after two it
// fails to resume. In the Close case Stop has already succeeded when the error comes, and the
// window must still look paused.
INSTANTIATE_TEST_SUITE_P(Operations, TransportFailureTest,
                         ::testing::Values(FailureCase{"Open", {}, "PlayBut"}, FailureCase{"Play", {}, "PlayBut"},
                                           FailureCase{"Open", {"PlayBut", "StopBut"}, "PlayBut"},
                                           FailureCase{"Pause", {"PlayBut"}, "PauseBut"},
                                           FailureCase{"Pause", {"PlayBut", "PauseBut"}, "PauseBut"},
                                           FailureCase{"Stop", {"PlayBut"}, "StopBut"},
                                           FailureCase{"Close", {"PlayBut", "PauseBut"}, "StopBut"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // The click count keeps the names unique, as GoogleTest requires:
                             // Open on PlayBut gives "OpenOnPlayButAfter0Clicks" and
                             // "OpenOnPlayButAfter2Clicks".
                             return std::string(info.param.failing) + "On" + info.param.failingClick + "After" +
                                    std::to_string(info.param.clicks.size()) + "Clicks";
                         });

TEST_F(TransportTest, AnUnexpectedErrorIsShownToo) {
    // The factory itself fails, before there is a player, and with an exception that is not a
    // VorellaError. The return type must be written out, since a body that only throws would be
    // deduced as void.
    auto window = MakeWindow(99, [](const SoundChoice&) -> std::unique_ptr<PlaybackDevice> {
        throw std::runtime_error("no memory");
    });
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("no memory"));
    ExpectShown(*window, kReady);
}

TEST_F(TransportTest, TheEndOfTheSongShowsTheFinishedState) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    log.tick = 5000;
    // Several polls pass while the player still plays; a moving tick alone must not end the song.
    QTest::qWait(3 * Transport::kPollMilliseconds);
    ExpectShown(*window, kPlaying);
    log.playing = false;  // the song has played to its end
    // Waits by running the event loop, so the poll timer can fire and notice the silent player.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Playback().CurrentState() == Transport::State::Ready; }, 2000));
    ExpectShown(*window, Shown{true, false, false, "Pause", "Finished."});
    // Play starts it again from the beginning, as after Stop.
    log.playing = true;
    log.calls.clear();
    // playing has to be true again by now, or the next poll would take the restarted song for
    // finished.
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play"}));
}

TEST_F(TransportTest, APausedSongIsNotFinished) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    Click(*window, "PauseBut");
    log.playing = false;  // a paused player does not sound either
    // Leaves time for three polls, in which a transport that looked at IsPlaying alone would
    // wrongly report the end.
    QTest::qWait(3 * Transport::kPollMilliseconds);
    ExpectShown(*window, kPaused);
}

TEST_F(TransportTest, ThePlayheadAndTimeFollowThePlayer) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    // This is tick 61540. Blocks are 7680 ticks long, so eight have passed. The expected 0:32
    // makes that four seconds a block; the extra 100 ticks add about 0.05 seconds, which the label
    // drops.
    log.tick = 8 * 7680 + 100;  // block 9, in the second Verse
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Controls().songView->Playhead() == log.tick; }, 2000));
    EXPECT_EQ(Find<QLabel>(*window, "PlaybackTime").text(), "0:32 / 2:32");
    EXPECT_EQ(Find<QLabel>(*window, "PlaybackSection").text(), "Verse");
}

struct SeekCase {
    const char* name;
    std::vector<const char*> clicks;  ///< before the click in the song view
    std::vector<std::string> calls;   ///< the player's calls from the click on
    Transport::State after;
};

class SeekTest : public TransportTest, public ::testing::WithParamInterface<SeekCase> {};

// Computes the expected tick with the view's own axis and TickOfClick, then clicks at that x, so
// the test holds for any canvas width.
TEST_P(SeekTest, AClickInTheSongViewMovesPlaybackThere) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    for (const char* click : GetParam().clicks) Click(*window, click);
    // The preparing clicks also call the player; from here on the list holds what the click in the
    // view causes.
    log.calls.clear();
    SongView& view = *window->Controls().songView;
    const int x = view.Canvas()->width() / 2;
    const long tick = TickOfClick(view.Axis(), x, view.Sketch().lengthTicks);
    // At tick 0 a seek could not be told from playing from the start.
    ASSERT_GT(tick, 0);
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, QPoint(x, 60));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(log.calls, GetParam().calls);
    ASSERT_FALSE(log.sought.empty());
    EXPECT_EQ(log.sought.back(), tick);
    EXPECT_EQ(window->Playback().CurrentState(), GetParam().after);
    // log.tick is still 0, so this place can't have come from the player: the click itself moves
    // the playhead, also while paused.
    EXPECT_EQ(view.Playhead(), tick);
}

// With no song open the click opens it, seeks and then plays, in this order so that the beginning
// is not heard first. With one open it just seeks, and a paused song stays paused.
INSTANTIATE_TEST_SUITE_P(
    States, SeekTest,
    ::testing::Values(SeekCase{"Ready", {}, {"Open", "Seek", "Play"}, Transport::State::Playing},
                      SeekCase{"Playing", {"PlayBut"}, {"Seek"}, Transport::State::Playing},
                      SeekCase{"Paused", {"PlayBut", "PauseBut"}, {"Seek"}, Transport::State::Paused},
                      SeekCase{"Stopped", {"PlayBut", "StopBut"}, {"Open", "Seek", "Play"}, Transport::State::Playing}),
    testing::CaseName{});

// Triggers the action directly, so the result does not depend on which widget has the keyboard
// focus; the key itself is checked through shortcut().
TEST_F(TransportTest, SpacePlaysPausesAndResumes) {
    auto window = MakeRecordedWindow();
    QAction& space = *window->Actions().playPause;
    EXPECT_EQ(space.shortcut(), QKeySequence(Qt::Key_Space));
    space.trigger();  // no song yet: nothing
    EXPECT_EQ(log.created, 0);
    Click(*window, "Button1");
    space.trigger();
    ExpectShown(*window, kPlaying);
    space.trigger();
    ExpectShown(*window, kPaused);
    space.trigger();
    ExpectShown(*window, kPlaying);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Play", "Pause", "Pause"}));
}

TEST_F(TransportTest, ANewSoundFontMakesANewPlayerAtTheNextPlayAndTheVolumeActsAtOnce) {
    // With the variable set, its SoundFont would win and the choice below would change nothing.
    EnvironmentVariable unset("VORELLA_SOUNDFONT", nullptr);
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ASSERT_EQ(log.created, 1);
    // Reaches the running player, so no new one is needed for a volume.
    window->Sound().SetVolume(40);
    EXPECT_EQ(log.volumes, (std::vector<int>{40}));
    EXPECT_EQ(log.created, 1);
    // The file need not exist, because the recording player never loads it. The new choice waits
    // for the next Play, so the current song goes on.
    window->Sound().ChooseSoundFont(data / "other.sf2");
    EXPECT_EQ(log.created, 1) << "the song playing was cut off";
    Click(*window, "PlayBut");
    ASSERT_EQ(log.created, 2);
    // The replacement gets the volume set earlier together with the new SoundFont.
    EXPECT_EQ(log.sounds.back(), (SoundChoice{data / "other.sf2", 40}));
}

#ifdef VORELLA_HAVE_AUDIO

/// The real FluidSynth engine, writing its sound to /dev/null.
class EngineTest : public TransportTest {
protected:
    // Keeps a copy of the text, since the pointer from getenv may become invalid when a test
    // changes the variable.
    EngineTest() {
        const char* soundFont = std::getenv("VORELLA_SOUNDFONT");
        if (soundFont) m_soundFont = soundFont;
    }
    // Some tests overwrite the variable; putting it back keeps the next engine test from being
    // skipped or failing for a missing file.
    ~EngineTest() override {
        if (!m_soundFont.empty()) qputenv("VORELLA_SOUNDFONT", m_soundFont.c_str());
    }
    // A skip in SetUp keeps the test body from running, so machines without a SoundFont report
    // these tests as skipped, not failed.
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
    // Gives the engine a moment of real playing before it is paused.
    QTest::qWait(50);
    Click(*window, "PauseBut");
    ExpectShown(*window, kPaused);
    Click(*window, "PauseBut");
    ExpectShown(*window, kPlaying);
    // Opens the song again over the one still sounding, which the real engine has to survive
    // without a Stop.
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
    // Replaces the song while the engine is playing it; the Play below then has to open the new
    // one.
    Click(*window, "Button1");
    ExpectShown(*window, kReady);
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(EngineTest, PlayWithoutOutMidShowsAnErrorAndChangesNothing) {
    auto window = MakeWindow();
    Click(*window, "Button1");
    // Removed between composing and playing, so the error must come from opening the file on Play.
    std::filesystem::remove(folder / "out.mid");
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    ExpectShown(*window, kReady);
}

TEST_F(EngineTest, PlayOfAFileThatIsNoMidiShowsAnError) {
    auto window = MakeWindow();
    Click(*window, "Button1");
    // The file exists but lacks a MIDI header, so here the error comes from its content and not
    // from its absence.
    folder.Write("out.mid", Bytes{'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'});
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    ExpectShown(*window, kReady);
}

TEST_F(EngineTest, NoSoundFontShowsAnErrorAndChangesNothing) {
    // Set before the window is made and not undone here; the fixture's destructor restores it.
    // Composing needs no SoundFont, so the single error belongs to Play.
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
    // The suggestion is song.wav beside the song, whatever name the user then picks.
    EXPECT_EQ(dialogs.suggestedWav, QString::fromStdString((folder / "song.wav").string()));
    const Bytes wav = folder.Read("mine.wav");
    // A plain WAV header takes 44 bytes, so anything beyond it means sound was written. The size
    // check also guards the iterator arithmetic below.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Bytes 4 to 7 hold the RIFF size, so the format name starts at 8.
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
}

// Exports the same song twice and spoils out.mid in between. An export that read the folder's file
// would fail or give other bytes.
TEST_F(EngineTest, ExportWavRendersTheSongInViewNotTheFoldersFile) {
    auto window = MakeWindow();
    // The same one-block song as in the test above, short enough to render twice.
    for (int row = 2; row <= 14; ++row)
        Find<QComboBox>(*window, ("ComboBox" + std::to_string(row)).c_str()).setCurrentIndex(6);
    Find<QLineEdit>(*window, "Edit1").setText("1");
    Click(*window, "Button1");
    dialogs.wavAnswer = QString::fromStdString((folder / "first.wav").string());
    Click(*window, "ExportWav");
    // Another program replaces out.mid while the window still shows its song.
    folder.Write("out.mid", Bytes{'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'});
    dialogs.wavAnswer = QString::fromStdString((folder / "second.wav").string());
    Click(*window, "ExportWav");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Rules out that the two files match merely because both are empty.
    EXPECT_GT(folder.Read("first.wav").size(), 44u);
    // Comparing whole files relies on the engine rendering the same song to the same bytes each
    // time.
    EXPECT_EQ(folder.Read("second.wav"), folder.Read("first.wav"));
}

TEST_F(EngineTest, ASongPlayedToItsEndIsFinished) {
    auto window = MakeWindow();
    // One block at the fastest tempo: a second and a half.
    for (int row = 2; row <= 14; ++row)
        Find<QComboBox>(*window, ("ComboBox" + std::to_string(row)).c_str()).setCurrentIndex(6);
    Find<QLineEdit>(*window, "Edit1").setText("1");
    window->findChild<QSpinBox*>("TempoSpin")->setValue(320);
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ExpectShown(*window, kPlaying);
    // Ten times the song's length, to allow for a slow machine; the wait ends as soon as the
    // status changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find<QLabel>(*window, "Label9").text() == "Finished."; }, 15000));
    ExpectShown(*window, Shown{true, false, false, "Pause", "Finished."});
    // The playhead keeps a place in the song after the end instead of jumping back to the start.
    EXPECT_GT(window->Controls().songView->Playhead(), 0);
    Click(*window, "PlayBut");
    ExpectShown(*window, kPlaying);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(EngineTest, PlaysFromAClickInTheSongView) {
    auto window = MakeWindow();
    Click(*window, "Button1");
    SongView& view = *window->Controls().songView;
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, QPoint(view.Canvas()->width() / 2, 60));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ExpectShown(*window, kPlaying);
    const long from = view.Playhead();
    // Past the first block, so playing from the beginning would be noticed below.
    ASSERT_GT(from, 7680);
    // 240 ticks are a 32nd of a block, enough to prove movement. From 100000, say, the playhead
    // must pass 100240 and still be below 130720 when checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Playhead() > from + 240; }, 5000));
    EXPECT_LT(view.Playhead(), from + 4 * 7680) << "it played from elsewhere";
}

TEST_F(EngineTest, PlaysWithTheSoundFontChosenWhenTheEnvironmentChoosesNone) {
    // The fixture has already copied the path, so it can serve as the user's choice while the
    // environment names none.
    EnvironmentVariable unset("VORELLA_SOUNDFONT", nullptr);
    auto window = MakeWindow();
    window->Sound().ChooseSoundFont(m_soundFont);
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ExpectShown(*window, kPlaying);
    // Chosen while the song plays, this raises no error yet; the missing file matters when Play
    // next needs a player.
    window->Sound().ChooseSoundFont(folder / "missing.sf2");
    Click(*window, "PlayBut");
    ASSERT_EQ(dialogs.errors.size(), 1);
    // Naming the file shows that the new choice was tried, and not the SoundFont that worked
    // before.
    EXPECT_TRUE(dialogs.errors.front().contains("missing.sf2")) << dialogs.errors.front().toStdString();
}

#endif  // VORELLA_HAVE_AUDIO

// Needs no engine and so stands outside the audio block: a cancelled dialog must end the export
// before anything is rendered.
TEST_F(TransportTest, ExportWavCancelledWritesNothing) {
    auto window = MakeRecordedWindow();
    EXPECT_FALSE(Find<QPushButton>(*window, "ExportWav").isEnabled());
    Click(*window, "Button1");
    EXPECT_TRUE(Find<QPushButton>(*window, "ExportWav").isEnabled());
    // An empty answer stands for the cancelled dialog.
    dialogs.wavAnswer.clear();
    Click(*window, "ExportWav");
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // The suggested name must not be used as a fallback when no name is chosen.
    EXPECT_FALSE(folder.Exists("song.wav"));
}

}  // namespace
}  // namespace vorella::testing
