// The window around the song: the song view after a run, every song kept in
// the history across restarts, Save As, "Make Again" giving vorella-cli's
// bytes, and the keyboard: Return, Space, the shortcuts, Tab in reading order
// and the tempo typed or moved by keys and a fine drag.

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <ostream>
#include <sstream>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/HistoryPanel.h"
#include "app/ReportView.h"
#include "app/SeedField.h"
#include "app/SongView.h"
#include "base/VorellaError.h"
#include "cli/CliRun.h"
#include "support/CaseName.h"
#include "support/RunCli.h"
#include "support/UnwritableFolder.h"

namespace vorella::testing {
namespace {

/// The files of a song creation that must be byte-identical to vorella-cli's.
const std::vector<std::string> kSongFiles = {
    "out.mid",          "drum.dat",           "chords.dat",           "melody.dat",        "prev-intro.dat",
    "prev-verse.dat",   "prev-prechorus.dat", "prev-chorus.dat",      "prev-bridge.dat",   "prev-outro.dat",
    "m_prev-intro.dat", "m_prev-verse.dat",   "m_prev-prechorus.dat", "m_prev-chorus.dat", "m_prev-bridge.dat",
    "m_prev-outro.dat"};

// Windows made here play through QuietPlayer objects that all write to the one log in quiet, so a
// test can see which files were opened, even across two windows in turn. The log belongs to the
// fixture, so it outlives the windows that the test bodies create as locals.
class WindowSongTest : public WorkFolderTest {
protected:
    std::unique_ptr<MainWindow> MakeQuietWindow(std::uint32_t seed = 1234) { return MakeWindow(seed, QuietFactory()); }
    // The factory ignores the sound choice and keeps a pointer to the fixture, so it must not be
    // used after the test ends. The result is converted to the base pointer inside the lambda, so
    // that its return type is the one a PlayerFactory gives back.
    PlayerFactory QuietFactory() {
        return [this](const SoundChoice&) {
            return std::unique_ptr<PlaybackDevice>(std::make_unique<QuietPlayer>(quiet));
        };
    }
    // QPushButton::click() does nothing on a disabled button, so a click that seems to have no
    // effect may mean the button was not enabled yet. A wrong name throws from Find.
    static void Click(MainWindow& window, const char* name) { Find<QPushButton>(window, name).click(); }
    // A soft check: the test goes on after a failure, and the recorded messages are printed one to
    // a line.
    void ExpectNoErrors() const { EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString(); }
    // When ReadBytes has no value the result is empty, so comparing a missing file with a real
    // song fails as a plain mismatch instead of throwing.
    static Bytes FileBytes(const std::filesystem::path& file) { return ReadBytes(file).value_or(Bytes{}); }

    QuietLog quiet;
};

TEST_F(WindowSongTest, ASongIsShownKeptAndItsSeedShown) {
    auto window = MakeQuietWindow(4000000000u);
    EXPECT_FALSE(window->Controls().songView->HasSong());
    EXPECT_FALSE(Find<QPushButton>(*window, "SaveSongAs").isEnabled());
    Click(*window, "Button1");
    ExpectNoErrors();

    const SongView& view = *window->Controls().songView;
    ASSERT_TRUE(view.HasSong());
    EXPECT_EQ(view.Sketch().blocks, 38);
    EXPECT_EQ(view.Sketch().sections.size(), 14u);
    EXPECT_EQ(Find<QLabel>(*window, "PlaybackTime").text(), "0:00 / 2:32");
    EXPECT_EQ(Find<QLabel>(*window, "PlaybackSection").text(), "Intro");
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), "4000000000");
    EXPECT_TRUE(Find<QPushButton>(*window, "SaveSongAs").isEnabled());

