// The melodic adjustment console: shown by "Adjust", hidden by "Hide",
// reset by "Reset", its values feeding the next song.

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <ostream>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"

namespace vorella::testing {
namespace {

// Control names count from 1 and Activity() from 0, so TrackBar2 is the verse at Activity()[1].
class ConsoleTest : public WorkFolderTest {
protected:
    /// The activity slider of kind number - 1 (1 Intro .. 6 Outro), TrackBar1 .. TrackBar6.
    QSlider& ActivitySlider(MainWindow& window, int number) {
        const std::string name = "TrackBar" + std::to_string(number);
        return Find<QSlider>(window.Console(), name.c_str());
    }
};

TEST_F(ConsoleTest, AdjustShowsTheConsoleWithTheDefaults) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button2").click();
    AdjustConsole& console = window->Console();
    EXPECT_TRUE(console.isVisible());
    EXPECT_EQ(console.Activity(), kDefaultActivity);
    for (int number = 1; number <= 6; ++number) {
        QSlider& slider = ActivitySlider(*window, number);
        EXPECT_EQ(slider.minimum(), 25);
        EXPECT_EQ(slider.maximum(), 50);
        EXPECT_EQ(slider.orientation(), Qt::Vertical);
    }
    EXPECT_EQ(Find<QPushButton>(console, "BitBtn1").text(), "Reset");
    EXPECT_EQ(Find<QPushButton>(console, "Button1").text(), "Hide");

    // Pressed again while open: still shown, nothing changed.
    ActivitySlider(*window, 2).setValue(44);
    // 44 is not the verse default of 40, so a second press that reloaded the defaults would show.
    Find<QPushButton>(*window, "Button2").click();
    EXPECT_TRUE(console.isVisible());
    EXPECT_EQ(ActivitySlider(*window, 2).value(), 44);
}

TEST_F(ConsoleTest, ResetRestoresEveryDefault) {
    auto window = MakeWindow();
    // Sets 49 down to 44. None of these is a default, so each slider has to move for the reset to
    // pass.
    for (int number = 1; number <= 6; ++number) ActivitySlider(*window, number).setValue(50 - number);
    Find<QPushButton>(window->Console(), "BitBtn1").click();
    // Written out as numbers, so a change to the defaults has to be made here as well.
    EXPECT_EQ(window->Console().Activity(), (std::array<int, 6>{35, 40, 35, 35, 32, 34}));
}

struct BoundCase {
    int asked;
    int kept;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BoundCase.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const BoundCase& bound, std::ostream* out) { *out << bound.asked << " -> " << bound.kept; }

class ConsoleBoundTest : public ConsoleTest, public ::testing::WithParamInterface<BoundCase> {};

// setValue pulls a value outside the range to the nearer end, so 24 becomes 25 and 51 becomes 50.
// The value handed to the song must be the bounded one too.
TEST_P(ConsoleBoundTest, SlidersStayWithin25To50) {
    auto window = MakeWindow();
    QSlider& verse = ActivitySlider(*window, 2);
    verse.setValue(GetParam().asked);
    EXPECT_EQ(verse.value(), GetParam().kept);
    EXPECT_EQ(window->Console().Activity()[1], GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Ends, ConsoleBoundTest,
                         ::testing::Values(BoundCase{0, 25}, BoundCase{24, 25}, BoundCase{25, 25}, BoundCase{50, 50},
                                           BoundCase{51, 50}, BoundCase{1000, 50}),
                         [](const ::testing::TestParamInfo<BoundCase>& info) {
                             // gtest needs unique names of letters, digits and underscores. The
                             // asked values are all different and none is negative, so the number
                             // alone will do.
                             return "Asked" + std::to_string(info.param.asked);
                         });

TEST_F(ConsoleTest, SlidersMoveOneStepAtATime) {
    auto window = MakeWindow();
    QSlider& intro = ActivitySlider(*window, 1);
    // The Intro slider starts at its default of 35, so one step leads to 36.
    intro.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(intro.value(), 36);
    intro.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(intro.value(), 25);
}

TEST_F(ConsoleTest, ValuesSurviveHideAndShow) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button2").click();
    // Set to the upper end, away from the default 40, so that a reset on hiding or showing would
    // be seen.
    ActivitySlider(*window, 2).setValue(50);
    Find<QPushButton>(window->Console(), "Button1").click();
    EXPECT_FALSE(window->Console().isVisible());
    EXPECT_EQ(window->Console().Activity()[1], 50);
    Find<QPushButton>(*window, "Button2").click();
    EXPECT_TRUE(window->Console().isVisible());
    EXPECT_EQ(ActivitySlider(*window, 2).value(), 50);
}

// Three windows are built with the same 4242, so a difference in the songs can only come from the
// sliders. They all write the same out.mid, and each result must therefore be read before the next
// window makes its song.
TEST_F(ConsoleTest, TheSlidersReachTheNextSong) {
    auto plain = MakeWindow(4242);
    Find<QPushButton>(*plain, "Button1").click();
    const Bytes plainSong = folder.Read("out.mid");

    auto busy = MakeWindow(4242);
    for (int number = 1; number <= 6; ++number) ActivitySlider(*busy, number).setValue(50);
    Find<QPushButton>(*busy, "Button1").click();
    const Bytes busySong = folder.Read("out.mid");

    auto reset = MakeWindow(4242);
    // Moves the sliders away first and then resets them. The song must match the plain one, which
    // shows that Reset changes the values used for the song and not just the display.
    for (int number = 1; number <= 6; ++number) ActivitySlider(*reset, number).setValue(25);
    Find<QPushButton>(reset->Console(), "BitBtn1").click();
    Find<QPushButton>(*reset, "Button1").click();

    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // Guards the equality check at the end, which two empty files would also pass.
    EXPECT_FALSE(plainSong.empty());
    EXPECT_NE(busySong, plainSong);
    EXPECT_EQ(folder.Read("out.mid"), plainSong);
}

TEST_F(ConsoleTest, ANewProgramStartKeepsTheActivityItWasLeftWith) {
    {
        auto first = MakeWindow();
        ActivitySlider(*first, 3).setValue(26);
    }
    auto second = MakeWindow();
    std::array<int, kSectionKindCount> expected = kDefaultActivity;
    expected[2] = 26;  // the third slider
    EXPECT_EQ(second->Console().Activity(), expected);
}

}  // namespace
}  // namespace vorella::testing
