#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace vorella::cli {
namespace {

struct RunCase {
    const char* name;
    std::vector<std::string> arguments;  ///< behind the program name; "@DIR" is the test's folder
    int status;
    const char* inErr;                   ///< a text standard error must hold; "" for none
    bool songWritten;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class CliRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CliRunTest, ExitStatusMessageAndSong) {
    const RunCase& c = GetParam();
    testing::TempFolder folder;
    std::vector<std::string> words = {"vorella-cli", "--patterns", VORELLA_SOURCE_PATTERNS_DIR};
    for (const std::string& argument : c.arguments) words.push_back(argument == "@DIR" ? folder.Path().string() : argument);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::ostringstream out, err;
    EXPECT_EQ(cli::Run(static_cast<int>(words.size()), argv.data(), out, err), c.status) << err.str();
    EXPECT_NE(err.str().find(c.inErr), std::string::npos) << err.str();
    EXPECT_EQ(folder.Exists("out.mid"), c.songWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRunTest,
    ::testing::Values(
        RunCase{"DefaultSong", {"--dir", "@DIR", "--seed", "1", "--quiet"}, kExitSong, "seed 1\n", true},
        RunCase{"NothingSelected", {"--dir", "@DIR", "--emotions", ""}, kExitNoSong, "no emotion is selected", false},
        RunCase{"CountNotANumber", {"--dir", "@DIR", "--row", "Chorus:abc"}, kExitNoSong,
                "Row 1 (Chorus): 'abc' is not a number.", false},
        RunCase{"TooManyRows",
                {"--dir", "@DIR", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1",
                 "--row", "Verse:1", "--row", "Verse:1", "--row", "Verse:1"},
                kExitUsage, "--row: at most 26 rows.", false},
        RunCase{"TempoOutOfRange", {"--dir", "@DIR", "--tempo", "20"}, kExitUsage, "--tempo", false},
        RunCase{"UnknownOption", {"--dir", "@DIR", "--colour", "blue"}, kExitUsage, "--help", false},
        RunCase{"Version", {"--version"}, kExitSong, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliRunTest, VersionGoesToStandardOutput) {
    std::string program = "vorella-cli", flag = "--version";
    char* argv[] = {program.data(), flag.data(), nullptr};
    std::ostringstream out, err;
    EXPECT_EQ(cli::Run(2, argv, out, err), kExitSong);
    EXPECT_EQ(out.str().rfind("vorella-cli ", 0), 0u) << out.str();
}

}  // namespace
}  // namespace vorella::cli
