// Play, Pause/Resume and Stop: the buttons and status of every state, with a
// recording player, and the same paths through the real FluidSynth engine.

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "WindowFixture.h"
#include "app/PlayingControls.h"
#include "app/SongView.h"
#include "app/SoundPanel.h"
#include "base/VorellaError.h"
#include "midi/MidiReader.h"
#include "support/CaseName.h"
#include "view/SongViewModel.h"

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
    Bytes bytes;                      ///< the bytes opened last
    std::optional<TickRange> loop;    ///< the loop set last
};

class RecordingPlayer final : public PlaybackDevice {
public:
    explicit RecordingPlayer(PlayerLog& log) : m_log(log) {}
    void Open(const Bytes& song, const std::filesystem::path& songName) override {
        Call("Open");
        m_log.opened = songName;
        m_log.bytes = song;
    }
    void Play() override { Call("Play"); }
    void Pause() override { Call("Pause"); }
    void Stop() override { Call("Stop"); }
    void Close() override { Call("Close"); }
    void Seek(int tick) override {
        Call("Seek");
        m_log.sought.push_back(tick);
    }
    void SetLoop(std::optional<TickRange> loop) override { m_log.loop = loop; }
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

/// The transport bar's readout after some clicks, the player at a tick.
struct PositionCase {
    const char* name;
    std::vector<const char*> clicks;  ///< Button1, PlayBut, ... in order
    long tick;                        ///< where the player is during the clicks
    const char* shown;                ///< TransportPosition's text after them
};

class PositionTest : public TransportTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, TheTransportBarShowsThePositionAndSection) {
    auto window = MakeRecordedWindow();
    log.tick = static_cast<int>(GetParam().tick);
    for (const char* click : GetParam().clicks) {
        Click(*window, click);
        // Let the transport's poll carry the player's tick to the playhead.
        if (window->Playback().CurrentState() == Transport::State::Playing) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->Controls().songView->Playhead() == log.tick; }, 2000));
        }
    }
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const QLabel& position = Find<QLabel>(*window, "TransportPosition");
    EXPECT_EQ(position.text().toStdString(), GetParam().shown);
    EXPECT_EQ(position.accessibleName(), "Playback position");
    // The song view keeps its own readout beside it.
    const QString time = Find<QLabel>(*window, "PlaybackTime").text();
    EXPECT_TRUE(position.text().startsWith(time)) << time.toStdString();
}

// 76 bars at 120 b.p.m. last 2:32; a block of two bars is 7680 ticks, 4 s.
INSTANTIATE_TEST_SUITE_P(
    Readout, PositionTest,
    ::testing::Values(
        PositionCase{"NoSong", {}, 0, ""}, PositionCase{"MadeNotPlayed", {"Button1"}, 0, "0:00 / 2:32\nIntro"},
        PositionCase{"StoppedAfterPlaying", {"Button1", "PlayBut", "StopBut"}, 8 * 7680 + 100, "0:00 / 2:32\nIntro"},
        PositionCase{"PlayingInTheSecondVerse", {"Button1", "PlayBut"}, 8 * 7680 + 100, "0:32 / 2:32\nVerse"},
        PositionCase{"PausedInThePreChorus",
                     {"Button1", "PlayBut", "PauseBut"},
                     6 * 7680 + 10,
                     "0:24 / 2:32\nPreChorus"}),
    CaseName());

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

constexpr long kBar = 3840;

struct LoopCase {
    const char* name;
    bool countIn;
    std::optional<TickRange> loop;        ///< ticks of the song
    std::optional<TickRange> playedLoop;  ///< what the player is told, ticks of the bytes played
    std::vector<int> sought;              ///< where Play starts the player
    std::size_t tracks;                   ///< of the bytes played
    const char* status;
};

