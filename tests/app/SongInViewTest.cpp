// One song in view, one state: every way of opening a kept song brings
// back its request, band and style into every control, so that Make Again
// makes its bytes; moving the focus changes nothing; every button and menu
// item follows the song in view and the transport; edits keep their place.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <functional>
#include <string>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/HistoryLoad.h"
#include "app/HistoryPanel.h"
#include "app/RequestFromControls.h"
#include "app/SongView.h"
#include "history/RequestText.h"
#include "midi/MidiFile.h"
#include "support/CaseName.h"
#include "view/CommandStates.h"

namespace vorella::testing {
namespace {

class SongInViewTest : public WorkFolderTest {
protected:
    SongInViewTest() {
        // The shipped patterns alone, so that every mood finds its own.
        for (int kind = 0; kind < 6; ++kind)
            std::filesystem::remove(folder / ("drum" + std::to_string(kind) + "-75.mid"));
    }
    std::unique_ptr<MainWindow> Window(std::uint32_t seed = 1) {
        WindowSetup setup = Setup(seed, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
        setup.patternFolders = {VORELLA_SOURCE_PATTERNS_DIR};
        setup.trashFolder = data / "Trash";
        return ShowWindow(seed, std::move(setup));
    }
    static std::string ControlsRequest(MainWindow& window) {
        return RequestText(ReadRequest(window.Controls(), window.Console().Activity()));
    }
    static void MakeAgain(MainWindow& window, std::uint32_t seed) {
        Find<QLineEdit>(window, "SeedField").setText(QString::number(seed));
        Find<QPushButton>(window, "MakeAgain").click();
    }
    void ExpectNoErrors() const { EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString(); }
    static QAction& Action(MainWindow& window, const char* name) { return Find<QAction>(window, name); }

    QuietLog quiet;
};

// --- Every way of opening a kept song ---

/// A request the window makes and keeps, then opens again.
struct KeptRequest {
    const char* name;
    std::function<void(SongRequest&)> shape;
    const char* style;  ///< the band's style; empty: no band
};

/// A way of opening the kept song in a window whose controls hold another request.
using OpenWay = std::function<void(MainWindow&, const HistoryEntry&, const std::filesystem::path& work)>;

struct WayCase {
    const char* name;
    OpenWay open;
};

void CopyInto(const std::filesystem::path& to, const HistoryEntry& entry, std::initializer_list<const char*> names) {
    std::filesystem::create_directories(to);
    for (const char* name : names) std::filesystem::copy_file(entry.folder / name, to / name);
}

const std::vector<WayCase> kWays = {
    {"HistoryClick",
     [](MainWindow& window, const HistoryEntry&, const std::filesystem::path&) {
         QListWidget& list = *window.Controls().history->List();
         QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
     }},
    {"HistoryKeys",
     [](MainWindow& window, const HistoryEntry&, const std::filesystem::path&) {
         QListWidget& list = *window.Controls().history->List();
         list.setFocus();
         QTest::keyClick(&list, Qt::Key_End);
     }},
    {"SongFolder", [](MainWindow& window, const HistoryEntry& entry,
                      const std::filesystem::path&) { window.OpenPath(entry.folder); }},
    {"SongFile", [](MainWindow& window, const HistoryEntry& entry,
                    const std::filesystem::path&) { window.OpenPath(entry.SongFile()); }},
    {"RequestWithItsSeed",
     [](MainWindow& window, const HistoryEntry& entry, const std::filesystem::path& work) {
         CopyInto(work / "copy", entry, {kKeptRequestName, kKeptSeedName});
         window.OpenPath(work / "copy" / kKeptRequestName);
     }},
    {"FolderWithoutReport",
     [](MainWindow& window, const HistoryEntry& entry, const std::filesystem::path& work) {
         CopyInto(work / "replay", entry, {kKeptRequestName, kKeptSeedName, kKeptSongName});
         window.OpenPath(work / "replay");
     }},
    {"DroppedOnTheWindow",
     [](MainWindow& window, const HistoryEntry& entry, const std::filesystem::path&) {
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(QString::fromStdString(entry.folder.string()))});
         const QPoint at = window.rect().center();
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&window, &enter);
         ASSERT_TRUE(enter.isAccepted()) << "the window refuses a dragged folder";
         QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&window, &drop);
     }},
};