    const std::vector<HistoryEntry>& entries = window->Controls().history->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].seed, 4000000000u);
    EXPECT_EQ(entries[0].folder.parent_path(), HistoryFolder());
    EXPECT_EQ(FileBytes(entries[0].SongFile()), folder.Read("out.mid"));
    EXPECT_EQ(Find<QListWidget>(*window, "SongHistory").count(), 1);
    EXPECT_EQ(Find<QLabel>(*window, "HistoryNote").text().toStdString(),
              "1 song kept, 0 pinned. The last 200 unpinned songs are kept in " + HistoryFolder().string() + ".");
    // A drag takes a copy of the kept song named after it, which the next
    // song leaves as it is.
    EXPECT_EQ(view.DragFile().filename(), entries[0].name + ".mid");
    EXPECT_EQ(FileBytes(view.DragFile()), FileBytes(entries[0].SongFile()));
    std::unique_ptr<QMimeData> drag(SongMimeData(view.DragFile()));
    ASSERT_EQ(drag->urls().size(), 1);
    EXPECT_EQ(drag->urls().front(), QUrl::fromLocalFile(QString::fromStdString(view.DragFile().string())));
    const std::string firstName = entries[0].name;
    Click(*window, "Button1");
    ASSERT_EQ(window->Controls().history->Entries().size(), 2u);
    EXPECT_EQ(view.DragFile().filename(), window->Controls().history->Entries().front().name + ".mid");
    EXPECT_NE(view.DragFile().filename(), firstName + ".mid") << "the new song carries its own name";
}

TEST_F(WindowSongTest, TheKeptSongsAreListedRightAfterTheFirstFrame) {
    {
        auto first = MakeQuietWindow(1234);
        Click(*first, "Button1");
    }
    MainWindow window(77, dialogs, Setup(77, QuietFactory()));
    window.show();
    // The first frame comes without the listing, which follows it.
    EXPECT_TRUE(window.Controls().history->Entries().empty());
    EXPECT_TRUE(Find<QLabel>(window, "HistoryNote").text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.StartFinished(); }, 5000));
    ASSERT_EQ(window.Controls().history->Entries().size(), 1u);
    EXPECT_EQ(window.Controls().history->Entries()[0].seed, 1234u);
    EXPECT_EQ(Find<QListWidget>(window, "SongHistory").count(), 1);
    EXPECT_EQ(Find<QLabel>(window, "HistoryNote").text().toStdString(),
              "1 song kept, 0 pinned. The last 200 unpinned songs are kept in " + HistoryFolder().string() + ".");
    ExpectNoErrors();
}

// Making a song before the window is shown means the kept songs have not been listed yet. They
// must still end up behind the new one, neither lost nor placed first.
TEST_F(WindowSongTest, ASongMadeBeforeTheFirstFrameGoesFirstAmongTheKeptOnes) {
    {
        auto first = MakeQuietWindow(1234);
        Click(*first, "Button1");
    }
    MainWindow window(77, dialogs, Setup(77, QuietFactory()));
    // The slot is called directly on a window that was not shown, so no first frame has come
    // before the song is made.
    window.Button1Click();
    const std::vector<HistoryEntry>& entries = window.Controls().history->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].seed, 77u);
    EXPECT_EQ(entries[1].seed, 1234u);
    // The first frame's queued start then changes nothing.
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.StartFinished(); }, 5000));
    // Runs whatever is still queued after the start has finished. A second listing at this point
    // would show up as more than two entries.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Controls().history->Entries().size(), 2u);
    EXPECT_EQ(Find<QListWidget>(window, "SongHistory").count(), 2);
    ExpectNoErrors();
}

