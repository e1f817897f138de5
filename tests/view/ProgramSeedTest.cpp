// VORELLA_SEED: a fixed seed for tests and scripts, refused when it is not
// a whole number that fits.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "view/ProgramSeed.h"

namespace vorella {
namespace {

struct SeedCase {
    const char* text;
    std::optional<std::uint32_t> seed;  ///< std::nullopt: refused
};

void PrintTo(const SeedCase& seed, std::ostream* out) { *out << '"' << seed.text << '"'; }

class SeedFromTextTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedFromTextTest, ReadsOrRefuses) {
    if (GetParam().seed) {
        EXPECT_EQ(SeedFromText(GetParam().text), GetParam().seed);
    } else {
        EXPECT_THROW(SeedFromText(GetParam().text), VorellaError);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SeedFromTextTest,
                         ::testing::Values(SeedCase{"0", 0u}, SeedCase{"42", 42u}, SeedCase{"4294967295", 4294967295u},
                                           SeedCase{"4294967296", {}}, SeedCase{"", {}}, SeedCase{"-1", {}},
                                           SeedCase{"12x", {}}, SeedCase{" 7", {}}, SeedCase{"abc", {}},
                                           // Decimal only: a leading zero is no octal prefix, hex is refused.
                                           SeedCase{"0100", 100u}, SeedCase{"0x10", {}}),
                         [](const ::testing::TestParamInfo<SeedCase>& info) {
                             std::string name = "Case" + std::to_string(info.index) + "_";
                             for (const char* c = info.param.text; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(SeedFromText, UnsetMeansTheClock) { EXPECT_EQ(SeedFromText(nullptr), std::nullopt); }

TEST(ProgramSeed, TakesVorellaSeed) {
    ::setenv("VORELLA_SEED", "31337", 1);
    EXPECT_EQ(ProgramSeed(), 31337u);
    ::unsetenv("VORELLA_SEED");
}

TEST(SongSeeds, TheFirstSongTakesTheProgramsSeedEachLaterOneAFreshOne) {
    std::vector<std::uint32_t> fresh = {7, 8};
    SongSeeds seeds(31337, [&fresh] {
        const std::uint32_t next = fresh.front();
        fresh.erase(fresh.begin());
        return next;
    });
    EXPECT_EQ(seeds.Next(), 31337u);
    EXPECT_EQ(seeds.Next(), 7u);
    EXPECT_EQ(seeds.Next(), 8u);
    EXPECT_TRUE(fresh.empty());
}

}  // namespace
}  // namespace vorella