class LoopTest : public TransportTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, PlayStartsAtTheLoopWithTheCountInBeforeIt) {
    const LoopCase& c = GetParam();
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    window->Playing().Actions().countIn->setChecked(c.countIn);
    Transport& transport = const_cast<Transport&>(window->Playback());
    transport.SetLoop(c.loop);
    Click(*window, "PlayBut");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(log.loop, c.playedLoop);
    EXPECT_EQ(log.sought, c.sought);
    EXPECT_EQ(ReadMidiFile(log.bytes).tracks.size(), c.tracks);
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), QString::fromUtf8(c.status));
    EXPECT_EQ(window->Controls().songView->Playhead(), c.loop ? c.loop->startTick : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LoopTest,
    ::testing::Values(LoopCase{"NoLoop", false, std::nullopt, std::nullopt, {}, 4, "Playing..."},
                      LoopCase{"CountInFromTheStart", true, std::nullopt, std::nullopt, {}, 5, "Playing..."},
                      LoopCase{"LoopOfBarsThreeAndFour",
                               false,
                               TickRange{2 * kBar, 4 * kBar},
                               TickRange{2 * kBar, 4 * kBar},
                               {2 * kBar},
                               5,
                               "Playing... Looping bars 3\u20134"},
                      LoopCase{"LoopWithACountIn",
                               true,
                               TickRange{2 * kBar, 4 * kBar},
                               TickRange{3 * kBar, 5 * kBar},
                               {2 * kBar},
                               5,
                               "Playing... Looping bars 3\u20134"}),
    testing::CaseName{});

TEST_F(TransportTest, TheCountInHoldsThePlayheadThenTheSongFollows) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    window->Playing().Actions().countIn->setChecked(true);
    Click(*window, "PlayBut");
    const SongView& view = *window->Controls().songView;
    log.tick = kBar / 2;  // the count-in's third beat
    QTest::qWait(3 * Transport::kPollMilliseconds);
    EXPECT_EQ(view.Playhead(), 0);
    log.tick = kBar + 700;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Playhead() == 700; }, 2000)) << view.Playhead();
    // A click in the song moves the player to the song's tick after the count-in.
    log.sought.clear();
    const_cast<Transport&>(window->Playback()).Seek(5 * kBar);
    EXPECT_EQ(log.sought, (std::vector<int>{6 * kBar}));
}

TEST_F(TransportTest, ASeekBeforeTheCountInGoesOnWithoutItAndStaysPaused) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    window->Playing().Actions().countIn->setChecked(true);
    Transport& transport = const_cast<Transport&>(window->Playback());
    transport.Seek(4 * kBar + 960);  // from Ready: the count-in before bar 5
    EXPECT_EQ(log.sought, (std::vector<int>{4 * kBar}));
    Click(*window, "PauseBut");
    log.calls.clear();
    log.sought.clear();
    transport.Seek(kBar);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Seek", "Play", "Pause"}));
    EXPECT_EQ(log.sought, (std::vector<int>{kBar}));
    EXPECT_EQ(ReadMidiFile(log.bytes).tracks.size(), 4u) << "the count-in was played again";
    EXPECT_EQ(transport.CurrentState(), Transport::State::Paused);
}

TEST_F(TransportTest, TheLoopKeyLoopsTheSectionUnderThePlayheadAndEscapeEndsIt) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    log.tick = 8 * 7680 + 100;  // in the second Verse
    const SongView& view = *window->Controls().songView;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Playhead() == log.tick; }, 2000));
    const PlayingActions& actions = window->Playing().Actions();
    EXPECT_EQ(actions.loop->shortcut(), QKeySequence(Qt::Key_L));
    EXPECT_FALSE(actions.clearLoop->isEnabled());
    actions.loop->trigger();
    const SketchSection& verse = view.Sketch().sections[static_cast<std::size_t>(view.Sketch().SectionAt(log.tick))];
    ASSERT_TRUE(window->Playback().Loop());
    EXPECT_EQ(*window->Playback().Loop(), (TickRange{verse.startTick, verse.endTick}));
    EXPECT_EQ(log.loop, window->Playback().Loop());
    EXPECT_EQ(view.LoopRange(), (std::pair{verse.startTick, verse.endTick}));
    EXPECT_TRUE(actions.loop->isChecked());
    EXPECT_TRUE(Find<QLabel>(*window, "Label9").text().startsWith("Playing... Looping bars "));

    EXPECT_EQ(actions.clearLoop->shortcut(), QKeySequence(Qt::Key_Escape));
    ASSERT_TRUE(actions.clearLoop->isEnabled());
    actions.clearLoop->trigger();
    EXPECT_FALSE(window->Playback().Loop());
    EXPECT_EQ(log.loop, std::nullopt);
    EXPECT_EQ(view.LoopRange(), std::nullopt);
    EXPECT_FALSE(actions.loop->isChecked());
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), "Playing...");
}