// Two songs are made and the window is closed; a second window then has to list both, newest
// first, and bring the older one back with its seed, report and bytes.
TEST_F(WindowSongTest, EverySongIsStillListedAfterARestartAndPlaysByteForByte) {
    // Declared outside the block so that the first song's bytes and report can be compared after
    // its window is gone.
    Bytes firstSong;
    std::string firstReport;
    {
        auto window = MakeQuietWindow(1234);
        Click(*window, "Button1");
        firstSong = folder.Read("out.mid");
        firstReport = Find<QPlainTextEdit>(*window, "TextBox").toPlainText().toStdString();
        Click(*window, "Button1");  // the second song has the next seed
        // Setup's freshSeed counts up before it returns: a window started with 1234 makes its
        // first song with 1234 and takes 1235 for the next.
        EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), "1235");
        ExpectNoErrors();
    }
    auto window = MakeQuietWindow(77);
    // A copy, so that the later comparisons use the list as it was at the start, whatever choosing
    // a song does to the panel.
    const std::vector<HistoryEntry> entries = window->Controls().history->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].seed, 1235u);
    EXPECT_EQ(entries[1].seed, 1234u);
    EXPECT_EQ(FileBytes(entries[1].SongFile()), firstSong);

    auto& list = Find<QListWidget>(*window, "SongHistory");
    // Item views take mouse events on their viewport, and visualItemRect() is in viewport
    // coordinates, so the click is sent there. Row 1 is the older song, seed 1234.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    ExpectNoErrors();
    ASSERT_FALSE(quiet.opened.empty());
    // The player must be given the kept file and not out.mid, which by now holds the second song.
    EXPECT_EQ(quiet.opened.back(), entries[1].SongFile());
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Playing);
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), "Playing...");
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), "1234");
    // The report text has to come back exactly as it was shown when the song was made.
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "TextBox").toPlainText().toStdString(), firstReport);
    ASSERT_TRUE(window->Controls().songView->HasSong());
    EXPECT_EQ(window->Controls().songView->Sketch().blocks, 38);
    EXPECT_EQ(window->InView()->songFile, firstSong);
    // out.mid is the working folder's, untouched by choosing a kept song.
    EXPECT_NE(folder.Read("out.mid"), firstSong);

    // Return on the list chooses too.
    list.setFocus();
    // Row 0 is the song with seed 1235. It is made current first because Return acts on the
    // current row, which the click above left at row 1.
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(quiet.opened.back(), entries[0].SongFile());
    // ReturnTest shows that Return in other controls makes a song. The list has to keep the key
    // for itself, so the count stays at two.
    EXPECT_EQ(window->Controls().history->Entries().size(), 2u) << "Return on the list made a song";
}

// The target has a space in its name and lies outside both the working folder and the history
// folder.
TEST_F(WindowSongTest, SaveAsWritesTheSongInViewAnywhere) {
    auto window = MakeQuietWindow();
    Click(*window, "Button1");
    const std::filesystem::path target = data / "elsewhere" / "my song.mid";
    // The folder has to exist before the save; the next test covers a target that cannot be
    // written.
    std::filesystem::create_directories(target.parent_path());
    dialogs.songAnswer = QString::fromStdString(target.string());
    Click(*window, "SaveSongAs");
    ExpectNoErrors();
    const std::string entryName = window->Controls().history->Entries().front().name;
    // The suggested file lies in the working folder and carries the history entry's name, so the
    // proposal differs from the out.mid that the next song overwrites.
    EXPECT_EQ(dialogs.suggestedSong.toStdString(), (folder.Path() / (entryName + ".mid")).string());
    EXPECT_EQ(FileBytes(target), folder.Read("out.mid"));
    EXPECT_FALSE(std::filesystem::exists(BandFileBeside(target))) << "a song without a band has no band file";
    EXPECT_EQ(Find<QLabel>(*window, "SongPath").text().toStdString(), "Song saved to " + target.string());

    dialogs.songAnswer.clear();  // cancelled: nothing happens
    // With an empty answer the question counts as cancelled, which must not be reported as an
    // error.
    Click(*window, "SaveSongAs");
    ExpectNoErrors();
}

// After a failed save, the working file, the kept file and the song in view must all still hold
// the same bytes as before.
TEST_F(WindowSongTest, SaveAsIntoAnUnwritableFolderFailsAndLosesNothing) {
    auto window = MakeQuietWindow();
    Click(*window, "Button1");
    const Bytes song = folder.Read("out.mid");
    // Copied before the save, so the check of the kept file does not depend on the panel's state
    // after the failure.
    const HistoryEntry entry = window->Controls().history->Entries().front();
    const std::filesystem::path target = UnwritableFolder(data) / "song.mid";
    dialogs.songAnswer = QString::fromStdString(target.string());
    // Goes through the action instead of the SaveSongAs button, so this way into the save is
    // covered as well.
    window->Actions().saveAs->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The message has to quote the full target path, so that the user can tell which file was
    // meant.
    EXPECT_TRUE(dialogs.errors.front().contains(QString::fromStdString("'" + target.string() + "'")))
        << dialogs.errors.front().toStdString();
    EXPECT_TRUE(dialogs.errors.front().contains("Choose a folder that exists and that you may write to"));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(folder.Read("out.mid"), song);
    EXPECT_EQ(FileBytes(entry.SongFile()), song);
    ASSERT_TRUE(window->InView().has_value());
    EXPECT_EQ(window->InView()->songFile, song);
}

