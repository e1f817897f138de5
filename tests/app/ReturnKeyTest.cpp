// Return and Enter in the window: the focused control's use of them comes
// first (an open drop-down picks its item, the seed field makes again, the
// history chooses a song); only what no control uses makes a new song.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>

#include "WindowFixture.h"
#include "app/HistoryPanel.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

class ReturnKeyTest : public WorkFolderTest {
protected:
    std::unique_ptr<MainWindow> ActiveWindow() {
        auto window = MakeWindow(1234, [this](const SoundChoice&) {
            return std::unique_ptr<PlaybackDevice>(std::make_unique<QuietPlayer>(quiet));
        });
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    static int Songs(const MainWindow& window) { return static_cast<int>(window.Controls().history->Entries().size()); }

    QuietLog quiet;
};

struct PopupCase {
    const char* name;
    const char* combo;  ///< object name of the drop-down opened
    Qt::Key key;
};

class PopupReturnTest : public ReturnKeyTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupReturnTest, PicksTheItemAndMakesNoSong) {
    auto window = ActiveWindow();
    auto& combo = Find<QComboBox>(*window, GetParam().combo);
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int target = attempt % combo.count();
        combo.setFocus();
        combo.showPopup();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
        combo.view()->setCurrentIndex(combo.model()->index(target, 0));
        QTest::keyClick(combo.view(), GetParam().key,
                        GetParam().key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000))
            << "the list stays open";
        EXPECT_EQ(combo.currentIndex(), target) << "try " << attempt;
    }
    EXPECT_EQ(Songs(*window), 0);
    EXPECT_FALSE(folder.Exists("out.mid"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lists, PopupReturnTest,
                         ::testing::Values(PopupCase{"ReturnInTheKeyList", "KeySelect", Qt::Key_Return},
                                           PopupCase{"EnterInTheVocalRangeList", "VrangeSelect", Qt::Key_Enter},
                                           PopupCase{"ReturnInAnArrangementKind", "ComboBox3", Qt::Key_Return}),
                         testing::CaseName{});

TEST_F(ReturnKeyTest, ReturnOnAClosedDropDownStillMakesASong) {
    auto window = ActiveWindow();
    auto& key = Find<QComboBox>(*window, "KeySelect");
    key.setFocus();
    QTest::keyClick(&key, Qt::Key_Return);
    EXPECT_EQ(Songs(*window), 1);
}

TEST_F(ReturnKeyTest, ReturnInACompleterPicksTheWordOnly) {
    auto window = ActiveWindow();
    // A count field with a completer, as a field with suggestions has.
    auto& count = Find<QLineEdit>(*window, "Edit2");
    auto* completer = new QCompleter(QStringList{"12", "16"}, &count);
    count.setCompleter(completer);
    count.setFocus();
    count.clear();
    QTest::keyClicks(&count, "1");
    ASSERT_TRUE(QTest::qWaitFor([completer] { return completer->popup()->isVisible(); }, 2000));
    completer->popup()->setCurrentIndex(completer->completionModel()->index(1, 0));
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_EQ(count.text(), "16");
    EXPECT_EQ(Songs(*window), 0);
}

TEST_F(ReturnKeyTest, ReturnInTheSeedFieldMakesAgainOnce) {
    auto window = ActiveWindow();
    auto& seed = Find<QLineEdit>(*window, "SeedField");
    seed.setFocus();
    seed.setText("77");
    QTest::keyClick(&seed, Qt::Key_Return);
    EXPECT_EQ(Songs(*window), 1) << "made again, and no new song besides";
    ASSERT_TRUE(window->InView().has_value());
    EXPECT_EQ(window->InView()->seed, 77u);
}

TEST_F(ReturnKeyTest, ReturnInTheHistoryChoosesTheSongOnly) {
    auto window = ActiveWindow();
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "Button1").click();
    ASSERT_EQ(Songs(*window), 2);
    QListWidget* list = window->Controls().history->List();
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Songs(*window), 2);
    ASSERT_TRUE(window->InView() && window->InView()->entry);
    EXPECT_EQ(window->InView()->entry->folder, window->Controls().history->Entries()[1].folder);
}

}  // namespace
}  // namespace vorella::testing