TEST_F(TransportTest, ThePlayheadFollowsTheLoopBackToItsStart) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    SongView& view = *window->Controls().songView;
    for (int i = 0; i < 6; ++i) view.ZoomIn();
    const TickRange loop{8 * kBar, 24 * kBar};
    const_cast<Transport&>(window->Playback()).SetLoop(loop);
    Click(*window, "PlayBut");
    log.tick = static_cast<int>(loop.endTick - 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Playhead() == log.tick; }, 2000));
    EXPECT_GT(view.Axis().firstTick, static_cast<double>(loop.startTick)) << "zoomed in too little to scroll";
    log.tick = static_cast<int>(loop.startTick + 10);  // the player jumped back
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Playhead() == log.tick; }, 2000));
    EXPECT_LE(view.Axis().firstTick, static_cast<double>(log.tick));
}

TEST_F(TransportTest, ANewSongEndsTheLoop) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    const_cast<Transport&>(window->Playback()).SetLoop(TickRange{0, kBar});
    Click(*window, "Button1");
    EXPECT_FALSE(window->Playback().Loop());
    EXPECT_EQ(window->Controls().songView->LoopRange(), std::nullopt);
}

TEST_F(TransportTest, TheMetronomeJoinsASoundingSongWhereItIs) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    log.tick = 3 * kBar + 240;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Playback().Position() == log.tick; }, 2000));
    log.calls.clear();
    window->Playing().Actions().metronome->setChecked(true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Open", "Seek", "Play"}));
    EXPECT_EQ(log.sought.back(), 3 * kBar + 240);
    EXPECT_EQ(ReadMidiFile(log.bytes).tracks.size(), 5u);
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Playing);
}

/// Drags with the left button from one point of the song view's canvas to another.
void Drag(QWidget* canvas, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(canvas, Qt::LeftButton, modifiers, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     modifiers);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, to);
}

struct DragCase {
    const char* name;
    bool onBarNumbers;  ///< the drag runs along the bar numbers, else across the melody
    Qt::KeyboardModifiers modifiers;
    bool loops;
};

class LoopDragTest : public TransportTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LoopDragTest, DraggingLoopsTheWholeBarsDraggedOver) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    QCoreApplication::processEvents();
    SongView& view = *window->Controls().songView;
    QWidget* canvas = view.Canvas();
    int y = 0;
    for (const ViewRow& row : LayoutRows(view.Sketch(), canvas->height()))
        if (row.kind == (GetParam().onBarNumbers ? RowKind::Bars : RowKind::Melody)) y = row.top + row.height / 2;
    const int from = SongView::kGutter + (canvas->width() - SongView::kGutter) / 5;
    const int to = SongView::kGutter + (canvas->width() - SongView::kGutter) / 3;
    const long length = view.Sketch().lengthTicks;
    const long first = TickOfClick(view.Axis(), from, length) / kBar * kBar;
    const long last = (TickOfClick(view.Axis(), to, length) / kBar + 1) * kBar;
    // Backwards as well as forwards.
    Drag(canvas, QPoint(to, y), QPoint(from, y), GetParam().modifiers);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    if (!GetParam().loops) {
        EXPECT_FALSE(window->Playback().Loop());
        return;
    }
    ASSERT_TRUE(window->Playback().Loop());
    EXPECT_EQ(*window->Playback().Loop(), (TickRange{first, last}));
    EXPECT_EQ(view.LoopRange(), (std::pair{first, last}));
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Ready) << "a drag is no click to play";
}

