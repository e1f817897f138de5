#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "support/RunCli.h"

namespace vorella::testing {
namespace {

class ComposerWindowTest : public WorkFolderTest {
protected:
    // A drum pattern left in the working folder would be open to the window alone and could make
    // its song differ from the command line's.
    ComposerWindowTest() {
        // The shipped patterns alone, as vorella-cli finds them.
        for (int kind = 0; kind < 6; ++kind)
            std::filesystem::remove(folder / ("drum" + std::to_string(kind) + "-75.mid"));
    }
    std::unique_ptr<MainWindow> Window() {
        WindowSetup setup = Setup(1, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
        setup.patternFolders = {VORELLA_SOURCE_PATTERNS_DIR};
        return ShowWindow(1, std::move(setup));
    }
    // Used by the player that the window creates, so it has to outlive the window, which is a
    // local of the test body.
    QuietLog quiet;
};

// The selector starts on Classic, keeps its choice from song to song, and a
// Songwriter song is the one vorella-cli --composer songwriter writes, with
// the choice in the history's request.
TEST_F(ComposerWindowTest, SongwriterChosenInTheWindowIsTheCliSongAndIsKeptInTheHistory) {
    auto window = Window();
    auto& composer = Find<QComboBox>(*window, "ComposerSelect");
    ASSERT_EQ(composer.count(), 2);
    EXPECT_EQ(composer.itemText(0), QStringLiteral("Classic"));
    EXPECT_EQ(composer.itemText(1), QStringLiteral("Songwriter"));
    EXPECT_EQ(composer.currentText(), QStringLiteral("Classic"));

    composer.setCurrentIndex(1);
    for (const std::uint32_t seed : {31u, 32u}) {
        Find<QLineEdit>(*window, "SeedField").setText(QString::number(seed));
        Find<QPushButton>(*window, "MakeAgain").click();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(composer.currentText(), QStringLiteral("Songwriter"));
    }

    TempFolder cli;
    const CliResult made =
        RunCli({"--quiet", "--dir", cli.Path().string(), "--seed", "32", "--composer", "songwriter"});
    ASSERT_EQ(made.status, cli::kExitSong) << made.err;
    for (const char* name : {"out.mid", "chords.dat", "melody.dat", "m_prev-chorus.dat"})
        EXPECT_EQ(folder.Read(name), cli.Read(name)) << name;

    ASSERT_TRUE(window->InView().has_value());
    ASSERT_TRUE(window->InView()->entry.has_value());
    std::ifstream requestFile(window->InView()->entry->folder / "request");
    const std::string request((std::istreambuf_iterator<char>(requestFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(request.find("\ncomposer songwriter 2\n"), std::string::npos) << request;
}

}  // namespace
}  // namespace vorella::testing
