// The headless front reads its options the same under every locale: a
// program that links it may run under the user's (Turkish lowers 'I' to a
// dotless i, German groups digits), and the words and numbers typed must give
// the song they give under the C locale.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Locale.h"
#include "support/RunCli.h"
#include "support/TempFolder.h"

// See support/Locale.h.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace vorella::cli {
namespace {

struct Made {
    testing::CliResult result;
    Bytes song;
    Bytes band;
};

Made MakeWithCapitals(const testing::TempFolder& folder, const std::string& name) {
    const std::string dir = (folder / name).string();
    Made made;
    made.result = testing::RunCli({"--patterns",    VORELLA_SOURCE_PATTERNS_DIR,
                                   "--dir",         dir,
                                   "--seed",        "0042",
                                   "--emotions",    "INDIFFERENT,Calm,PATIENCE",
                                   "--key",         "Bb",
                                   "--range",       "TENOR",
                                   "--row",         "INTRO:1",
                                   "--row",         "Verse:2.5",
                                   "--row",         "PRECHORUS:1",
                                   "--keep-chords", "INTRO,Verse",
                                   "--tempo",       "0100",
                                   "--band",        "--genre",
                                   "BLUES"});
    made.song = folder.Read(name + "/out.mid");
    made.band = folder.Read(name + "/out-band.mid");
    return made;
}

class CliLocaleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CliLocaleTest, OptionsGiveTheSongOfTheCLocale) {
    if (!testing::MakeLocale(GetParam())) GTEST_SKIP() << GetParam() << ".UTF-8 cannot be made on this machine";
    testing::TempFolder folder;
    const Made plain = MakeWithCapitals(folder, "C");
    ASSERT_EQ(plain.result.status, kExitSong) << plain.result.err;

    const testing::GlobalLocale locale(std::string(GetParam()) + ".UTF-8");
    const Made local = MakeWithCapitals(folder, GetParam());
    EXPECT_EQ(local.result.status, kExitSong) << local.result.err;
    EXPECT_EQ(local.result.out, plain.result.out);
    EXPECT_EQ(local.song, plain.song);
    EXPECT_EQ(local.band, plain.band);
}

INSTANTIATE_TEST_SUITE_P(Locales, CliLocaleTest, ::testing::Values("tr_TR", "de_DE"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace vorella::cli