INSTANTIATE_TEST_SUITE_P(Drags, LoopDragTest,
                         ::testing::Values(DragCase{"AlongTheBarNumbers", true, {}, true},
                                           DragCase{"ShiftAcrossTheMelody", false, Qt::ShiftModifier, true}),
                         testing::CaseName{});

TEST_F(TransportTest, ASectionsContextMenuLoopsThatSection) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    SongView& view = *window->Controls().songView;
    const int x = view.Canvas()->width() / 2;
    const long tick = TickOfClick(view.Axis(), x, view.Sketch().lengthTicks);
    const SketchSection section = view.Sketch().sections[static_cast<std::size_t>(view.Sketch().SectionAt(tick))];
    QString entry;
    QTimer::singleShot(0, [&entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (QAction* loop = menu->findChild<QAction*>(QStringLiteral("LoopSectionAction"))) {
            entry = loop->text();
            loop->trigger();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, 60), view.Canvas()->mapToGlobal(QPoint(x, 60)));
    QApplication::sendEvent(view.Canvas(), &event);
    EXPECT_EQ(entry, QStringLiteral("&Loop This Section"));
    ASSERT_TRUE(window->Playback().Loop());
    EXPECT_EQ(*window->Playback().Loop(), (TickRange{section.startTick, section.endTick}));
}

TEST_F(TransportTest, AForeignFilesLoopIsInItsOwnTicks) {
    // Eight bars at 480 ticks a quarter; the view draws them at 960.
    // A note held for 15360 ticks (the delta F8 00): eight bars of 1920.
    const Bytes track{0x00, 0x90, 60, 100, 0xF8, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    Bytes file{'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
               1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    ASSERT_EQ(ReadMidiFile(file).tracks.front().endTick, 15360u);
    folder.Write("theirs.mid", file);
    auto window = MakeRecordedWindow();
    window->OpenPath(folder / "theirs.mid");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Whatever the opening queued (a relayout of the view) is done before the drag is measured.
    QCoreApplication::processEvents();
    SongView& view = *window->Controls().songView;
    ASSERT_EQ(view.Sketch().lengthTicks, 8 * kBar);
    int y = 0;
    for (const ViewRow& row : LayoutRows(view.Sketch(), view.Canvas()->height()))
        if (row.kind == RowKind::Bars) y = row.top + row.height / 2;
    const int from = static_cast<int>(std::lround(view.Axis().XOfTick(2 * kBar + 100)));
    const int to = static_cast<int>(std::lround(view.Axis().XOfTick(3 * kBar + 100)));
    Drag(view.Canvas(), QPoint(from, y), QPoint(to, y));
    ASSERT_TRUE(window->Playback().Loop());
    EXPECT_EQ(*window->Playback().Loop(), (TickRange{2 * 1920, 4 * 1920}));
    EXPECT_EQ(view.LoopRange(), (std::pair{2 * kBar, 4 * kBar}));
    EXPECT_TRUE(Find<QLabel>(*window, "Label9").text().endsWith(QStringLiteral("Looping bars 3\u20134")))
        << Find<QLabel>(*window, "Label9").text().toStdString();
}

TEST_F(TransportTest, AClickOnTheBarNumbersStillPlaysFromThere) {
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    SongView& view = *window->Controls().songView;
    int y = 0;
    for (const ViewRow& row : LayoutRows(view.Sketch(), view.Canvas()->height()))
        if (row.kind == RowKind::Bars) y = row.top + row.height / 2;
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, QPoint(view.Canvas()->width() / 2, y));
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Playing);
    EXPECT_FALSE(window->Playback().Loop());
}

