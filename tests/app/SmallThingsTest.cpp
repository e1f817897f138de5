// The small things: a name typed without an extension takes the export's,
// and every file dialog opens where the last file was chosen, also after
// the next start.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "app/HistoryPanel.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

class SmallThingsTest : public WorkFolderTest {
protected:
    std::unique_ptr<MainWindow> Window() {
        return MakeWindow(1234, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
    }
    void ExpectNoErrors() const { EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString(); }
    QuietLog quiet;
};

struct ExtensionCase {
    const char* name;
    const char* action;   ///< the menu item that asks for the file
    const char* typed;    ///< what the user types, in the working folder
    const char* written;  ///< the file then written
};

class ExtensionTest : public SmallThingsTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExtensionTest, ANameWithoutOneTakesTheExports) {
    auto window = Window();
    window->Button1Click();
    const QString typed = QString::fromStdString((folder / "mine" / GetParam().typed).string());
    std::filesystem::create_directories(folder / "mine");
    dialogs.songAnswer = typed;
    dialogs.leadSheetAnswer = typed;
    Find<QAction>(*window, GetParam().action).trigger();
    ExpectNoErrors();
    EXPECT_TRUE(std::filesystem::exists(folder / "mine" / GetParam().written)) << GetParam().written;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "mine"), {}), 1) << "another file written";
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ExtensionTest,
    ::testing::Values(ExtensionCase{"SongWithout", "SaveAsAction", "tune", "tune.mid"},
                      ExtensionCase{"SongWithItsOwn", "SaveAsAction", "tune.midi", "tune.midi"},
                      ExtensionCase{"LeadSheetWithout", "ExportLeadSheetAction", "sheet", "sheet.musicxml"},
                      ExtensionCase{"LeadSheetWithItsOwn", "ExportLeadSheetAction", "sheet.xml", "sheet.xml"}),
    CaseName());

TEST_F(SmallThingsTest, EveryDialogOpensWhereTheLastFileWasChosen) {
    const std::filesystem::path elsewhere = data / "exports";
    std::filesystem::create_directories(elsewhere);
    {
        auto window = Window();
        window->Button1Click();
        Find<QAction>(*window, "SaveAsAction").trigger();
        EXPECT_EQ(std::filesystem::path(dialogs.suggestedSong.toStdString()).parent_path(), folder.Path())
            << "the first dialog opens in the working folder";
        dialogs.songAnswer = QString::fromStdString((elsewhere / "one.mid").string());
        Find<QAction>(*window, "SaveAsAction").trigger();
        ExpectNoErrors();
        Find<QAction>(*window, "ExportLeadSheetAction").trigger();
        EXPECT_EQ(std::filesystem::path(dialogs.suggestedLeadSheet.toStdString()).parent_path(), elsewhere);
        Find<QAction>(*window, "ExportWavAction").trigger();
        EXPECT_EQ(std::filesystem::path(dialogs.suggestedWav.toStdString()).parent_path(), elsewhere);
        Find<QAction>(*window, "OpenAction").trigger();
        EXPECT_EQ(dialogs.openStart.toStdString(), elsewhere.string());
    }
    dialogs.suggestedSong.clear();
    auto window = Window();
    window->Button1Click();
    Find<QAction>(*window, "SaveAsAction").trigger();
    EXPECT_EQ(std::filesystem::path(dialogs.suggestedSong.toStdString()).parent_path(), elsewhere)
        << "the next start forgot the folder";
}

TEST_F(SmallThingsTest, ASecondWindowOnTheSameFolderSaysSoAndSeesTheSongsOfTheFirst) {
    auto first = Window();
    EXPECT_FALSE(Find<QLabel>(*first, "SongPath").text().contains(QStringLiteral("Another Vorella window")));
    auto second = Window();
    EXPECT_TRUE(Find<QLabel>(*second, "SongPath").text().startsWith(QStringLiteral("Another Vorella window works in ")))
        << "status: " << Find<QLabel>(*second, "SongPath").text().toStdString();
    first->Button1Click();
    ExpectNoErrors();
    const HistoryPanel& seen = *second->Controls().history;
    EXPECT_TRUE(QTest::qWaitFor([&seen] { return seen.Entries().size() == 1; }, 5000))
        << "the second window does not list the first one's song";
    second.reset();
    first.reset();
    auto alone = Window();
    EXPECT_FALSE(Find<QLabel>(*alone, "SongPath").text().contains(QStringLiteral("Another Vorella window")))
        << "the folder stays claimed after its windows closed";
}

TEST_F(SmallThingsTest, TheFirstPlaySaysTheSoundIsLoading) {
    QLabel* status = nullptr;
    QString whileLoading;
    auto window = MakeWindow(1234, [this, &status, &whileLoading](const SoundChoice&) {
        if (status) whileLoading = status->text();
        return std::make_unique<QuietPlayer>(quiet);
    });
    status = &Find<QLabel>(*window, "Label9");
    window->Button1Click();
    window->PlayButClick();
    EXPECT_EQ(whileLoading, Transport::kLoadingSound);
    EXPECT_EQ(status->text(), Transport::kPlaying);
}

}  // namespace
}  // namespace vorella::testing
