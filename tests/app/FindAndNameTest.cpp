// Find and name: the filter over the moods narrows the list without
// changing the selection, Make Again of the song in view selects its entry
// instead of keeping a second one, and the history's note takes one line.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/HistoryPanel.h"
#include "app/RequestFromControls.h"
#include "history/RequestText.h"
#include "plan/Emotions.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

class FindAndNameTest : public WorkFolderTest {
protected:
    std::unique_ptr<MainWindow> Window() {
        return MakeWindow(1234, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
    }
    static std::string ControlsRequest(MainWindow& window) {
        return RequestText(ReadRequest(window.Controls(), window.Console().Activity()));
    }
    QuietLog quiet;
};

TEST_F(FindAndNameTest, TheMoodFilterNarrowsTheListAndKeepsTheSelection) {
    auto window = Window();
    QListWidget& moods = *window->Controls().emotions;
    const std::string before = ControlsRequest(*window);
    QTest::keyClicks(&Find<QLineEdit>(*window, "MoodFilter"), QStringLiteral("joy"));
    int shown = 0;
    for (int row = 0; row < moods.count(); ++row) {
        if (moods.isRowHidden(row)) continue;
        ++shown;
        EXPECT_TRUE(moods.item(row)->text().contains(QStringLiteral("joy"), Qt::CaseInsensitive))
            << moods.item(row)->text().toStdString();
    }
    EXPECT_GE(shown, 2) << "joy and enjoyment";
    EXPECT_EQ(ControlsRequest(*window), before) << "filtering changed the request";
    Find<QLineEdit>(*window, "MoodFilter").clear();
    for (int row = 0; row < moods.count(); ++row) EXPECT_FALSE(moods.isRowHidden(row));
}

/// What a Make Again follows.
struct AgainCase {
    const char* name;
    /// Puts a song in view after two songs were made (seeds 1235 and 1236).
    std::function<void(MainWindow&)> before;
    bool changed;  ///< a control changed before Make Again: a new song
};

class MakeAgainEntryTest : public FindAndNameTest, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(MakeAgainEntryTest, AnUnchangedSongSelectsItsEntry) {
    auto window = Window();
    window->Button1Click();
    window->Button1Click();
    GetParam().before(*window);
    ASSERT_TRUE(window->InView() && window->InView()->entry);
    const HistoryEntry inView = *window->InView()->entry;
    const auto& entries = window->Controls().history->Entries();
    const std::size_t count = entries.size();
    if (GetParam().changed) window->Controls().rows[0].count->setText(QStringLiteral("3"));
    Find<QPushButton>(*window, "MakeAgain").click();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_TRUE(window->InView() && window->InView()->entry);
    if (GetParam().changed) {
        EXPECT_EQ(entries.size(), count + 1) << "a changed song is a new one";
        EXPECT_NE(window->InView()->entry->folder, inView.folder);
        return;
    }
    EXPECT_EQ(entries.size(), count) << "Make Again kept a duplicate";
    EXPECT_EQ(window->InView()->entry->folder, inView.folder);
    const int row = window->Controls().history->List()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(entries[static_cast<std::size_t>(row)].folder, inView.folder) << "another entry is highlighted";
    EXPECT_EQ(folder.Read(kOutFileName), ReadBytes(inView.SongFile()).value_or(Bytes{}));
}

INSTANTIATE_TEST_SUITE_P(
    Songs, MakeAgainEntryTest,
    ::testing::Values(AgainCase{"TheSongJustMade", [](MainWindow&) {}, false},
                      AgainCase{"AnOlderEntryChosen", [](MainWindow& w) { w.HistoryEntryClick(1); }, false},
                      AgainCase{"AnEditedSong", [](MainWindow& w) { Find<QAction>(w, "TransposeUpAction").trigger(); },
                                false},
                      AgainCase{"AChangedControl", [](MainWindow&) {}, true}),
    CaseName());

TEST_F(FindAndNameTest, SongsOfOneMoodReadApartInTheList) {
    auto window = Window();
    window->Button1Click();
    Find<QAction>(*window, "TransposeUpAction").trigger();
    dialogs.tempoAnswer = 93;
    Find<QAction>(*window, "TempoAskAction").trigger();
    window->Controls().composer->setCurrentIndex(1);
    window->Button1Click();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const QListWidget& list = *window->Controls().history->List();
    ASSERT_EQ(list.count(), 4);
    QStringList rows;
    for (int row = 0; row < list.count(); ++row) rows << list.item(row)->text();
    // Newest first; the words come first (a sequence number for a second
    // song of the same second), the time after them.
    const QStringList words = {QStringLiteral("indifferent, songwriter"), QStringLiteral("indifferent, tempo-93"),
                               QStringLiteral("indifferent, transpose\\+1"), QStringLiteral("indifferent")};
    for (int row = 0; row < 4; ++row) {
        const QRegularExpression shape(QStringLiteral("^%1( \\d+)? \u00B7 \\d{4}-").arg(words[row]));
        EXPECT_TRUE(shape.match(rows[row]).hasMatch()) << rows[row].toStdString();
    }
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size()) << "two rows read alike";
    // A title still wins.
    dialogs.textAnswer = QStringLiteral("My tune");
    window->HistoryRenameClick(2);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("My tune"));
}

TEST_F(FindAndNameTest, TheNoteOfAFullHistoryTakesOneLine) {
    auto window = Window();
    window->Button1Click();
    auto& note = Find<QLabel>(*window, "HistoryNote");
    window->Controls().history->SetNote(QString(400, QLatin1Char('x')) + QStringLiteral(" the next new song removes"));
    QApplication::processEvents();
    EXPECT_LE(note.height(), note.fontMetrics().lineSpacing() * 3 / 2) << "the note takes more than a line";
    EXPECT_EQ(note.toolTip(), note.text()) << "the whole note is in the tool tip";
}

}  // namespace
}  // namespace vorella::testing
