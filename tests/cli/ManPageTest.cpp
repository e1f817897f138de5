// The manual page of vorella-cli names every option its --help lists.

#include <gtest/gtest.h>

#include "support/ManPage.h"
#include "support/RunCli.h"

namespace vorella::testing {
namespace {

TEST(ManPageTest, ListsEveryOptionOfTheHelp) {
    const CliResult help = RunCli({"--help"});
    ASSERT_EQ(help.status, 0);
    ASSERT_GT(NamedInHelp(help.out).size(), 20u) << help.out;
    const std::string page = ManPageText(VORELLA_DOCS_DIR "/vorella-cli.1");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(MissingFromPage(help.out, page), std::vector<std::string>{});
}

TEST(ManPageTest, FindsAnOptionLeftOut) {
    EXPECT_EQ(MissingFromPage("  --band   the band\n  --genre  a style\n", ".B \\-\\-band\n"),
              std::vector<std::string>{"--genre"});
    EXPECT_EQ(MissingFromPage("  --key K\n", ".B \\-\\-keys\n"), std::vector<std::string>{"--key"});
}

}  // namespace
}  // namespace vorella::testing
