// "Create My New Song" from the window: what it shows, what it writes, and
// how a failure leaves the window and the files.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "WindowFixture.h"

namespace vorella::testing {
namespace {

// Drives song creation through the main window: a test sets widgets looked up by object name,
// clicks Button1 and reads the outcome from the labels, the report box, the files in the work
// folder and the error texts gathered in dialogs. dialogs.errors grows over a whole test, so a
// second run is judged by the total count. Old files have to be laid down before the click and
// compared after it, since a completed run writes into the same folder. The expected texts are
// exact, down to the blanks at their ends.
const char* const kDefaultSummary = "Items Selected:  90,\nAverage = 90\nAverage Emotion:  Indifferent   ";

/// Every file a run may touch, with the bytes a previous run left in it.
const std::vector<std::string> kRunFiles = {
    "out.mid",          "drum.dat",           "chords.dat",           "melody.dat",        "prev-intro.dat",
    "prev-verse.dat",   "prev-prechorus.dat", "prev-chorus.dat",      "prev-bridge.dat",   "prev-outro.dat",
    "m_prev-intro.dat", "m_prev-verse.dat",   "m_prev-prechorus.dat", "m_prev-chorus.dat", "m_prev-bridge.dat",
    "m_prev-outro.dat"};

class CreateSongTest : public WorkFolderTest {
protected:
    // Writes the same eight bytes, "old-data", under each name of kRunFiles. Call it before the
    // click. ExpectOldFilesUntouched compares with the same literal, so the two must be changed
    // together.
    void LeaveOldFiles() {
        for (const std::string& name : kRunFiles) folder.Write(name, Bytes{'o', 'l', 'd', '-', 'd', 'a', 't', 'a'});
    }
    // Reads each file back and names the one that differs. This catches a run that opens or
    // empties its outputs before its input has been checked.
    void ExpectOldFilesUntouched() {
        for (const std::string& name : kRunFiles)
            EXPECT_EQ(folder.Read(name), (Bytes{'o', 'l', 'd', '-', 'd', 'a', 't', 'a'})) << name;
    }
    // Picks the lines that start with "Measure: " wherever they stand in the report, so the chord
    // layout and the blank lines do not disturb the count.
    static QStringList BlockLines(const MainWindow& window) {
        const QString report = Find<QPlainTextEdit>(window, "TextBox").toPlainText();
        QStringList lines;
        for (const QString& line : report.split('\n'))
            if (line.startsWith("Measure: ")) lines.append(line);
        return lines;
    }
};

TEST_F(CreateSongTest, DefaultsGiveTheSummaryThe38BlockLinesAndOutMid) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();

    EXPECT_EQ(Find<QLabel>(*window, "Label8").text(), kDefaultSummary);
    const QString report = Find<QPlainTextEdit>(*window, "TextBox").toPlainText();
    const QStringList lines = report.split('\n');
    // Stops here on a short report, because the loop and lines[37] below index without a check.
    ASSERT_GE(lines.size(), 38);
    for (int block = 0; block < 38; ++block)
        EXPECT_TRUE(lines[block].startsWith("Measure: ")) << lines[block].toStdString();
    EXPECT_TRUE(lines[0].startsWith("Measure: 1 & 2\tDrum 0 : ")) << lines[0].toStdString();
    // A block covers two measures, so the block with index 37 starts at measure 2 * 37 + 1 = 75.
    EXPECT_TRUE(lines[37].startsWith("Measure: 75 & 76\tDrum 5 : ")) << lines[37].toStdString();
    // The loop above shows only that the first 38 lines are blocks; this count also rules out a
    // 39th further down.
    EXPECT_EQ(BlockLines(*window).size(), 38);
    EXPECT_TRUE(report.contains("Chord Layout for entire song"));
    EXPECT_TRUE(report.contains("->"));

