/*
 * Checks that seeds tell program starts apart and that the random sources draw as expected.
 * ClockSeed is sampled live, while MixSeed is given its device word and clock value, so its checks
 * repeat exactly. MersenneSource is held against std::mt19937, and ScriptedSource is drawn past
 * its end.
 */
#include "base/RandomSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <stdexcept>
#include <string>

namespace vorella {
namespace {

TEST(ClockSeedTest, SeedsTakenWithinOneSecondDiffer) {
    // A program started many times in one second must not make one song many times.
    std::set<std::uint32_t> seeds;
    for (int i = 0; i < 1000; ++i) seeds.insert(ClockSeed());
    // Two 32-bit seeds may be equal by chance, so one repeat among the 1000 is allowed.
    EXPECT_GE(seeds.size(), 999u);
}

TEST(ClockSeedTest, AFixedRandomDeviceStillGivesDifferentSeedsNanosecondsApart) {
    // Some systems give std::random_device a fixed sequence; the clock must still tell starts apart.
    const std::uint64_t second = 1'800'000'000ull * 1'000'000'000ull;
    std::set<std::uint32_t> seeds;
    for (std::uint64_t ns = 0; ns < 1000; ++ns) seeds.insert(MixSeed(1234, second + ns));
    EXPECT_EQ(seeds.size(), 1000u);
}

TEST(ClockSeedTest, EveryInputBitChangesAboutHalfTheSeed) {
    const std::uint32_t base = MixSeed(0x12345678u, 0x0123456789ABCDEFull);
    for (int bit = 0; bit < 64; ++bit) {
        const int changed = std::popcount(base ^ MixSeed(0x12345678u, 0x0123456789ABCDEFull ^ (1ull << bit)));
        // An ideal mix flips about 16 of the 32 seed bits; 6 to 26 leaves ten either way for
        // chance.
        EXPECT_GE(changed, 6) << "clock bit " << bit;
        EXPECT_LE(changed, 26) << "clock bit " << bit;
    }
    for (int bit = 0; bit < 32; ++bit) {
        const int changed = std::popcount(base ^ MixSeed(0x12345678u ^ (1u << bit), 0x0123456789ABCDEFull));
        EXPECT_GE(changed, 6) << "device bit " << bit;
        EXPECT_LE(changed, 26) << "device bit " << bit;
    }
}

TEST(MersenneSourceTest, IsTheStandardGeneratorSeededOnce) {
    MersenneSource source(5489u);
    std::mt19937 reference(5489u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(source.Next(), reference());
    MersenneSource again(5489u);
    // Draw is the raw output modulo its bound: the first output for 5489 is 3499211612, which
    // gives 612.
    EXPECT_EQ(again.Draw(1000), static_cast<int>(std::mt19937(5489u)() % 1000u));
}

TEST(ScriptedSourceTest, ReplaysItsValuesAndSaysWhenItRunsOut) {
    ScriptedSource source({7, 1234, 99999});
    EXPECT_EQ(source.Draw(100), 7);
    // 1234 % 1000 is 234, and 99999 % 10000 below is 9999.
    EXPECT_EQ(source.Draw(1000), 234);
    EXPECT_EQ(source.Draw(10000), 9999);
    EXPECT_EQ(source.Used(), 3u);
    EXPECT_EQ(source.Left(), 0u);
    try {
        source.Next();
        FAIL() << "no error past the end";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), "scripted random source ran out after 3 draws");
    }
}

}  // namespace
}  // namespace vorella
