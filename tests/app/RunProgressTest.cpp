// The run's progress bar: a value per frame at most, the last one never lost.

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QProgressBar>
#include <QTest>

#include <chrono>
#include <ostream>
#include <utility>
#include <vector>

#include "app/RunProgress.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

using namespace std::chrono_literals;

/// Counts the paints of the widget it watches.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

struct ProgressCase {
    const char* name;
    std::vector<std::pair<std::chrono::milliseconds, int>> steps;  ///< when, and the percent shown
    int paints;                                                    ///< while the steps run
    int lastValue;                                                 ///< on the bar once the run is over
};

std::vector<std::pair<std::chrono::milliseconds, int>> Steps(int count, std::chrono::milliseconds apart) {
    std::vector<std::pair<std::chrono::milliseconds, int>> steps;
    for (int i = 0; i < count; ++i) steps.emplace_back(apart * i, i + 1);
    return steps;
}

class RunProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(RunProgressTest, PaintsAtMostOncePerFrame) {
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.setTextVisible(false);
    bar.setValue(0);
    // Wide enough that every percent moves the bar by pixels, which setValue paints.
    bar.resize(2000, 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QTest::qWait(20);
    PaintCounter counter;
    bar.installEventFilter(&counter);

    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    auto now = start;
    {
        RunProgress progress(bar, [&now] { return now; });
        for (const auto& [when, percent] : GetParam().steps) {
            now = start + when;
            progress.Show(percent);
        }
        EXPECT_EQ(counter.paints, GetParam().paints);
    }
    EXPECT_EQ(bar.value(), GetParam().lastValue);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunProgressTest,
    ::testing::Values(
        // A fast run's hundred steps in one frame: the first painted, the last kept.
        ProgressCase{"HundredStepsInOneFrame", Steps(100, 0ms), 1, 100},
        // A frame apart, every step moves the bar and is painted.
        ProgressCase{"StepsAFrameApart", Steps(10, RunProgress::kFrame), 10, 10},
        // A step just short of a frame waits; the next one a frame on paints.
        ProgressCase{"AStepJustShortOfAFrameWaits", {{0ms, 10}, {15ms, 20}, {16ms, 30}, {20ms, 40}}, 2, 40},
        // A value the bar shows already is not painted again.
        ProgressCase{"TheSameValueAgain", {{0ms, 50}, {100ms, 50}, {200ms, 50}}, 1, 50}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella
