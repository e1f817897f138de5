// What the song in view is called when it leaves the window: Save As adds
// ".mid" (and "-band.mid") to a name typed without one, Export WAV suggests
// the song's own name, and no save or export replaces the song's own files
// in the working folder.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include <map>
#include <string>

#include "WindowFixture.h"
#include "app/HistoryPanel.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

struct SaveCase {
    const char* name;
    const char* typed;     ///< the file name typed in the save dialog
    bool band;             ///< the band is on
    const char* song;      ///< the song file written
    const char* bandFile;  ///< the band's file written beside it; empty: none
};

class SongNameTest : public WorkFolderTest {};

class SaveAsNameTest : public WorkFolderTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAsNameTest, WritesTheFilesUnderTheirNames) {
    const SaveCase& param = GetParam();
    auto window = MakeWindow();
    if (param.band) Find<QCheckBox>(*window, "BandCheck").setChecked(true);
    Find<QPushButton>(*window, "Button1").click();
    ASSERT_TRUE(window->InView().has_value());
    TempFolder target;
    dialogs.songAnswer = QString::fromStdString((target / param.typed).string());
    Find<QPushButton>(*window, "SaveSongAs").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(target.Read(param.song), window->InView()->songFile);
    if (*param.bandFile) {
        ASSERT_TRUE(window->InView()->bandFile.has_value());
        EXPECT_EQ(target.Read(param.bandFile), *window->InView()->bandFile);
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(target.Path())) ++files;
    EXPECT_EQ(files, *param.bandFile ? 2u : 1u) << "no file without its extension";
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveAsNameTest,
    ::testing::Values(SaveCase{"NoExtensionGetsMid", "mysong", false, "mysong.mid", ""},
                      SaveCase{"NoExtensionWithTheBand", "mysong", true, "mysong.mid", "mysong-band.mid"},
                      SaveCase{"MidKeptAsTyped", "mysong.mid", true, "mysong.mid", "mysong-band.mid"},
                      SaveCase{"SpacesAndNoExtension", "take 2", false, "take 2.mid", ""},
                      SaveCase{"AnotherExtensionKept", "mysong.midi", false, "mysong.midi", ""}),
    testing::CaseName{});

struct OwnFileCase {
    const char* name;
    const char* control;  ///< the button or action that saves or exports
    const char* typed;    ///< the file name typed, in the working folder
    bool band;
    const char* own;  ///< the song's own file it names
};

class OwnFileTest : public WorkFolderTest, public ::testing::WithParamInterface<OwnFileCase> {};

TEST_P(OwnFileTest, IsRefusedAndLeavesTheWorkingFolderAsItWas) {
    const OwnFileCase& param = GetParam();
    auto window = MakeWindow();
    if (param.band) Find<QCheckBox>(*window, "BandCheck").setChecked(true);
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "Button1").click();  // keep files of an earlier song
    ASSERT_TRUE(window->InView().has_value());
    std::map<std::string, Bytes> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.is_regular_file()) before[entry.path().filename().string()] = folder.Read(entry.path().filename());
    const QString typed = QString::fromStdString((folder / param.typed).string());
    dialogs.songAnswer = dialogs.wavAnswer = dialogs.leadSheetAnswer = typed;
    if (QAction* action = window->findChild<QAction*>(QString::fromLatin1(param.control)))
        action->trigger();
    else
        Find<QPushButton>(*window, param.control).click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains(
        QStringLiteral("is the song's own %1 in the working folder").arg(QString::fromLatin1(param.own))))
        << dialogs.errors.front().toStdString();
    for (const auto& [name, bytes] : before) EXPECT_EQ(folder.Read(name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OwnFileTest,
    ::testing::Values(
        OwnFileCase{"SaveAsOut", "SaveSongAs", "out", false, "out.mid"},
        OwnFileCase{"SaveAsOverTheBandsFile", "SaveSongAs", "out-band.mid", true, "out-band.mid"},
        OwnFileCase{"SaveAsAKeepFile", "SaveSongAs", "prev-verse.dat", false, "prev-verse.dat"},
        OwnFileCase{"ExportWavOverAMelodyKeepFile", "ExportWav", "m_prev-chorus.dat", false, "m_prev-chorus.dat"},
        OwnFileCase{"ExportWavOverTheBand", "ExportWav", "out-band.mid", true, "out-band.mid"},
        OwnFileCase{"LeadSheetOverAScratchFile", "ExportLeadSheetAction", "chords.dat", false, "chords.dat"}),
    testing::CaseName{});

TEST_F(SongNameTest, ExportWavAndSaveAsSuggestTheSongsName) {
    auto window = MakeWindow();
    Find<QPushButton>(*window, "Button1").click();
    const std::vector<HistoryEntry>& entries = window->Controls().history->Entries();
    ASSERT_EQ(entries.size(), 1u);
    Find<QPushButton>(*window, "SaveSongAs").click();  // cancelled
    EXPECT_EQ(dialogs.suggestedSong.toStdString(), (folder / (entries[0].name + ".mid")).string());
    Find<QPushButton>(*window, "ExportWav").click();  // cancelled
    EXPECT_EQ(dialogs.suggestedWav.toStdString(), (folder / (entries[0].name + ".wav")).string());
}

TEST_F(SongNameTest, ASongNotKeptIsNamedAfterItsMood) {
    WindowSetup setup = Setup();
    setup.historyFolder.clear();
    auto window = ShowWindow(1234, std::move(setup));
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "ExportWav").click();  // cancelled
    EXPECT_EQ(dialogs.suggestedWav.toStdString(), (folder / "indifferent.wav").string());
}

}  // namespace
}  // namespace vorella::testing