const std::vector<KeptRequest> kRequests = {
    {"ClassicMajor",
     [](SongRequest& r) {
         r.emotions = {10, 90};
     },
     ""},
    {"SongwriterMinorWithBlues",
     [](SongRequest& r) {
         r.emotions = {40};
         r.minor = true;
         r.composer = Composer::Songwriter;
     },
     "Blues"},
    {"ClassicHarmonicSlowBallad",
     [](SongRequest& r) {
         r.emotions = {120, 130};
         r.minor = true;
         r.harmonic = true;
         r.tempo = 72;
         r.key = 3;
     },
     "Ballad"},
    {"SongwriterFastNoBand",
     [](SongRequest& r) {
         r.emotions = {140};
         r.tempo = 180;
         r.key = 7;
         r.composer = Composer::Songwriter;
     },
     ""},
};

struct OpenCase {
    std::string name;
    WayCase way;
    KeptRequest request;
};

class OpenKeptSongTest : public SongInViewTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenKeptSongTest, SetsEveryControlAndMakeAgainMakesItsBytes) {
    const OpenCase& c = GetParam();
    const bool band = std::string(c.request.style).size() > 0;
    SongRequest request;
    c.request.shape(request);
    HistoryEntry entry;
    {
        auto earlier = Window();
        ShowRequest(earlier->Controls(), earlier->Console(), request);
        earlier->ShowBand(band, c.request.style);
        MakeAgain(*earlier, 4242);
        ExpectNoErrors();
        ASSERT_TRUE(earlier->InView() && earlier->InView()->entry);
        entry = *earlier->InView()->entry;
    }
    const KeptSong kept = SongHistory(HistoryFolder()).Read(entry);

    auto window = Window(7);
    // The controls hold another song's settings: none of them may stay.
    SongRequest other;
    other.emotions = {60};
    other.minor = !request.minor;
    other.composer = request.composer == Composer::Classic ? Composer::Songwriter : Composer::Classic;
    other.tempo = request.tempo + 17;
    other.key = (request.key + 5) % 12;
    other.vocalRange = 3;
    ShowRequest(window->Controls(), window->Console(), other);
    window->ShowBand(!band, "Rock");
    std::filesystem::remove(folder / kOutFileName);
    std::filesystem::remove(folder / kBandFileName);

    c.way.open(*window, entry, folder.Path());
    ExpectNoErrors();
    ASSERT_TRUE(window->InView().has_value());
    EXPECT_EQ(ControlsRequest(*window), RequestText(kept.request));
    EXPECT_EQ(window->Controls().band->isChecked(), band) << "the Band box keeps another song's tick";
    if (band) {
        EXPECT_EQ(window->Controls().genre->currentText().toStdString(), c.request.style);
    }
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), QStringLiteral("4242"));

    Find<QPushButton>(*window, "MakeAgain").click();
    ExpectNoErrors();
    EXPECT_EQ(folder.Read(kOutFileName), kept.songFile);
    if (band) {
        ASSERT_TRUE(kept.bandFile.has_value());
        EXPECT_EQ(folder.Read(kBandFileName), *kept.bandFile);
    } else {
        EXPECT_FALSE(window->InView()->bandFile.has_value()) << "Make Again made a band";
    }
}

std::vector<OpenCase> OpenCases() {
    std::vector<OpenCase> cases;
    for (const WayCase& way : kWays)
        for (const KeptRequest& request : kRequests)
            cases.push_back({std::string(way.name) + "_" + request.name, way, request});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenKeptSongTest, ::testing::ValuesIn(OpenCases()), CaseName());

// --- Focus alone changes nothing ---

struct FocusCase {
    const char* name;
    Qt::Key key;      ///< Tab or Backtab, pressed round the whole window
    bool songInView;  ///< a kept song is in view (and stopped) first
};

