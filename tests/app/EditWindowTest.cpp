// The Edit menu on the song in view: every edit writes a new song's files
// and keeps it, Undo puts the files before it back byte for byte, Redo the
// edited ones, and Make Again makes the edited song again.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/HistoryPanel.h"
#include "app/SongView.h"
#include "midi/MidiFile.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

/// Every file a song writes into the working folder, the band's among them.
const std::vector<std::string> kFolderFiles = {"out.mid",           "out-band.mid",         "drum.dat",
                                               "chords.dat",        "melody.dat",           "prev-intro.dat",
                                               "prev-verse.dat",    "prev-prechorus.dat",   "prev-chorus.dat",
                                               "prev-bridge.dat",   "prev-outro.dat",       "m_prev-intro.dat",
                                               "m_prev-verse.dat",  "m_prev-prechorus.dat", "m_prev-chorus.dat",
                                               "m_prev-bridge.dat", "m_prev-outro.dat"};

using FolderBytes = std::map<std::string, Bytes>;

class EditWindowTest : public WorkFolderTest {
protected:
    EditWindowTest() {
        // The shipped patterns alone, so that every emotion finds its own.
        for (int kind = 0; kind < 6; ++kind)
            std::filesystem::remove(folder / ("drum" + std::to_string(kind) + "-75.mid"));
    }
    std::unique_ptr<MainWindow> Window(bool band) {
        WindowSetup setup = Setup(1, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
        setup.patternFolders = {VORELLA_SOURCE_PATTERNS_DIR};
        auto window = ShowWindow(1, std::move(setup));
        if (band) Find<QCheckBox>(*window, "BandCheck").setChecked(true);
        return window;
    }
    void MakeAgain(MainWindow& window, std::uint32_t seed) {
        Find<QLineEdit>(window, "SeedField").setText(QString::number(seed));
        Find<QPushButton>(window, "MakeAgain").click();
    }
    FolderBytes Files() const {
        FolderBytes files;
        for (const std::string& name : kFolderFiles)
            if (std::filesystem::exists(folder / name)) files[name] = folder.Read(name);
        return files;
    }
    static QAction& Action(MainWindow& window, const char* name) { return Find<QAction>(window, name); }
    void ExpectNoErrors() const { EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString(); }
    static std::size_t Kept(MainWindow& window) { return window.Controls().history->Entries().size(); }

    QuietLog quiet;
};

/// One edit through the window: the action triggered, with the band on or
/// off, and the dialog's answer where it asks.
struct EditCase {
    const char* name;
    const char* action;
    bool band;
    std::function<void(MainWindow&, RecordingDialogs&)> prepare;
    const char* undoText;  ///< the Undo item's text once the edit is made
    /// The song starts from the verse's kept chords and melody, an earlier song's.
    bool keepVerse = false;
};

void Nothing(MainWindow&, RecordingDialogs&) {}

class EditCaseTest : public EditWindowTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCaseTest, UndoGivesTheFilesBeforeAndRedoTheEditedOnes) {
    const EditCase& edit = GetParam();
    auto window = Window(edit.band);
    if (edit.keepVerse) {
        MakeAgain(*window, 76);
        window->Controls().keepMelody[static_cast<std::size_t>(KindIndex(SectionKind::Verse))]->click();
    }
    MakeAgain(*window, 77);
    ExpectNoErrors();
    // The second section (the first verse of the default arrangement) at the playhead.
    window->Controls().songView->SetPlayhead(3 * kTicksPerBlock);
    const FolderBytes before = Files();
    const std::size_t keptBefore = Kept(*window);
    ASSERT_FALSE(Action(*window, "UndoAction").isEnabled());

    edit.prepare(*window, dialogs);
    Action(*window, edit.action).trigger();
    ExpectNoErrors();
    const FolderBytes after = Files();
    EXPECT_NE(after, before) << "the edit changed nothing";
    EXPECT_EQ(after.count("out-band.mid"), edit.band ? 1u : 0u);
    EXPECT_EQ(Kept(*window), keptBefore + 1) << "an edit is kept as a new song";
    ASSERT_TRUE(window->InView().has_value());
    EXPECT_EQ(window->InView()->songFile, after.at("out.mid")) << "the edited song is in view";
    EXPECT_EQ(Action(*window, "UndoAction").text().toStdString(), edit.undoText);

    Action(*window, "UndoAction").trigger();
    ExpectNoErrors();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(window->InView()->songFile, before.at("out.mid"));
    EXPECT_FALSE(Action(*window, "UndoAction").isEnabled());

    Action(*window, "RedoAction").trigger();
    ExpectNoErrors();
    EXPECT_EQ(Files(), after);
    EXPECT_EQ(Kept(*window), keptBefore + 1) << "Undo and Redo keep no further song";