TEST_F(TransportTest, ANewSoundFontMakesANewPlayerAtTheNextPlayAndTheVolumeActsAtOnce) {
    EnvironmentVariable unset("VORELLA_SOUNDFONT", nullptr);
    auto window = MakeRecordedWindow();
    Click(*window, "Button1");
    Click(*window, "PlayBut");
    ASSERT_EQ(log.created, 1);
    window->Sound().SetVolume(40);
    EXPECT_EQ(log.volumes, (std::vector<int>{40}));
    EXPECT_EQ(log.created, 1);
    window->Sound().ChooseSoundFont(data / "other.sf2");
    EXPECT_EQ(log.created, 1) << "the song playing was cut off";
    Click(*window, "PlayBut");
    ASSERT_EQ(log.created, 2);
    EXPECT_EQ(log.sounds.back(), SoundChoice::Of(data / "other.sf2", 40));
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
    // Named after the song's history entry.
    ASSERT_TRUE(window->InView() && window->InView()->entry);
    EXPECT_EQ(dialogs.suggestedWav,
              QString::fromStdString((folder / (window->InView()->entry->name + ".wav")).string()));
    const Bytes wav = folder.Read("mine.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
}

TEST_F(EngineTest, ExportStemsWritesEveryRolesWavAndMidiFile) {
    auto window = MakeWindow();
    for (int row = 2; row <= 14; ++row)
        Find<QComboBox>(*window, ("ComboBox" + std::to_string(row)).c_str()).setCurrentIndex(6);
    Find<QLineEdit>(*window, "Edit1").setText("1");
    Click(*window, "Button1");
    dialogs.stemsAnswer = QString::fromStdString((folder / "stems").string());
    ASSERT_TRUE(window->Actions().exportStems->isEnabled());
    window->Actions().exportStems->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(dialogs.suggestedStems, QString::fromStdString(folder.Path().string()));
    const std::string name = window->InView()->entry ? window->InView()->entry->name : std::string("song");
    for (const char* role : {"drums", "chords", "melody"}) {
        SCOPED_TRACE(role);
        const Bytes wav = ReadBytes(folder / "stems" / (name + "-" + role + ".wav")).value_or(Bytes{});
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        const Bytes midi = ReadBytes(folder / "stems" / (name + "-" + role + ".mid")).value_or(Bytes{});
        ASSERT_GT(midi.size(), 14u);
        EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    }
    dialogs.stemsAnswer.clear();  // cancelled: nothing more is written
    window->Actions().exportStems->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty());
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

TEST_F(EngineTest, ExportWavWithTheCountInTickedIsOneBarLonger) {
    auto window = MakeWindow();
    for (int row = 2; row <= 14; ++row)
        Find<QComboBox>(*window, ("ComboBox" + std::to_string(row)).c_str()).setCurrentIndex(6);
    Find<QLineEdit>(*window, "Edit1").setText("1");
    Click(*window, "Button1");
    const Bytes song = folder.Read("out.mid");
    dialogs.wavAnswer = QString::fromStdString((folder / "plain.wav").string());
    Click(*window, "ExportWav");
    window->Playing().Actions().wavCountIn->setChecked(true);
    window->Playing().Actions().wavMetronome->setChecked(true);
    dialogs.wavAnswer = QString::fromStdString((folder / "clicks.wav").string());
    Click(*window, "ExportWav");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // 16-bit stereo at 44.1 kHz: one bar at 120 beats per minute is two seconds.
    const double longer =
        static_cast<double>(folder.Read("clicks.wav").size()) - static_cast<double>(folder.Read("plain.wav").size());
    EXPECT_NEAR(longer / (44100 * 4), 2.0, 0.02);
    EXPECT_EQ(folder.Read("out.mid"), song) << "the clicks reached the song's own file";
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