    const Bytes song = folder.Read("out.mid");
    // A MIDI header chunk takes 14 bytes: the 4 of "MThd", a 4 byte length and 6 bytes of data.
    ASSERT_GE(song.size(), 14u);
    EXPECT_EQ(std::string(song.begin(), song.begin() + 4), "MThd");
    EXPECT_EQ(Find<QProgressBar>(*window, "ProgressBar1").value(), 100);
    EXPECT_TRUE(Find<QPushButton>(*window, "PlayBut").isVisible());
    EXPECT_FALSE(Find<QPushButton>(*window, "PauseBut").isVisible());
    EXPECT_EQ(Find<QLabel>(*window, "SongPath").text(),
              QString::fromStdString("Song written to " + (folder.Path() / "out.mid").string()));
    // The melody generator's last interval replaced the label's start text.
    EXPECT_NE(Find<QLabel>(*window, "Label15").text(), "Label15");
}

// A broken pattern of the user's in the working folder is named in the status
// line while another pattern plays in its place (the fixture's at emotion 75).
TEST_F(CreateSongTest, TheStatusLineNamesASkippedPatternOfTheUsers) {
    // Six kinds with 150 emotions each give 900 files that break off after the four bytes of
    // "MThd". Emotion 75 is left out so that the fixture's pattern is not overwritten.
    for (int kind = 0; kind < 6; ++kind)
        for (int emotion = 0; emotion <= 150; ++emotion)
            if (emotion != 75)
                folder.Write("drum" + std::to_string(kind) + "-" + std::to_string(emotion) + ".mid",
                             {'M', 'T', 'h', 'd'});
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const std::string status = Find<QLabel>(*window, "SongPath").text().toStdString();
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The expected text ends at "/drum" because the test leaves open which of the broken
    // patterns is named.
    EXPECT_EQ(status.rfind("Song written to " + (folder.Path() / "out.mid").string() + ". The drum pattern '" +
                               folder.Path().string() + "/drum",
                           0),
              0u)
        << status;
    EXPECT_NE(status.find("' was skipped: "), std::string::npos) << status;
}

TEST_F(CreateSongTest, AChorusCountThatIsNoNumberShowsTheErrorAndTouchesNoFile) {
    LeaveOldFiles();
    auto window = MakeWindow();
    Find<QPlainTextEdit>(*window, "TextBox").setPlainText("the previous report");
    // Makes sure row 6 is a chorus row: a "- None -" row is not read, and "abc" in it would raise
    // no error.
    ASSERT_EQ(Find<QComboBox>(*window, "ComboBox6").currentText(), "Chorus");
    Find<QLineEdit>(*window, "Edit6").setText("abc");
    Find<QPushButton>(*window, "Button1").click();

    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("abc")) << dialogs.errors.front().toStdString();
    ExpectOldFilesUntouched();
    // The failed run still empties the report box and sets the summary, so neither of them waits
    // for the rows to be valid.
    EXPECT_TRUE(Find<QPlainTextEdit>(*window, "TextBox").toPlainText().isEmpty());
    EXPECT_EQ(Find<QLabel>(*window, "Label8").text(), kDefaultSummary);
    EXPECT_FALSE(Find<QPushButton>(*window, "PlayBut").isVisible());

    // The window goes on: with the row mended the next run completes.
    Find<QLineEdit>(*window, "Edit6").setText("4");
    Find<QPushButton>(*window, "Button1").click();
    // Still the one error of the first run; the second added none.
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(BlockLines(*window).size(), 38);
    EXPECT_TRUE(Find<QPushButton>(*window, "PlayBut").isVisible());
}

// Both runs share one window. The first must leave the error list empty, so the single error
// counted at the end comes from the emptied count in Edit13.
TEST_F(CreateSongTest, AnEmptyChorusCountIsAnErrorButANoneRowIsNotRead) {
    auto window = MakeWindow();
    Find<QLineEdit>(*window, "Edit20").setText("abc");  // a "- None -" row
    Find<QPushButton>(*window, "Button1").click();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    Find<QLineEdit>(*window, "Edit13").setText("");
    Find<QPushButton>(*window, "Button1").click();
    EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(CreateSongTest, NoEmotionSelectedGivesTheTwoErrorTexts) {
    LeaveOldFiles();
    auto window = MakeWindow();
    Find<QListWidget>(*window, "EmotionSelect").clearSelection();
    Find<QPushButton>(*window, "Button1").click();

    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "TextBox").toPlainText(), "ERROR!  Please select an Emotion.");
    EXPECT_EQ(Find<QLabel>(*window, "Label8").text(), "Items Selected:  NONE!");
    ExpectOldFilesUntouched();
    EXPECT_FALSE(Find<QPushButton>(*window, "PlayBut").isVisible());
    // The report is the hidden tab: the status line says it where the user looks.
    EXPECT_TRUE(Find<QLabel>(*window, "SongPath").text().startsWith("No mood is selected: choose one or more"));
    EXPECT_FALSE(Find<QLabel>(*window, "SongPath").text().contains("previous"));
    EXPECT_FALSE(window->InView().has_value());
}

TEST_F(CreateSongTest, NoEmotionSelectedAfterASongSaysTheSongInViewIsThePreviousOne) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    const Bytes song = folder.Read("out.mid");
    Find<QListWidget>(*window, "EmotionSelect").clearSelection();
    Find<QPushButton>(*window, "Button1").click();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(Find<QLabel>(*window, "SongPath").text().endsWith("The song in view is the previous one."));
    ASSERT_TRUE(window->InView().has_value());
    EXPECT_EQ(window->InView()->songFile, song);
    EXPECT_EQ(folder.Read("out.mid"), song);
}

