#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <sstream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/SongView.h"
#include "band/MoodMatch.h"
#include "export/LeadSheet.h"
#include "support/CaseName.h"
#include "support/RunCli.h"

namespace vorella::testing {
namespace {

class BandWindowTest : public WorkFolderTest {
protected:
    // Takes drum0-75.mid to drum5-75.mid out of the working folder. A pattern left there could be
    // chosen by the window but not by the command line, and equal seeds would then give different
    // songs.
    BandWindowTest() {
        // The shipped patterns alone, as vorella-cli finds them.
        for (int kind = 0; kind < 6; ++kind)
            std::filesystem::remove(folder / ("drum" + std::to_string(kind) + "-75.mid"));
    }
    // The player factory reaches quiet through this, so a window must be destroyed before the
    // fixture. Windows held as locals of a test body are.
    std::unique_ptr<MainWindow> Window() {
        WindowSetup setup = Setup(1, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
        setup.patternFolders = {VORELLA_SOURCE_PATTERNS_DIR};
        return ShowWindow(1, std::move(setup));
    }
    /// The files vorella-cli writes for the seed with these options.
    TempFolder& Cli(std::uint32_t seed, std::vector<std::string> options) {
        // The files land in cliFolder, apart from the window's own, so both sets can be read side
        // by side. A second call in one test would write into the same folder.
        std::vector<std::string> arguments = {"--quiet", "--dir", cliFolder.Path().string(), "--seed",
                                              std::to_string(seed)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CliResult cli = RunCli(arguments);
        // EXPECT and not ASSERT, because ASSERT returns without a value and compiles only in void
        // functions.
        EXPECT_EQ(cli.status, cli::kExitSong) << cli.err;
        return cliFolder;
    }
    // Returns with the song finished, as the callers read the files straight after the click. The
    // ASSERT ends only this helper on an error, not the test that called it.
    void MakeAgain(MainWindow& window, std::uint32_t seed) {
        Find<QLineEdit>(window, "SeedField").setText(QString::number(seed));
        Find<QPushButton>(window, "MakeAgain").click();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    }
    TempFolder cliFolder;
    QuietLog quiet;
};

TEST_F(BandWindowTest, TheBandIsOffAtStartAndTheGenreWaitsForIt) {
    auto window = Window();
    auto& band = Find<QCheckBox>(*window, "BandCheck");
    auto& genre = Find<QComboBox>(*window, "GenreSelect");
    EXPECT_FALSE(band.isChecked());
    EXPECT_EQ(band.text(), QStringLiteral("&Band"));
    EXPECT_FALSE(genre.isEnabled());
    band.click();
    EXPECT_TRUE(genre.isEnabled());
    band.click();
    EXPECT_FALSE(genre.isEnabled());
}

TEST_F(BandWindowTest, TheLeadSheetOfABandSongHasTheBandsChordsAKeptSongItsOwn) {
    auto window = Window();
    QAction& exportSheet = *window->Actions().exportLeadSheet;
    EXPECT_FALSE(exportSheet.isEnabled()) << "no song yet";
    Find<QCheckBox>(*window, "BandCheck").click();
    Find<QComboBox>(*window, "GenreSelect").setCurrentText(QStringLiteral("Blues"));
    window->Button1Click();
    ASSERT_TRUE(window->InView() && window->InView()->song && window->InView()->band);
    ASSERT_TRUE(exportSheet.isEnabled());
    dialogs.leadSheetAnswer = QString::fromStdString((folder / "mine.musicxml").string());
    exportSheet.trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_TRUE(window->InView()->entry);
    EXPECT_EQ(dialogs.suggestedLeadSheet,
              QString::fromStdString((folder / (window->InView()->entry->name + ".musicxml")).string()));
    const Bytes written = folder.Read("mine.musicxml");
    const std::string sheet(written.begin(), written.end());
    EXPECT_EQ(sheet, LeadSheetXml(*window->InView()->song, window->InView()->band.get()));
    EXPECT_NE(sheet.find("<kind text=\"7\">dominant</kind>"), std::string::npos) << "the blues' sevenths";

    window->Button1Click();
    window->HistoryEntryClick(1);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_FALSE(window->InView()->song);
    // A kept song is read from its song file: the song's own triads.
    ASSERT_TRUE(exportSheet.isEnabled());
    dialogs.leadSheetAnswer = QString::fromStdString((folder / "kept.musicxml").string());
    exportSheet.trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const Bytes kept = folder.Read("kept.musicxml");
    const std::string keptSheet(kept.begin(), kept.end());
    EXPECT_NE(keptSheet.find("<harmony"), std::string::npos);
    EXPECT_EQ(keptSheet.find("dominant"), std::string::npos);
}

TEST_F(BandWindowTest, ABandSongWritesTheBandFileOfTheCliPlaysItAndShowsItsLanes) {
    auto window = Window();
    Find<QCheckBox>(*window, "BandCheck").click();
    Find<QComboBox>(*window, "GenreSelect").setCurrentIndex(1);  // Blues
    MakeAgain(*window, 77);

    TempFolder& cli = Cli(77, {"--band", "--genre", "blues"});
    // Without this check two empty results would pass as equal on the next line.
    EXPECT_FALSE(folder.Read("out-band.mid").empty());
    EXPECT_EQ(folder.Read("out-band.mid"), cli.Read("out-band.mid"));
    EXPECT_EQ(folder.Read("out.mid"), cli.Read("out.mid")) << "the band changes nothing of the song";
    EXPECT_EQ(window->Playback().SongFile(), folder / "out-band.mid") << "Play takes the band";
    ASSERT_TRUE(window->InView().has_value());
    ASSERT_TRUE(window->InView()->bandFile.has_value());
    EXPECT_EQ(*window->InView()->bandFile, folder.Read("out-band.mid"));
    ASSERT_TRUE(window->InView()->entry.has_value());
    EXPECT_TRUE(window->InView()->entry->hasBand);

    std::vector<std::string> lanes;
    for (const auto& lane : window->Controls().songView->Sketch().bandLanes) lanes.push_back(lane.role);
    // Compares names, number and order of the lanes at once.
    EXPECT_EQ(lanes, (std::vector<std::string>{"Harmony", "Counter Melody", "Guitar Riff", "Bass"}));

    // Untick the band: the next song plays out.mid again and writes no band.
    std::filesystem::remove(folder / "out-band.mid");
    Find<QCheckBox>(*window, "BandCheck").click();
    MakeAgain(*window, 78);
    EXPECT_EQ(window->Playback().SongFile(), folder / "out.mid");
    // The file of the first song was deleted above, so finding one here would mean that the second
    // song wrote it.
    EXPECT_FALSE(folder.Exists("out-band.mid"));
    EXPECT_FALSE(window->InView()->bandFile.has_value());
}

struct MoodCase {
    const char* name;
    std::vector<int> emotions;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from WorkFolderTest.
class MatchMoodTest : public BandWindowTest, public ::testing::WithParamInterface<MoodCase> {};

TEST_P(MatchMoodTest, SetsTempoMinorAndHarmonicOnly) {
    auto window = Window();
    auto& emotions = Find<QListWidget>(*window, "EmotionSelect");
    // The list starts with an emotion selected, which would otherwise take part in the match.
    emotions.clearSelection();
    for (const int index : GetParam().emotions) emotions.item(index)->setSelected(true);
    // Index 5 differs from the start value 3, so a handler that put the key back to its default
    // would be noticed too.
    Find<QComboBox>(*window, "KeySelect").setCurrentIndex(5);
    Find<QPushButton>(*window, "MatchMood").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();

    const std::vector<std::filesystem::path> folders{folder.Path(), VORELLA_SOURCE_PATTERNS_DIR};
    const MoodSettings mood = MatchMood(GetParam().emotions, folders);
    EXPECT_EQ(Find<QScrollBar>(*window, "TempoSelect").value(), mood.tempo);
    EXPECT_EQ(Find<QCheckBox>(*window, "CheckMinor").isChecked(), mood.minor);
    // The radio button keeps its tick while Minor is off, so its state is compared only for a
    // minor result.
    if (mood.minor) {
        EXPECT_EQ(Find<QRadioButton>(*window, "RadioButton2").isChecked(), mood.harmonic);
    }
    EXPECT_EQ(Find<QComboBox>(*window, "KeySelect").currentIndex(), 5) << "nothing else changes";
    EXPECT_FALSE(folder.Exists("out.mid")) << "matching makes no song";
}

// Mixed selects two emotions at once, 0 and 150; the other cases select one each.
INSTANTIATE_TEST_SUITE_P(Moods, MatchMoodTest,
                         ::testing::Values(MoodCase{"Dark", {10}}, MoodCase{"Fearful", {28}}, MoodCase{"Bright", {140}},
                                           MoodCase{"Mixed", {0, 150}}),
                         testing::CaseName{});

}  // namespace
}  // namespace vorella::testing