TEST_F(WindowSongTest, AHistoryThatCannotBeWrittenStillMakesTheSongAndSaysSoOnce) {
    WindowSetup setup = Setup(1234, QuietFactory());
    setup.historyFolder = UnwritableFolder(data) / "Vorella" / "songs";
    auto window = ShowWindow(1234, std::move(setup));
    Click(*window, "Button1");
    ExpectNoErrors();
    EXPECT_TRUE(Find<QPushButton>(*window, "PlayBut").isVisible());
    EXPECT_FALSE(folder.Read("out.mid").empty());
    ASSERT_EQ(dialogs.notes.size(), 1);
    EXPECT_TRUE(dialogs.notes.front().contains("not kept")) << dialogs.notes.front().toStdString();
    EXPECT_TRUE(Find<QLabel>(*window, "HistoryNote").text().startsWith("Songs are not kept: "));
    // Not kept, it is named after its mood.
    EXPECT_EQ(window->Controls().songView->DragFile().filename(), "indifferent.mid");
    EXPECT_EQ(FileBytes(window->Controls().songView->DragFile()), folder.Read("out.mid"));
    Click(*window, "Button1");
    EXPECT_EQ(dialogs.notes.size(), 1) << "said more than once";
    ExpectNoErrors();
}

TEST_F(WindowSongTest, AtSixteenHundredPixelsTheReportLinesAreNotCut) {
    auto window = MakeQuietWindow();
    window->resize(1600, 1000);
    // The side panels shut, the report has the window's whole width.
    Find<QAction>(*window, "RequestPanelAction").trigger();
    Find<QAction>(*window, "ArrangementPanelAction").trigger();
    window->Controls().songTabs->setCurrentWidget(window->Controls().report);
    Click(*window, "Button1");
    QTest::qWait(50);
    auto& report = Find<QPlainTextEdit>(*window, "TextBox");
    ASSERT_GE(report.viewport()->width(), 1500);
    EXPECT_EQ(report.horizontalScrollBar()->maximum(), 0);
    const qreal fitted = report.font().pointSizeF();
    EXPECT_GE(fitted, ReportEdit::kSmallestPointSize);
    // Narrower than the smallest size fits: full size, and the view scrolls.
    window->resize(900, 1000);
    QTest::qWait(50);
    EXPECT_GE(report.font().pointSizeF(), fitted);
    EXPECT_GT(report.horizontalScrollBar()->maximum(), 0);
}

/// One request set up in the window and given to vorella-cli as options.
struct MakeAgainCase {
    const char* name;
    std::uint32_t seed;
    // A plain function pointer, so only lambdas without captures fit; everything a case needs has
    // to be reached through the window.
    void (*setUp)(MainWindow& window);
    // Has to describe the same request as setUp. A change to one without the other makes the byte
    // comparison fail.
    std::vector<std::string> options;
};

class MakeAgainTest : public WorkFolderTest, public ::testing::WithParamInterface<MakeAgainCase> {
protected:
    // The WorkFolderTest constructor has already run and written these files, so they are taken
    // away again here, before the test body makes its window.
    MakeAgainTest() {
        // Both search the shipped patterns alone, so that they find the same.
        for (int kind = 0; kind < 6; ++kind)
            std::filesystem::remove(folder / ("drum" + std::to_string(kind) + "-75.mid"));
    }
};

