// The manual page of vorella-cli, and the options table of docs/cli.md, name
// every option its --help lists.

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

TEST(OptionsTableTest, ListsEveryOptionOfTheHelp) {
    const CliResult help = RunCli({"--help"});
    ASSERT_EQ(help.status, 0);
    const std::string table = TablesUnder(ManPageText(VORELLA_DOCS_DIR "/cli.md"), "## Options");
    ASSERT_FALSE(table.empty()) << "docs/cli.md has no table under '## Options'";
    EXPECT_EQ(MissingFromPage(help.out, table), std::vector<std::string>{});
}

TEST(OptionsTableTest, ReadsOnlyTheTablesOfItsSection) {
    const std::string page =
        "# vorella-cli\n| `--key K` | above the section |\n## Options\n\n--tempo in the prose\n"
        "| option | meaning |\n| `--band` | the band |\n### Numbers\n| `--seed N` | a subsection |\n"
        "## Examples\n| `--genre G` | the next section |\n";
    const std::string table = TablesUnder(page, "## Options");
    EXPECT_EQ(MissingFromPage("  --band\n  --seed N\n", table), std::vector<std::string>{});
    EXPECT_EQ(MissingFromPage("  --key K\n  --tempo BPM\n  --genre G\n", table),
              (std::vector<std::string>{"--genre", "--key", "--tempo"}));
    EXPECT_EQ(TablesUnder(page, "## Option"), "");
}

}  // namespace
}  // namespace vorella::testing
