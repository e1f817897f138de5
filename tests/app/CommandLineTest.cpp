// vorella --help and --version print and end before any window; --dir
// names the working folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Dialogs.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;  ///< after the program name
    std::optional<int> status;
    const char* printed;      ///< the start of what is printed
    const char* folder = "";  ///< the working folder asked for
    const char* file = "";    ///< the file to open, relative to the current folder
};

class InfoOptionTest : public ::testing::TestWithParam<OptionCase> {
protected:
    // Fixes the home folder, so that "~/Vorella" must become /home/me/Vorella on every machine.
    // The old value is copied into a string first, since setenv may invalidate the pointer that
    // getenv returned.
    void SetUp() override {
        if (const char* home = std::getenv("HOME")) m_home = home;
        ::setenv("HOME", "/home/me", 1);
    }
    void TearDown() override {
        if (m_home)
            ::setenv("HOME", m_home->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // Empty when HOME was not set at all, which TearDown restores by unsetting it instead of
    // leaving an empty value.
    std::optional<std::string> m_home;
};

TEST_P(InfoOptionTest, PrintsAndEndsOrLeavesTheArgumentsToQt) {
    std::vector<const char*> argv{"vorella"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    const WindowOptions options = ReadWindowOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(options.exitStatus, GetParam().status);
    const std::string printed = options.exitStatus == 2 ? err.str() : out.str();
    EXPECT_EQ(printed.substr(0, std::string(GetParam().printed).size()), GetParam().printed);
    EXPECT_EQ(options.workFolder, std::filesystem::path(GetParam().folder));
    const std::string file = GetParam().file;
    EXPECT_EQ(options.openFile, file.empty() ? std::filesystem::path() : std::filesystem::absolute(file));
}

INSTANTIATE_TEST_SUITE_P(
    Options, InfoOptionTest,
    ::testing::Values(
        OptionCase{"Help", {"--help"}, 0, "Usage: vorella [--help] [--version]"},
        OptionCase{"ShortHelp", {"-h"}, 0, "Usage: vorella"},
        OptionCase{"Version", {"--version"}, 0, "vorella " VORELLA_VERSION "\n"},
        OptionCase{"HelpAfterQtOptions", {"-style", "fusion", "--help"}, 0, "Usage: vorella"},
        OptionCase{"NoArguments", {}, std::nullopt, ""},
        OptionCase{"QtOptionsOnly", {"-platform", "offscreen"}, std::nullopt, ""},
        OptionCase{"AfterTheEndOfOptions", {"--", "--help"}, std::nullopt, "", "", "--help"},
        OptionCase{"AFile", {"song.mid"}, std::nullopt, "", "", "song.mid"},
        OptionCase{"AnAbsoluteFileAfterQtOptions",
                   {"-platform", "offscreen", "--dir", "/tmp/w", "/tmp/a b/request"},
                   std::nullopt,
                   "",
                   "/tmp/w",
                   "/tmp/a b/request"},
        OptionCase{"AQtOptionsValueIsNoFile", {"-style", "fusion", "--qwindowtitle", "T"}, std::nullopt, ""},
        OptionCase{"TwoFiles", {"a.mid", "b.mid"}, 2, "vorella: only one file can be opened", "", "a.mid"},
        OptionCase{"WorkingFolder", {"--dir", "/tmp/songs"}, std::nullopt, "", "/tmp/songs"},
        OptionCase{"WorkingFolderWithEquals", {"-style", "x", "--dir=rel/a"}, std::nullopt, "", "rel/a"},
        OptionCase{"WorkingFolderInTheHome", {"--dir", "~/Vorella"}, std::nullopt, "", "/home/me/Vorella"},
        OptionCase{"WorkingFolderMissing", {"--dir"}, 2, "vorella: --dir needs a folder"},
        OptionCase{"WorkingFolderEmpty", {"--dir", ""}, 2, "vorella: --dir needs a folder"},
        OptionCase{"WorkingFolderEmptyWithEquals", {"--dir="}, 2, "vorella: --dir needs a folder"}),
    testing::CaseName{});

// Looks for key words only, so the wording around them can change freely.
TEST(InfoOptions, TheHelpNamesTheHistoryAndTheEnvironment) {
    const std::string help = WindowUsageText();
    for (const char* part :
         {"--version", "out.mid", "~/.local/share/Vorella/songs", "VORELLA_SOUNDFONT", "vorella-cli"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// Run without a screen, the window prints its messages: a file name's control
// characters are shown as escapes, the message's own lines stay lines.
TEST(UnattendedDialogs, PrintEveryLineWithControlCharactersEscaped) {
    UnattendedDialogs dialogs;
    ::testing::internal::CaptureStderr();
    // The escape character 0x1b must come out as \x1B and the bell, 0x07, as \x07. The line break
    // inside the message stays, the program name stands once at the front, and one line break is
    // added at the end.
    dialogs.ShowError(nullptr, QString::fromUtf8("Could not write 'a\x1b]0;T\a'.\nTry again."));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vorella: Could not write 'a\\x1B]0;T\\x07'.\nTry again.\n");
}

}  // namespace
}  // namespace vorella