TEST_P(MakeAgainTest, GivesTheBytesVorellaCliGives) {
    WindowSetup setup = Setup(1);
    // Points the window at the patterns of the source tree, now that the working folder has none
    // of its own.
    setup.patternFolders = {VORELLA_SOURCE_PATTERNS_DIR};
    auto window = ShowWindow(1, std::move(setup));
    GetParam().setUp(*window);
    Find<QPushButton>(*window, "Button1").click();  // another song first: the seed alone decides
    // The seed goes in after the first song, because making a song writes that song's own seed
    // into the field.
    Find<QLineEdit>(*window, "SeedField").setText(QString::number(GetParam().seed));
    Find<QPushButton>(*window, "MakeAgain").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Making the song again must leave the requested seed in the field. Seeds above the signed
    // range are shown as typed.
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), QString::number(GetParam().seed));

    // The command line run writes to a folder of its own, so neither side can overwrite or read
    // the other's files.
    TempFolder cliFolder;
    std::vector<std::string> arguments = {"--quiet", "--dir", cliFolder.Path().string(), "--seed",
                                          std::to_string(GetParam().seed)};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const CliResult cli = RunCli(arguments);
    // Stops here if the run failed, so the report shows its error text instead of a mismatch for
    // every file.
    ASSERT_EQ(cli.status, cli::kExitSong) << cli.err;
    for (const std::string& name : kSongFiles) EXPECT_EQ(folder.Read(name), cliFolder.Read(name)) << name;
    // Equal files alone would not show that a song was made; this rules out a match between two
    // empty results.
    EXPECT_FALSE(folder.Read("out.mid").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MakeAgainTest,
    ::testing::Values(
        MakeAgainCase{"Default", 20240601, [](MainWindow&) {}, {}},
        MakeAgainCase{"SeedAboveTwoToTheThirtyOne", 4000000000u, [](MainWindow&) {}, {}},
        MakeAgainCase{"HarmonicMinorInDFastSoprano",
                      99,
                      [](MainWindow& w) {
                          Find<QComboBox>(w, "KeySelect").setCurrentIndex(5);
                          // The order matters: the minor modes only take part once CheckMinor is
                          // ticked, and click() on a disabled radio button would change nothing.
                          // RadioButton2 is the counterpart of --harmonic.
                          Find<QCheckBox>(w, "CheckMinor").click();
                          Find<QRadioButton>(w, "RadioButton2").click();
                          Find<QSpinBox>(w, "TempoSpin").setValue(90);
                          Find<QComboBox>(w, "VrangeSelect").setCurrentIndex(0);
                      },
                      {"--key", "D", "--minor", "--harmonic", "--tempo", "90", "--range", "soprano"}},
        MakeAgainCase{"SeveralEmotionsAveraged",
                      7,
                      [](MainWindow& w) {
                          auto& emotions = Find<QListWidget>(w, "EmotionSelect");
                          // Drops whatever is selected at the start; otherwise it would be
                          // averaged in with the three emotions and differ from --emotions
                          // 10,13,140.
                          emotions.clearSelection();
                          for (int index : {10, 13, 140}) emotions.item(index)->setSelected(true);
                          Find<QCheckBox>(w, "EmotionAve").setChecked(true);
                      },
                      {"--emotions", "10,13,140", "--average"}},
        MakeAgainCase{"TwoRowsAndTheConsole",
                      31337,
                      [](MainWindow& w) {
                          // Rows 3 to 14 are all set to index 6 so that only the first two rows
                          // count, matching the two --row options. Row 1 gives Verse:3 and row 2
                          // gives Chorus:2.5.
                          for (int row = 3; row <= 14; ++row)
                              Find<QComboBox>(w, ("ComboBox" + std::to_string(row)).c_str()).setCurrentIndex(6);
                          Find<QLineEdit>(w, "Edit1").setText("3");
                          Find<QComboBox>(w, "ComboBox1").setCurrentIndex(1);
                          Find<QLineEdit>(w, "Edit2").setText("2.5");
                          Find<QComboBox>(w, "ComboBox2").setCurrentIndex(3);
                          // The slider is looked up under the console, not under the main window.
                          // It sets the second of the six --activity values to 50; the other five
                          // in the option list have to equal the sliders' starting values.
                          Find<QSlider>(w.Console(), "TrackBar2").setValue(50);
                      },
                      {"--row", "Verse:3", "--row", "Chorus:2.5", "--activity", "35,50,35,35,32,34"}}),
    testing::CaseName{});