class FocusMoveTest : public SongInViewTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusMoveTest, ChangesNoSongAndNoControl) {
    {
        auto earlier = Window();
        MakeAgain(*earlier, 11);
        MakeAgain(*earlier, 12);
        ExpectNoErrors();
    }
    std::filesystem::remove(folder / kOutFileName);
    auto window = Window(3);
    QListWidget& list = *window->Controls().history->List();
    ASSERT_EQ(list.count(), 2);
    if (GetParam().songInView) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
        window->StopButClick();
    }
    const std::string request = ControlsRequest(*window);
    const QString seed = Find<QLineEdit>(*window, "SeedField").text();
    const std::optional<std::filesystem::path> inView =
        window->InView() ? std::optional(window->InView()->entry->folder) : std::nullopt;
    const std::size_t opened = quiet.opened.size();
    const int row = list.currentRow();

    window->Controls().createSong->setFocus();
    bool reachedTheList = false;
    for (int press = 0; press < 120; ++press) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window.get(), GetParam().key);
        reachedTheList = reachedTheList || QApplication::focusWidget() == &list;
    }
    EXPECT_TRUE(reachedTheList) << "the focus never came to the history list";
    ExpectNoErrors();
    EXPECT_EQ(ControlsRequest(*window), request);
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), seed);
    EXPECT_EQ(window->InView() ? std::optional(window->InView()->entry->folder) : std::nullopt, inView);
    EXPECT_EQ(list.currentRow(), row) << "the highlight moved with the focus";
    EXPECT_EQ(quiet.opened.size(), opened) << "the focus played a song";
    EXPECT_FALSE(std::filesystem::exists(folder / kOutFileName)) << "the focus made a song";
}

INSTANTIATE_TEST_SUITE_P(Moves, FocusMoveTest,
                         ::testing::Values(FocusCase{"TabWithNoSong", Qt::Key_Tab, false},
                                           FocusCase{"BacktabWithNoSong", Qt::Key_Backtab, false},
                                           FocusCase{"TabWithAKeptSong", Qt::Key_Tab, true},
                                           FocusCase{"BacktabWithAKeptSong", Qt::Key_Backtab, true}),
                         CaseName());

// --- Every button and menu item by song and transport ---

/// What a songwriter does before looking at the window's commands.
struct StateCase {
    const char* name;
    std::function<void(MainWindow&, SongInViewTest&)> steps;
    CommandStates enabled;
    bool play, pause, stop;  ///< the buttons shown
    QString status;          ///< the playback status line
};

void Make(MainWindow& window, SongInViewTest&) { window.Button1Click(); }

//                                 save   wav    stems  sheet  play   stop   again  edits  band
constexpr CommandStates kNone{false, false, false, false, false, false, false, false, false};
constexpr CommandStates kMade{true, true, true, true, true, false, true, true, false};
constexpr CommandStates kSounding{true, true, true, true, true, true, true, true, false};

const std::vector<StateCase> kStates = {
    {"NoSong", [](MainWindow&, SongInViewTest&) {}, kNone, false, false, false, QString()},
    {"Made", Make, kMade, true, false, false, QString()},
    {"Playing",
     [](MainWindow& w, SongInViewTest& t) {
         Make(w, t);
         w.PlayButClick();
     },
     kSounding, true, true, true, Transport::kPlaying},
    {"Paused",
     [](MainWindow& w, SongInViewTest& t) {
         Make(w, t);
         w.PlayButClick();
         w.PauseButClick();
     },
     kSounding, false, true, true, Transport::kPaused},
    {"Stopped",
     [](MainWindow& w, SongInViewTest& t) {
         Make(w, t);
         w.PlayButClick();
         w.StopButClick();
     },
     kMade, true, false, false, Transport::kStopped},
    {"WithABand",
     [](MainWindow& w, SongInViewTest& t) {
         w.ShowBand(true, "Rock");
         Make(w, t);
     },
     {true, true, true, true, true, false, true, true, true},
     true,
     false,
     false,
     QString()},
    {"KeptChosen",
     [](MainWindow& w, SongInViewTest& t) {
         Make(w, t);
         Make(w, t);
         w.HistoryEntryClick(1);
     },
     kSounding, true, true, true, Transport::kPlaying},
    {"DeletedWhilePlaying",
     [](MainWindow& w, SongInViewTest& t) {
         Make(w, t);
         w.PlayButClick();
         w.HistoryDeleteClick(0);
     },
     {false, false, false, false, false, false, true, false, false},
     false,
     false,
     false,
     QString()},
    {"ForeignPlaying",
     [](MainWindow& w, SongInViewTest&) {
         // A file of another program: one note, no conductor track of ours.
         const Bytes theirs = {'M',  'T',  'h',  'd',  0,    0,   0, 6, 0,    0,    0, 1,
                               0x01, 0xE0, 'M',  'T',  'r',  'k', 0, 0, 0,    13,   0, 0x90,
                               60,   100,  0x83, 0x60, 0x80, 60,  0, 0, 0xFF, 0x2F, 0};
         WriteBytes(std::filesystem::current_path() / "theirs.mid", theirs);
         w.OpenPath(std::filesystem::current_path() / "theirs.mid");
     },
     {true, true, true, false, true, true, false, false, false},
     true,
     true,
     true,
     Transport::kPlaying},
};

