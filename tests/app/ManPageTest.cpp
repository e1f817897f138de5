// The manual page of vorella, and the command line table of docs/window.md,
// name every option and variable its --help lists.

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/ManPage.h"

namespace vorella::testing {
namespace {

TEST(WindowManPageTest, ListsEveryOptionOfTheHelp) {
    const std::string help = WindowUsageText();
    ASSERT_GE(NamedInHelp(help).size(), 4u) << help;
    const std::string page = ManPageText(VORELLA_DOCS_DIR "/vorella.1");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(MissingFromPage(help, page), std::vector<std::string>{});
}

TEST(WindowOptionsTableTest, ListsEveryOptionOfTheHelp) {
    const std::string table = TablesUnder(ManPageText(VORELLA_DOCS_DIR "/window.md"), "## Command line");
    ASSERT_FALSE(table.empty()) << "docs/window.md has no table under '## Command line'";
    EXPECT_EQ(MissingFromPage(WindowUsageText(), table), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorella::testing