TEST_F(WindowSongTest, MakeAgainWithoutASeedSaysWhatToType) {
    auto window = MakeQuietWindow();
    // Before the first song there is no seed to make again: the button and
    // Ctrl+R wait for one, and Return in the empty field does nothing.
    auto& makeAgain = Find<QPushButton>(*window, "MakeAgain");
    auto& action = Find<QAction>(*window, "MakeAgainAction");
    EXPECT_FALSE(makeAgain.isEnabled());
    EXPECT_FALSE(action.isEnabled());
    Find<QLineEdit>(*window, "SeedField").setFocus();
    QTest::keyClick(&Find<QLineEdit>(*window, "SeedField"), Qt::Key_Return);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_FALSE(folder.Exists("out.mid"));
    Find<QLineEdit>(*window, "SeedField").setText("4294967296");
    EXPECT_TRUE(makeAgain.isEnabled());
    EXPECT_TRUE(action.isEnabled());
    Click(*window, "MakeAgain");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("is not a whole number from 0 to 4294967295"));
    EXPECT_FALSE(folder.Exists("out.mid"));
    Find<QLineEdit>(*window, "SeedField").clear();
    EXPECT_FALSE(makeAgain.isEnabled());
}

/// Keys go to the focused control of the active window, as a user's do.
class KeyboardTest : public WindowSongTest {
protected:
    // Qt gives keyboard focus only within the active window, so the tests wait for activation;
    // without it, setFocus() would not make a control the application's focus widget.
    std::unique_ptr<MainWindow> ActiveWindow() {
        auto window = MakeQuietWindow();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    // Focus is moved first, so what the window does on a focus change happens before the key
    // arrives. The control should be visible and enabled, or it cannot take the focus.
    static void Press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        widget.setFocus();
        QTest::keyClick(&widget, key, modifiers);
    }
    // Counts the kept songs. Every test starts with an empty history folder, so this equals the
    // number of songs made in the test. The cast allows comparison with plain int literals.
    static int Songs(const MainWindow& window) { return static_cast<int>(window.Controls().history->Entries().size()); }
};

struct ReturnCase {
    const char* name;
    const char* focus;  ///< object name of the control that has the focus
    Qt::Key key;
    // Enter on the number pad arrives with KeypadModifier, unlike Return, so the case for it has
    // to set the flag to look like the real key.
    Qt::KeyboardModifiers modifiers;
};

class ReturnTest : public KeyboardTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, MakesASong) {
    auto window = ActiveWindow();
    // Looking up a QWidget matches by object name alone, so one test body serves buttons, lists,
    // fields and boxes.
    Press(Find<QWidget>(*window, GetParam().focus), GetParam().key, GetParam().modifiers);
    ExpectNoErrors();
    // Exactly one: the key must neither be swallowed by the focused control nor be handled twice,
    // by the control and by the window.
    EXPECT_EQ(Songs(*window), 1);
    EXPECT_TRUE(Find<QPushButton>(*window, "PlayBut").isVisible());
    EXPECT_TRUE(Find<QPlainTextEdit>(*window, "TextBox").toPlainText().startsWith("Measure: 1 & 2"));
}

INSTANTIATE_TEST_SUITE_P(Keys, ReturnTest,
                         ::testing::Values(ReturnCase{"ReturnOnTheCreateButton", "Button1", Qt::Key_Return, {}},
                                           ReturnCase{"ReturnInTheEmotionList", "EmotionSelect", Qt::Key_Return, {}},
                                           ReturnCase{"EnterInACountField", "Edit3", Qt::Key_Enter, Qt::KeypadModifier},
                                           ReturnCase{"ReturnOnAKeepBox", "verseredo", Qt::Key_Return, {}},
                                           ReturnCase{"CtrlNInTheTempoNumber", "TempoSpin", Qt::Key_N,
                                                      Qt::ControlModifier}),
                         testing::CaseName{});

// Return makes a song only where the focused control has no better use for it. On the play button
// it plays and on Button2 it opens the console, with the count of songs unchanged.
TEST_F(KeyboardTest, ReturnOnAnotherButtonPressesThatButton) {
    auto window = ActiveWindow();
    // The song has to come first, since there is nothing to play without one.
    Press(Find<QWidget>(*window, "Button1"), Qt::Key_Return);
    Press(Find<QWidget>(*window, "PlayBut"), Qt::Key_Return);
    EXPECT_EQ(Songs(*window), 1);
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Playing);
    Press(Find<QWidget>(*window, "Button2"), Qt::Key_Return);
    EXPECT_TRUE(window->Console().isVisible());
    EXPECT_EQ(Songs(*window), 1);
}

