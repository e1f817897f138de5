// The manual page of vorella names every option and variable its --help lists.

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

}  // namespace
}  // namespace vorella::testing
