// The song first: at a laptop's 1366 x 768 and at 1920 x 1080, with both
// side panels open, a song with its band made, Minor ticked and playback
// paused, the song view takes most of the window's height, every lane of
// the song shows without scrolling, and every control shown lies whole
// inside the window. The side panels collapse from the View menu and
// their widths come back at the next start.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <cstdio>

#include "WindowFixture.h"
#include "app/SongView.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

struct SizeCase {
    const char* name;
    QSize size;
};

class WindowLayoutTest : public WorkFolderTest, public ::testing::WithParamInterface<SizeCase> {
protected:
    std::unique_ptr<MainWindow> QuietWindow() {
        return MakeWindow(1234, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
    }
    QuietLog quiet;
};

/// The widget and those above it up to the window are shown.
bool Shown(const QWidget* widget) { return widget->isVisibleTo(widget->window()) && widget->isVisible(); }

TEST_P(WindowLayoutTest, TheSongTakesTheWindowAndEveryControlIsWhole) {
    auto window = QuietWindow();
    window->resize(GetParam().size);
    window->ShowBand(true, "Rock");
    window->Button1Click();
    Find<QCheckBox>(*window, "CheckMinor").click();
    window->PlayButClick();
    window->PauseButClick();
    QApplication::processEvents();
    ASSERT_EQ(window->size(), GetParam().size) << "the window cannot take this size";

    const SongView& view = *window->Controls().songView;
    const double share = static_cast<double>(view.height()) / window->height();
    std::printf("%dx%d: the song view is %dx%d, %.0f%% of the window's height\n", window->width(), window->height(),
                view.width(), view.height(), 100 * share);
    EXPECT_GE(share, 0.55);
    // Every lane of the song (melody, chords, the band's four, drums) without scrolling.
    for (const QScrollArea* rows : view.findChildren<QScrollArea*>())
        EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0) << "the lanes scroll";

    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    int checked = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!Shown(widget) || widget->focusPolicy() == Qt::NoFocus || widget->isWindow()) continue;
        // The song's canvas is the timeline: it scrolls sideways by design once zoomed.
        if (widget == view.Canvas()) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        const QRect rect = accessible->rect();
        EXPECT_TRUE(inside.contains(rect)) << widget->objectName().toStdString() << " lies outside the window";
        EXPECT_EQ(widget->visibleRegion().boundingRect(), widget->rect())
            << widget->objectName().toStdString() << " (" << widget->metaObject()->className() << ") is cut";
        ++checked;
    }
    EXPECT_GT(checked, 80);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayoutTest,
                         ::testing::Values(SizeCase{"Laptop", QSize(1366, 768)}, SizeCase{"FullHd", QSize(1920, 1080)}),
                         CaseName());

class SidePanelTest : public WorkFolderTest {};

TEST_F(SidePanelTest, ThePanelsCollapseFromTheViewMenuAndComeBackAsTheyWereLeft) {
    int songWidth = 0;
    {
        auto window = MakeWindow();
        window->resize(1600, 900);
        QSplitter& panels = *window->Controls().mainSplitter;
        const int request = panels.sizes()[0];
        ASSERT_GT(request, 0);
        auto& requestPanel = Find<QAction>(*window, "RequestPanelAction");
        ASSERT_TRUE(requestPanel.isChecked());
        requestPanel.trigger();
        EXPECT_EQ(panels.sizes()[0], 0) << "the request panel did not collapse";
        EXPECT_GT(panels.sizes()[1], 1600 - request - panels.sizes()[2] - 20) << "the song did not take its room";
        requestPanel.trigger();
        EXPECT_EQ(panels.sizes()[0], request) << "the panel came back at another width";
        Find<QAction>(*window, "ArrangementPanelAction").trigger();
        EXPECT_EQ(panels.sizes()[2], 0);
        songWidth = panels.sizes()[1];
    }
    auto window = MakeWindow();
    window->resize(1600, 900);
    QApplication::processEvents();
    EXPECT_EQ(window->Controls().mainSplitter->sizes()[2], 0) << "the collapsed panel opened again";
    EXPECT_FALSE(Find<QAction>(*window, "ArrangementPanelAction").isChecked());
    EXPECT_TRUE(Find<QAction>(*window, "RequestPanelAction").isChecked());
    EXPECT_EQ(window->Controls().mainSplitter->sizes()[1], songWidth);
}

}  // namespace
}  // namespace vorella::testing