TEST_F(KeyboardTest, SpacePlaysAndPausesAndResumes) {
    auto window = ActiveWindow();
    Press(Find<QWidget>(*window, "Button1"), Qt::Key_Return);
    QWidget* canvas = window->Controls().songView->Canvas();
    Press(*canvas, Qt::Key_Space);
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Playing);
    Press(*canvas, Qt::Key_Space);
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Paused);
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), "- Paused -");
    Press(*canvas, Qt::Key_Space);
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Playing);
    EXPECT_EQ(Songs(*window), 1);
}

struct SpaceCase {
    const char* name;
    const char* focus;  ///< object name of the control that has the focus
    bool plays;         ///< Space plays; otherwise the control takes it
};

class SpaceTest : public KeyboardTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceTest, PlaysFromAnywhereButATextField) {
    auto window = ActiveWindow();
    Press(Find<QWidget>(*window, "Button1"), Qt::Key_Return);
    ASSERT_EQ(window->Playback().CurrentState(), Transport::State::Ready);
    auto& keep = Find<QCheckBox>(*window, "chorusredo");
    auto& minor = Find<QCheckBox>(*window, "CheckMinor");
    const auto selected = window->Controls().emotions->selectedItems();
    const QString key = Find<QComboBox>(*window, "KeySelect").currentText();
    auto& focus = Find<QWidget>(*window, GetParam().focus);
    Press(focus, Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), &focus);
    EXPECT_EQ(window->Playback().CurrentState(),
              GetParam().plays ? Transport::State::Playing : Transport::State::Ready);
    // Where Space plays, the control does not also toggle or select.
    EXPECT_FALSE(keep.isChecked());
    EXPECT_FALSE(minor.isChecked());
    EXPECT_EQ(window->Controls().emotions->selectedItems(), selected);
    EXPECT_EQ(Find<QComboBox>(*window, "KeySelect").currentText(), key);
    EXPECT_EQ(Songs(*window), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SpaceTest,
    ::testing::Values(SpaceCase{"SongView", "SongCanvas", true}, SpaceCase{"CreateButton", "Button1", true},
                      SpaceCase{"KeepBox", "chorusredo", true}, SpaceCase{"MinorBox", "CheckMinor", true},
                      SpaceCase{"EmotionList", "EmotionSelect", true}, SpaceCase{"History", "SongHistory", true},
                      SpaceCase{"KeyList", "KeySelect", true}, SpaceCase{"TempoBar", "TempoSelect", true},
                      SpaceCase{"TapButton", "TapTempo", true}, SpaceCase{"CountField", "Edit1", false},
                      SpaceCase{"SeedField", "SeedField", false}, SpaceCase{"TempoNumber", "TempoSpin", false}),
    testing::CaseName{});

TEST_F(KeyboardTest, TTapsTheTempoButTypesInATextField) {
    auto window = ActiveWindow();
    auto& number = Find<QSpinBox>(*window, "TempoSpin");
    // Taps a moment apart: far faster than any tempo, so the fastest.
    Press(Find<QWidget>(*window, "EmotionSelect"), Qt::Key_T);
    Press(Find<QWidget>(*window, "EmotionSelect"), Qt::Key_T);
    EXPECT_EQ(number.value(), 320);
    number.setValue(100);
    Press(Find<QWidget>(*window, "SeedField"), Qt::Key_T);
    Press(Find<QWidget>(*window, "SeedField"), Qt::Key_T);
    EXPECT_EQ(number.value(), 100);
    Press(Find<QWidget>(*window, "TapTempo"), Qt::Key_Return);
    Press(Find<QWidget>(*window, "TapTempo"), Qt::Key_Return);
    EXPECT_EQ(number.value(), 320);
}