class CommandStateTest : public SongInViewTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CommandStateTest, EveryButtonAndMenuItemFollowsTheSongAndTheTransport) {
    const StateCase& c = GetParam();
    auto window = Window();
    c.steps(*window, *this);
    ExpectNoErrors();
    MainWindow& w = *window;
    const CommandStates& e = c.enabled;
    EXPECT_EQ(Find<QPushButton>(w, "SaveSongAs").isEnabled(), e.saveAs);
    EXPECT_EQ(Action(w, "SaveAsAction").isEnabled(), e.saveAs);
    EXPECT_EQ(Find<QPushButton>(w, "ExportWav").isEnabled(), e.exportWav);
    EXPECT_EQ(Action(w, "ExportWavAction").isEnabled(), e.exportWav);
    EXPECT_EQ(Action(w, "ExportStemsAction").isEnabled(), e.exportStems);
    EXPECT_EQ(Action(w, "ExportLeadSheetAction").isEnabled(), e.exportLeadSheet);
    EXPECT_EQ(Action(w, "PlayPauseAction").isEnabled(), e.playPause);
    EXPECT_EQ(Action(w, "StopAction").isEnabled(), e.stop);
    EXPECT_EQ(Action(w, "MakeAgainAction").isEnabled(), e.makeAgain);
    EXPECT_EQ(Action(w, "ChordsAgainAction").isEnabled(), e.edits);
    EXPECT_EQ(Action(w, "TransposeUpAction").isEnabled(), e.edits);
    EXPECT_EQ(Find<QMenu>(w, "BandRoleMenu").menuAction()->isEnabled(), e.bandEdits);
    EXPECT_EQ(Action(w, "BassRoleAgainAction").isEnabled(), e.bandEdits);
    EXPECT_EQ(Action(w, "LastChorusUp1Action").isEnabled(), e.bandEdits);
    EXPECT_EQ(Find<QPushButton>(w, "PlayBut").isVisible(), c.play);
    EXPECT_EQ(Find<QPushButton>(w, "PauseBut").isVisible(), c.pause);
    EXPECT_EQ(Find<QPushButton>(w, "StopBut").isVisible(), c.stop);
    EXPECT_EQ(Find<QLabel>(w, "Label9").text(), c.status);

    // Play plays the song in view or nothing.
    const std::size_t opened = quiet.opened.size();
    w.PlayOrPause();
    if (!w.InView()) {
        EXPECT_EQ(quiet.opened.size(), opened) << "Play played a song no longer in view";
    }
}

INSTANTIATE_TEST_SUITE_P(States, CommandStateTest, ::testing::ValuesIn(kStates), CaseName());

// --- Edits keep their place ---

/// The first chorus of the default arrangement: blocks 12 .. 15, bars 25 .. 32.
constexpr long kChorus = 13L * kTicksPerBlock;

struct PlaceCase {
    const char* name;
    /// Puts the playhead in the chorus (paused there, or a click there), or selects it.
    std::function<void(MainWindow&)> place;
    bool selects;  ///< the chorus is selected, the playhead left at the start
};

class EditPlaceTest : public SongInViewTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(EditPlaceTest, TwoEditsAndAnUndoAllHitTheSameSection) {
    auto window = Window();
    MakeAgain(*window, 77);
    ExpectNoErrors();
    QCursor::setPos(window->mapToGlobal(QPoint(-100, -100)));
    GetParam().place(*window);
    SongView& view = *window->Controls().songView;
    const long place = view.Playhead();
    const std::optional<int> selected = view.SelectedSection();
    if (GetParam().selects) {
        ASSERT_TRUE(selected.has_value()) << "the click selected no section";
        EXPECT_EQ(place, 0) << "selecting a section moved the playhead";
    } else {
        ASSERT_GE(place, 12L * kTicksPerBlock);
        ASSERT_LT(place, 16L * kTicksPerBlock);
    }