    // The controls still hold the song's request: Make Again makes the edited song.
    std::filesystem::remove(folder / "out.mid");
    MakeAgain(*window, 77);
    ExpectNoErrors();
    EXPECT_EQ(Files(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditCaseTest,
    ::testing::Values(
        EditCase{"ChordsAgain", "ChordsAgainAction", false, Nothing, "&Undo Chords Again: Verse at Bar 5"},
        EditCase{"MelodyAgain", "MelodyAgainAction", false, Nothing, "&Undo Melody Again: Verse at Bar 5"},
        EditCase{"DrumsAgain", "DrumsAgainAction", false, Nothing, "&Undo Drums Again: Verse at Bar 5"},
        EditCase{"EverythingAgain", "EverythingAgainAction", false, Nothing, "&Undo Everything Again: Verse at Bar 5"},
        EditCase{"MelodyOfEveryVerseAgain", "MelodyAgainEveryAction", false, Nothing,
                 "&Undo Melody Again: Every Verse"},
        EditCase{"EverythingOfEveryVerseAgainWithTheBand", "EverythingAgainEveryAction", true, Nothing,
                 "&Undo Everything Again: Every Verse"},
        EditCase{"TransposeUp", "TransposeUpAction", false, Nothing, "&Undo Transpose +1"},
        EditCase{"TransposeDownWithTheBand", "TransposeDownAction", true, Nothing, "&Undo Transpose -1"},
        EditCase{"TransposeByAnInterval", "TransposeByAction", false,
                 [](MainWindow&, RecordingDialogs& dialogs) { dialogs.intervalAnswer = 7; }, "&Undo Transpose +7"},
        EditCase{"TempoFromTheControl", "TempoFromControlAction", false,
                 [](MainWindow& window, RecordingDialogs&) { window.Controls().tempo->setValue(93); },
                 "&Undo Tempo 93"},
        EditCase{"TempoAskedFor", "TempoAskAction", true,
                 [](MainWindow&, RecordingDialogs& dialogs) { dialogs.tempoAnswer = 200; }, "&Undo Tempo 200"},
        EditCase{"BassAgain", "BassRoleAgainAction", true, Nothing, "&Undo Band Bass Again"},
        EditCase{"LastChorusUpOne", "LastChorusUp1Action", true, Nothing, "&Undo Last Chorus Up 1"},
        EditCase{"LastChorusUpTwo", "LastChorusUp2Action", true, Nothing, "&Undo Last Chorus Up 2"},
        EditCase{"VerseChordsAgainWithTheVerseKept", "ChordsAgainAction", false, Nothing,
                 "&Undo Chords Again: Verse at Bar 5", true},
        EditCase{"TransposeWithTheVerseKept", "TransposeUpAction", false, Nothing, "&Undo Transpose +1", true}),
    CaseName());

TEST_F(EditWindowTest, UndoWalksBackThroughEveryEditAndAnotherSongClearsIt) {
    auto window = Window(false);
    MakeAgain(*window, 5);
    std::vector<FolderBytes> steps = {Files()};
    for (const char* action : {"TransposeUpAction", "ChordsAgainAction", "TransposeUpAction"}) {
        Action(*window, action).trigger();
        steps.push_back(Files());
    }
    ExpectNoErrors();
    for (std::size_t step = steps.size() - 1; step > 0; --step) {
        Action(*window, "UndoAction").trigger();
        EXPECT_EQ(Files(), steps[step - 1]) << "after undo to step " << step - 1;
    }
    Action(*window, "RedoAction").trigger();
    Action(*window, "RedoAction").trigger();
    EXPECT_EQ(Files(), steps[2]);
    ExpectNoErrors();

    // Each of these puts another song in view, which has no edits to undo yet.
    const std::vector<std::function<void()>> newSongs = {
        [&] { Find<QPushButton>(*window, "Button1").click(); },
        [&] { MakeAgain(*window, 5); },
        [&] { window->Controls().history->List()->setCurrentRow(3); },
    };
    for (std::size_t song = 0; song < newSongs.size(); ++song) {
        Action(*window, "TransposeDownAction").trigger();
        ASSERT_TRUE(Action(*window, "UndoAction").isEnabled());
        newSongs[song]();
        ExpectNoErrors();
        EXPECT_FALSE(Action(*window, "UndoAction").isEnabled()) << "new song " << song;
        EXPECT_FALSE(Action(*window, "RedoAction").isEnabled()) << "new song " << song;
    }
}

TEST_F(EditWindowTest, BandEditsWaitForASongWithABand) {
    auto window = Window(false);
    EXPECT_FALSE(Action(*window, "TransposeUpAction").isEnabled()) << "no song in view yet";
    MakeAgain(*window, 5);
    EXPECT_TRUE(Action(*window, "TransposeUpAction").isEnabled());
    EXPECT_FALSE(Action(*window, "BassRoleAgainAction").isEnabled());
    EXPECT_FALSE(Action(*window, "LastChorusUp1Action").isEnabled());
}

TEST_F(EditWindowTest, AnEditedSongChosenInTheHistoryIsEditedAndUndoneFromItsOwnFiles) {
    auto window = Window(false);
    MakeAgain(*window, 9);
    Action(*window, "TransposeUpAction").trigger();
    const FolderBytes transposed = Files();
    Find<QPushButton>(*window, "Button1").click();  // another song over the working folder's files
    ExpectNoErrors();

    QListWidget& list = *window->Controls().history->List();
    list.setCurrentRow(1);  // the transposed song
    ASSERT_EQ(window->InView()->songFile, transposed.at("out.mid"));
    Action(*window, "TransposeDownAction").trigger();
    ExpectNoErrors();
    Action(*window, "UndoAction").trigger();
    ExpectNoErrors();
    EXPECT_EQ(Files(), transposed) << "Undo writes the kept song's files, made again";
}

/// Where the section edits land: the section under the context menu, or
/// the one at the playhead for a key while the mouse is elsewhere.
struct SectionCase {
    const char* name;
    bool menu;    ///< from the song view's context menu, else by a key in the song view
    Qt::Key key;  ///< the key, or the menu item's key
    Qt::KeyboardModifiers modifiers;
    const char* undoText;
    bool menuKey = false;  ///< the menu asked for by the keyboard's menu key, at the playhead
};

class SectionEditTest : public EditWindowTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionEditTest, EditsTheSectionPointedAt) {
    const SectionCase& edit = GetParam();
    auto window = Window(false);
    MakeAgain(*window, 77);
    ExpectNoErrors();
    SongView& view = *window->Controls().songView;
    QWidget& canvas = *view.Canvas();
    // The first chorus is blocks 12 .. 15 (bars 25 .. 32); the intro, blocks 0 and 1.
    const long chorus = 13L * kTicksPerBlock;
    QCursor::setPos(window->mapToGlobal(QPoint(-100, -100)));
    if (edit.menu) {
        // The mouse at the chorus and the playhead in the intro, or the other way round.
        view.SetPlayhead(edit.menuKey ? chorus : 0);
        const QPoint at(static_cast<int>(view.Axis().XOfTick(static_cast<double>(edit.menuKey ? 0 : chorus))) + 1,
                        canvas.height() / 2);
        QTimer::singleShot(0, [&window, &edit] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr) << "no context menu";
            // The item whose key the song view takes, chosen while the menu is open.
            for (QAction* action : menu->actions())
                if (action->shortcut() == QKeySequence(edit.key | edit.modifiers)) action->trigger();
            menu->close();
        });
        QContextMenuEvent event(edit.menuKey ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, at,
                                canvas.mapToGlobal(at));
        QApplication::sendEvent(&canvas, &event);
    } else {
        view.SetPlayhead(chorus);
        canvas.setFocus();
        QTest::keyClick(&canvas, edit.key, edit.modifiers);
    }
    ExpectNoErrors();
    EXPECT_EQ(Action(*window, "UndoAction").text().toStdString(), edit.undoText);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionEditTest,
    ::testing::Values(SectionCase{"KeyM", false, Qt::Key_M, {}, "&Undo Melody Again: Chorus at Bar 25"},
                      SectionCase{"KeyShiftD", false, Qt::Key_D, Qt::ShiftModifier, "&Undo Drums Again: Every Chorus"},
                      SectionCase{"KeyA", false, Qt::Key_A, {}, "&Undo Everything Again: Chorus at Bar 25"},
                      SectionCase{"MenuC", true, Qt::Key_C, {}, "&Undo Chords Again: Chorus at Bar 25"},
                      SectionCase{"MenuShiftM", true, Qt::Key_M, Qt::ShiftModifier, "&Undo Melody Again: Every Chorus"},
                      SectionCase{"MenuKeyA", true, Qt::Key_A, {}, "&Undo Everything Again: Chorus at Bar 25", true}),
    CaseName());

TEST_F(EditWindowTest, AnUndoThatCannotWriteLeavesTheStepToTakeAgain) {
    auto window = Window(false);
    MakeAgain(*window, 11);
    const FolderBytes before = Files();
    Action(*window, "TransposeUpAction").trigger();
    ExpectNoErrors();
    const Bytes transposed = folder.Read("out.mid");
    // A folder where out.mid goes: the set cannot be written.
    std::filesystem::remove(folder / "out.mid");
    std::filesystem::create_directory(folder / "out.mid");
    Action(*window, "UndoAction").trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(Action(*window, "UndoAction").isEnabled());
    EXPECT_EQ(Action(*window, "UndoAction").text().toStdString(), "&Undo Transpose +1");
    EXPECT_EQ(window->InView()->songFile, transposed) << "the view shows a song that was not written";

    std::filesystem::remove(folder / "out.mid");
    Action(*window, "UndoAction").trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace vorella::testing