TEST_F(KeyboardTest, CtrlSAndCtrlEAskWhereTheSongGoes) {
    auto window = ActiveWindow();
    // Ctrl+N makes the song that the two save shortcuts need. The list keeps the focus throughout,
    // so the shortcuts have to work from inside it.
    Press(Find<QWidget>(*window, "EmotionSelect"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Songs(*window), 1);
    Press(Find<QWidget>(*window, "EmotionSelect"), Qt::Key_S, Qt::ControlModifier);
    // The recording dialogs answer with an empty path, which cancels. A recorded suggestion is
    // therefore the proof that the question was asked.
    EXPECT_FALSE(dialogs.suggestedSong.isEmpty());
    Press(Find<QWidget>(*window, "EmotionSelect"), Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(dialogs.suggestedWav.isEmpty());
    ExpectNoErrors();
}

TEST_F(KeyboardTest, TabVisitsEveryControlInReadingOrder) {
    auto window = ActiveWindow();
    Press(Find<QWidget>(*window, "Button1"), Qt::Key_Return);  // a song, so the transport and zoom take part
    Find<QCheckBox>(*window, "CheckMinor").click();            // and the minor modes
    // Built from ReadingOrder, leaving out controls that are hidden, disabled or not reachable by
    // Tab, since Qt skips those.
    QList<QWidget*> expected;
    for (QWidget* widget : ReadingOrder(window->Controls()))
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) expected << widget;
    // The two minor modes are one group: Tab stops at the one that is ticked.
    expected.removeOne(window->Controls().harmonicMinor);
    // Keeps the test from passing on a list that has shrunk, for example when controls are hidden
    // by mistake.
    ASSERT_GT(expected.size(), 60);
    expected.front()->setFocus(Qt::TabFocusReason);
    // Starts with the widget that really has the focus, so the first stop is checked like the
    // others.
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // Each Tab goes to the widget that the previous one reached, so the walk follows the real
        // chain and not the expected list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(visited[i], expected[i])
            << "stop " << i << ": expected " << expected[i]->objectName().toStdString() << ", focus on "
            << (visited[i] ? visited[i]->objectName().toStdString() : "none");
}

// Number field, scroll bar and label show one tempo, and a change to either control has to reach
// the other two.
TEST_F(KeyboardTest, TheTempoIsTypedOrMovedWithTheArrowKeys) {
    auto window = ActiveWindow();
    auto& bar = Find<QScrollBar>(*window, "TempoSelect");
    auto& number = Find<QSpinBox>(*window, "TempoSpin");
    EXPECT_EQ(number.value(), 120);
    number.setValue(200);
    EXPECT_EQ(bar.value(), 200);
    EXPECT_EQ(Find<QLabel>(*window, "Label5").text(), "200 b.p.m.");
    // One arrow key press moves by a single beat, so 200 becomes 201; the two presses to the left
    // below give 199.
    Press(bar, Qt::Key_Right);
    EXPECT_EQ(bar.value(), 201);
    EXPECT_EQ(number.value(), 201);
    Press(bar, Qt::Key_Left);
    Press(bar, Qt::Key_Left);
    EXPECT_EQ(number.value(), 199);
    EXPECT_EQ(Find<QLabel>(*window, "Label5").text(), "199 b.p.m.");
}

TEST_F(KeyboardTest, DraggingTheTempoHandleMovesOneBeatPerMinuteEveryThreePixels) {
    auto window = ActiveWindow();
    auto& bar = Find<QScrollBar>(*window, "TempoSelect");
    // QScrollBar's own initStyleOption() is protected, so the option is filled in by hand from the
    // bar's values. The style needs them to work out where the handle is drawn.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.value();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    const QPoint handle =
        bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).center();
    // The press has to land on the handle; elsewhere on the bar it would page or jump instead of
    // starting a drag.
    QTest::mousePress(&bar, Qt::LeftButton, {}, handle);
    QTest::mouseMove(&bar, handle + QPoint(30, 0));
    // 30 pixels to the right at 3 pixels a beat is 10 beats above the starting 120.
    EXPECT_EQ(bar.value(), 130);
    QTest::mouseMove(&bar, handle + QPoint(-9, 0));
    // 9 pixels to the left of the point of the press is 3 beats below 120, not below the 130
    // reached in between.
    EXPECT_EQ(bar.value(), 117);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, handle + QPoint(-9, 0));
    EXPECT_EQ(Find<QLabel>(*window, "Label5").text(), "117 b.p.m.");
}

}  // namespace
}  // namespace vorella::testing
