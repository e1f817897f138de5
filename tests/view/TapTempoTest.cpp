// Tap tempo from scripted tap times.

#include "view/TapTempo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/CaseName.h"

namespace vorella::testing {
namespace {

struct TapCase {
    const char* name;
    std::vector<int> milliseconds;           ///< when each tap comes
    std::vector<std::optional<int>> tempos;  ///< what each tap gives
};

class TapTempoTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapTempoTest, TheLastFourTapsSetTheTempo) {
    const TapCase& c = GetParam();
    TapTempo taps;
    const TapTempo::Clock::time_point start{std::chrono::hours(1)};
    std::vector<std::optional<int>> tempos;
    for (int at : c.milliseconds) tempos.push_back(taps.Tap(start + std::chrono::milliseconds(at)));
    EXPECT_EQ(tempos, c.tempos);
}

constexpr std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Taps, TapTempoTest,
    ::testing::Values(TapCase{"Steady", {0, 500, 1000, 1500}, {kNone, 120, 120, 120}},
                      TapCase{"JitteredAveragesTheIntervals", {0, 480, 1010, 1500}, {kNone, 125, 119, 120}},
                      TapCase{"OnlyTheLastFourCount", {0, 1000, 1500, 2000, 2500}, {kNone, 60, 80, 90, 120}},
                      TapCase{"RoundedToTheNearest", {0, 700, 1400, 2100}, {kNone, 86, 86, 86}},
                      TapCase{"APauseStartsANewCount", {0, 500, 2600, 3200}, {kNone, 120, kNone, 100}},
                      TapCase{"TwoSecondsApartStillCount", {0, 2000}, {kNone, 40}},
                      TapCase{"TooFastIsClamped", {0, 100, 200, 300}, {kNone, 320, 320, 320}},
                      TapCase{"TheClockGoingBackStartsAgain", {1000, 1500, 900, 1400}, {kNone, 120, kNone, 120}}),
    CaseName());

}  // namespace
}  // namespace vorella::testing