TEST_F(CreateSongTest, SummaryListsTheSelectionAndItsAverage) {
    auto window = MakeWindow();
    auto& emotions = Find<QListWidget>(*window, "EmotionSelect");
    emotions.clearSelection();
    // Selected in the order 13, 10, yet listed as 10, 13: the summary follows the rows. The
    // average (13 + 10) / 2 = 11.5 is cut to 11.
    emotions.item(13)->setSelected(true);
    emotions.item(10)->setSelected(true);
    Find<QPushButton>(*window, "Button1").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(Find<QLabel>(*window, "Label8").text(),
              "Items Selected:  10,13,\nAverage = 11\nAverage Emotion:  sadness      ");
}

TEST_F(CreateSongTest, TheGenreChangesNothing) {
    auto rock = MakeWindow(777);
    Find<QPushButton>(*rock, "Button1").click();
    // Read before the second window runs, because that run writes out.mid in the same folder.
    const Bytes rockSong = folder.Read("out.mid");
    const QString rockReport = Find<QPlainTextEdit>(*rock, "TextBox").toPlainText();

    auto blues = MakeWindow(777);
    Find<QComboBox>(*blues, "GenreSelect").setCurrentIndex(1);
    ASSERT_EQ(Find<QComboBox>(*blues, "GenreSelect").currentText(), "Blues");
    Find<QPushButton>(*blues, "Button1").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Without this, two empty reads would compare equal and the test would pass without a song.
    EXPECT_FALSE(rockSong.empty());
    EXPECT_EQ(folder.Read("out.mid"), rockSong);
    EXPECT_EQ(Find<QPlainTextEdit>(*blues, "TextBox").toPlainText(), rockReport);
}

TEST_F(CreateSongTest, EmptySelectorsAreFilledWithCAndTenorByACompleteRun) {
    auto window = MakeWindow();
    auto& key = Find<QComboBox>(*window, "KeySelect");
    auto& range = Find<QComboBox>(*window, "VrangeSelect");
    // Only the key is cleared here; the range is expected to be without a choice as well until a
    // run completes.
    key.setCurrentIndex(-1);
    Find<QLineEdit>(*window, "Edit2").setText("x");
    Find<QPushButton>(*window, "Button1").click();
    // A run stopped before the chords leaves them empty.
    EXPECT_EQ(key.currentIndex(), -1);
    EXPECT_EQ(range.currentIndex(), -1);

    Find<QLineEdit>(*window, "Edit2").setText("4");
    Find<QPushButton>(*window, "Button1").click();
    EXPECT_EQ(key.currentText(), "C");
    EXPECT_EQ(range.currentIndex(), 2);
    EXPECT_EQ(range.currentText(), "Tenor");
}

TEST_F(CreateSongTest, KeepBoxesKeepTheirFiles) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    const Bytes verseChords = folder.Read("prev-verse.dat");
    const Bytes bridgeMelody = folder.Read("m_prev-bridge.dat");
    ASSERT_FALSE(verseChords.empty());
    ASSERT_FALSE(bridgeMelody.empty());

    Find<QCheckBox>(*window, "verseredo").click();
    Find<QCheckBox>(*window, "m_bridgeredo").click();  // ticks bridgeredo too
    Find<QCheckBox>(*window, "bridgeredo").click();    // untick it by hand
    // These marker bytes take the place of the bridge's chords, whose box is unticked by now. If
    // they are gone after the run, the chords were written anew while the melody of the same
    // section was kept.
    folder.Write("prev-bridge.dat", Bytes{1, 2, 3});
    Find<QPushButton>(*window, "Button1").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(folder.Read("prev-verse.dat"), verseChords);
    EXPECT_EQ(folder.Read("m_prev-bridge.dat"), bridgeMelody);
    EXPECT_NE(folder.Read("prev-bridge.dat"), (Bytes{1, 2, 3}));
}

TEST_F(CreateSongTest, AnErrorEscapingAHandlerIsShownAndTheWindowGoesOn) {
    // A pattern search that finds nothing: no drum file at all.
    for (int kind = 0; kind < 6; ++kind) std::filesystem::remove(folder / ("drum" + std::to_string(kind) + "-75.mid"));
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_FALSE(dialogs.errors.front().isEmpty());
    // The summary is already in place when the pattern search fails, while the play button and the
    // path line still look as they do without a song.
    EXPECT_EQ(Find<QLabel>(*window, "Label8").text(), kDefaultSummary);
    EXPECT_FALSE(Find<QPushButton>(*window, "PlayBut").isVisible());
    EXPECT_TRUE(Find<QLabel>(*window, "SongPath").text().isEmpty());
}

}  // namespace
}  // namespace vorella::testing