    Action(*window, "ChordsAgainAction").trigger();
    ExpectNoErrors();
    EXPECT_EQ(Action(*window, "UndoAction").text(), QStringLiteral("&Undo Chords Again: Chorus at Bar 25"));
    EXPECT_EQ(view.Playhead(), place) << "the edit moved the playhead";
    EXPECT_EQ(view.SelectedSection(), selected) << "the edit lost the selection";
    Action(*window, "MelodyAgainAction").trigger();
    ExpectNoErrors();
    EXPECT_EQ(Action(*window, "UndoAction").text(), QStringLiteral("&Undo Melody Again: Chorus at Bar 25"));
    Action(*window, "UndoAction").trigger();
    EXPECT_EQ(view.Playhead(), place) << "the undo moved the playhead";
    EXPECT_EQ(view.SelectedSection(), selected) << "the undo lost the selection";
    Action(*window, "DrumsAgainAction").trigger();
    ExpectNoErrors();
    EXPECT_EQ(Action(*window, "UndoAction").text(), QStringLiteral("&Undo Drums Again: Chorus at Bar 25"));
}

/// A click in the song view at tick, at height y of the canvas.
void ClickAt(MainWindow& w, long tick, int y) {
    SongView& view = *w.Controls().songView;
    const QPoint at(static_cast<int>(view.Axis().XOfTick(static_cast<double>(tick))) + 2, y);
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, at);
}

INSTANTIATE_TEST_SUITE_P(
    Places, EditPlaceTest,
    ::testing::Values(
        PlaceCase{"PausedInTheChorus",
                  [](MainWindow& w) {
                      w.PlayButClick();
                      w.SeekTo(kChorus);
                      w.PauseButClick();
                  },
                  false},
        PlaceCase{"ClickedInTheChorus",
                  [](MainWindow& w) { ClickAt(w, kChorus, w.Controls().songView->Canvas()->height() / 2); }, false},
        // The first row is the sections' bands: a click there selects.
        PlaceCase{"TheChorusSelected", [](MainWindow& w) { ClickAt(w, kChorus, 4); }, true}),
    CaseName());

TEST_F(SongInViewTest, AfterStopThePlayheadIsWherePlayStarts) {
    auto window = Window();
    MakeAgain(*window, 5);
    window->PlayButClick();
    window->SeekTo(kChorus);
    ASSERT_EQ(window->Controls().songView->Playhead(), kChorus);
    window->StopButClick();
    EXPECT_EQ(window->Controls().songView->Playhead(), 0);
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), Transport::kStopped);
}

TEST_F(SongInViewTest, KeyAndTempoFollowTheEditedSong) {
    auto window = Window();
    window->Controls().key->setCurrentIndex(11);
    MakeAgain(*window, 5);
    Action(*window, "TransposeUpAction").trigger();
    EXPECT_EQ(window->Controls().key->currentIndex(), 0) << "B up a semitone is C";
    dialogs.tempoAnswer = 150;
    Action(*window, "TempoAskAction").trigger();
    ExpectNoErrors();
    EXPECT_EQ(window->Controls().tempo->value(), 150);
    EXPECT_EQ(window->Controls().tempoNumber->value(), 150);
    const Bytes edited = folder.Read(kOutFileName);
    Action(*window, "UndoAction").trigger();
    EXPECT_EQ(window->Controls().tempo->value(), kDefaultTempo);
    EXPECT_EQ(window->Controls().key->currentIndex(), 0);
    Action(*window, "RedoAction").trigger();
    // The controls show the song as it is: Make Again makes it again, edits and all.
    std::filesystem::remove(folder / kOutFileName);
    Find<QPushButton>(*window, "MakeAgain").click();
    ExpectNoErrors();
    EXPECT_EQ(folder.Read(kOutFileName), edited);
}

}  // namespace
}  // namespace vorella::testing
