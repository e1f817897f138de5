// vorella --help and --version print and end before any window.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace vorella {
namespace {

struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;  ///< after the program name
    std::optional<int> status;
    const char* printed;  ///< the start of what is printed
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class InfoOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(InfoOptionTest, PrintsAndEndsOrLeavesTheArgumentsToQt) {
    std::vector<const char*> argv{"vorella"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::ostringstream out;
    EXPECT_EQ(HandleInfoOptions(static_cast<int>(argv.size()), argv.data(), out), GetParam().status);
    EXPECT_EQ(out.str().substr(0, std::string(GetParam().printed).size()), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Options, InfoOptionTest,
    ::testing::Values(OptionCase{"Help", {"--help"}, 0, "Usage: vorella [--help] [--version]"},
                      OptionCase{"ShortHelp", {"-h"}, 0, "Usage: vorella"},
                      OptionCase{"Version", {"--version"}, 0, "vorella " VORELLA_VERSION "\n"},
                      OptionCase{"HelpAfterQtOptions", {"-style", "fusion", "--help"}, 0, "Usage: vorella"},
                      OptionCase{"NoArguments", {}, std::nullopt, ""},
                      OptionCase{"QtOptionsOnly", {"-platform", "offscreen"}, std::nullopt, ""},
                      OptionCase{"AfterTheEndOfOptions", {"--", "--help"}, std::nullopt, ""}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(InfoOptions, TheHelpNamesTheHistoryAndTheEnvironment) {
    const std::string help = WindowUsageText();
    for (const char* part : {"--version", "out.mid", "~/.local/share/Vorella/songs", "VORELLA_SOUNDFONT", "vorella-cli"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace vorella
