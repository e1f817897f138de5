// How the window reads: the song view in the palette's colours (dark and
// light), the summary cut with an ellipsis, the progress bar at rest, and
// the Keyboard Shortcuts dialog.

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>

#include <map>

#include "WindowFixture.h"
#include "app/ElidedLabel.h"
#include "app/HistoryPanel.h"
#include "app/ShortcutsDialog.h"
#include "app/SongView.h"
#include "app/SongViewColours.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

struct PaletteCase {
    const char* name;
    QColor base;
    QColor text;
    QColor window;
};

QPalette PaletteOf(const PaletteCase& param) {
    QPalette palette;
    palette.setColor(QPalette::Base, param.base);
    palette.setColor(QPalette::Text, param.text);
    palette.setColor(QPalette::Window, param.window);
    palette.setColor(QPalette::WindowText, param.text);
    palette.setColor(QPalette::PlaceholderText, param.text);
    return palette;
}

class PaletteTest : public WorkFolderTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(PaletteTest, TheColoursKeepTheirContrast) {
    const SongViewColours colours = SongViewColours::Of(PaletteOf(GetParam()));
    EXPECT_GE(ContrastRatio(colours.text, colours.gutter), 4.5);
    EXPECT_GE(ContrastRatio(colours.text, colours.background), 4.5);
    EXPECT_GE(ContrastRatio(colours.chordName, colours.background), 3.0);
    EXPECT_GE(ContrastRatio(colours.drumHit, colours.background), 3.0);
    EXPECT_GE(ContrastRatio(colours.sectionLine, colours.background), 2.0);
}

TEST_P(PaletteTest, RowLabelsReadOnTheGutter) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    QWidget* canvas = window->Controls().songView->Canvas();
    canvas->setPalette(PaletteOf(GetParam()));
    const QImage image = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(image.height(), 100);
    // The gutter's colour is its commonest pixel; its labels are the pixels
    // farthest from it, and must read against it.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < SongView::kGutter - 2; ++x) ++counts[image.pixel(x, y)];
    QRgb gutter = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        if (count > counts[gutter]) gutter = colour;
    double best = 1.0;
    int labelPixels = 0;
    for (const auto& [colour, count] : counts) {
        const double contrast = ContrastRatio(QColor(colour), QColor(gutter));
        best = std::max(best, contrast);
        if (contrast >= 4.5) labelPixels += count;
    }
    EXPECT_GE(best, 4.5) << "row labels unreadable on the gutter";
    EXPECT_GT(labelPixels, 200) << "too few label pixels in full contrast";
    // The gutter is the palette's, not a fixed light grey.
    EXPECT_LT(ContrastRatio(QColor(gutter), GetParam().base), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, PaletteTest,
    ::testing::Values(PaletteCase{"Light", QColor(255, 255, 255), QColor(20, 20, 20), QColor(239, 239, 239)},
                      PaletteCase{"Dark", QColor(35, 38, 41), QColor(232, 232, 232), QColor(49, 54, 59)}),
    testing::CaseName{});

class WindowLooksTest : public WorkFolderTest {};

TEST_F(WindowLooksTest, ALongSummaryIsCutWithAnEllipsis) {
    auto window = MakeWindow();
    auto& emotions = Find<QListWidget>(*window, "EmotionSelect");
    for (int row = 0; row < 60; ++row) emotions.item(row)->setSelected(true);
    Find<QPushButton>(*window, "Button1").click();
    auto& summary = Find<ElidedLabel>(*window, "Label8");
    ASSERT_TRUE(summary.text().startsWith("Items Selected:  0,1,2,"));
    const QStringList shown = summary.ShownLines(summary.contentsRect().width());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.front().endsWith(QChar(0x2026))) << shown.front().toStdString();
    EXPECT_LE(summary.fontMetrics().horizontalAdvance(shown.front()), summary.contentsRect().width());
    EXPECT_TRUE(summary.text().contains("59,")) << "the label keeps the whole text";
}

TEST_F(WindowLooksTest, TheProgressBarAtRestSaysReady) {
    auto window = MakeWindow();
    auto& progress = Find<QProgressBar>(*window, "ProgressBar1");
    EXPECT_TRUE(progress.isTextVisible());
    EXPECT_EQ(progress.text(), "Ready");
    Find<QPushButton>(*window, "Button1").click();
    EXPECT_EQ(progress.value(), 100);
    EXPECT_EQ(progress.text(), "Done");
}

TEST_F(WindowLooksTest, TheStatusLineLeavesPlaybackToTheTransport) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "Button1").click();
    window->Controls().history->EntryChosen(1);  // plays the older song
    auto& status = Find<QLabel>(*window, "SongPath");
    EXPECT_TRUE(status.text().startsWith("The kept song ")) << status.text().toStdString();
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), "Playing...");
    Find<QPushButton>(*window, "StopBut").click();
    EXPECT_TRUE(status.text().startsWith("The kept song ")) << status.text().toStdString();
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), "File Stopped.");

    // An opened file: the same.
    dialogs.openAnswer = QString::fromStdString((folder / "out.mid").string());
    Find<QAction>(*window, "OpenAction").trigger();
    EXPECT_EQ(Find<QLabel>(*window, "Label9").text(), "Playing...");
    EXPECT_TRUE(status.text().startsWith("Opened ")) << status.text().toStdString();
    Find<QPushButton>(*window, "StopBut").click();
    EXPECT_TRUE(status.text().startsWith("Opened ")) << status.text().toStdString();
}

TEST_F(WindowLooksTest, TheShortcutsDialogIsTitledAndItsColumnsStartTogether) {
    auto window = MakeWindow();
    Find<QAction>(*window, "KeysAction").trigger();
    auto& shortcuts = Find<ShortcutsDialog>(*window, "KeyboardShortcuts");
    EXPECT_TRUE(shortcuts.isVisible());
    EXPECT_EQ(shortcuts.windowTitle(), "Keyboard Shortcuts");
    auto* grid = shortcuts.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->rowCount(), 10);
    for (int row = 0; row < grid->rowCount(); ++row) {
        QWidget* keys = grid->itemAtPosition(row, 0)->widget();
        QWidget* what = grid->itemAtPosition(row, 1)->widget();
        EXPECT_EQ(keys->y(), what->y()) << "row " << row;
        EXPECT_FALSE(static_cast<QLabel*>(what)->text().isEmpty()) << "row " << row;
    }
    Find<QAction>(*window, "KeysAction").trigger();
    EXPECT_EQ(window->findChildren<ShortcutsDialog*>().size(), 1) << "one dialog, shown again";
}

}  // namespace
}  // namespace vorella::testing
