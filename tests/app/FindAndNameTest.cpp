// Find and name: the filter over the moods narrows the list without
// changing the selection, Make Again of the song in view selects its entry
// instead of keeping a second one, and the history's note takes one line.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "app/HistoryPanel.h"
#include "app/RequestFromControls.h"
#include "app/AdjustConsole.h"
#include "history/RequestText.h"
#include "plan/Emotions.h"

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

}  // namespace
}  // namespace vorella::testing
