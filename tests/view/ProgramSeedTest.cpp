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

/// A row's name: its place in the table and the text's letters and digits.
std::string SeedCaseName(const ::testing::TestParamInfo<SeedCase>& info) {
    std::string name = "Case" + std::to_string(info.index) + "_";
    for (const char* c = info.param.text; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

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
                         SeedCaseName);

TEST(SeedFromText, UnsetMeansTheClock) { EXPECT_EQ(SeedFromText(nullptr), std::nullopt); }

/// VORELLA_SEED set for one test, and put back as it was after it.
class VorellaSeedTest : public ::testing::TestWithParam<SeedCase> {
protected:
    void SetUp() override {
        if (const char* before = std::getenv("VORELLA_SEED")) m_before = before;
        ::setenv("VORELLA_SEED", GetParam().text, 1);
    }
    void TearDown() override {
        if (m_before)
            ::setenv("VORELLA_SEED", m_before->c_str(), 1);
        else
            ::unsetenv("VORELLA_SEED");
    }

private:
    std::optional<std::string> m_before;
};

TEST_P(VorellaSeedTest, SeedsTheProgramOrIsRefusedByName) {
    if (GetParam().seed) {
        EXPECT_EQ(ProgramSeed(), *GetParam().seed);
        return;
    }
    try {
        ProgramSeed();
        FAIL() << "took VORELLA_SEED=" << GetParam().text;
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("VORELLA_SEED is '" + std::string(GetParam().text) + "'"),
                  std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Variable, VorellaSeedTest,
                         ::testing::Values(SeedCase{"31337", 31337u}, SeedCase{"0", 0u}, SeedCase{"12x", {}},
                                           SeedCase{"", {}}),
                         SeedCaseName);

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
