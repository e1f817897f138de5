// Choosing a kept song in the history: its song, request, seed and summary
// come into the window, whether the highlight moves by a click or by keys,
// no song is made on the way, and Make Again then makes the kept bytes.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/AdjustConsole.h"
#include "app/HistoryLoad.h"
#include "app/HistoryPanel.h"
#include "app/RequestFromControls.h"
#include "app/SongView.h"
#include "band/MakeBand.h"
#include "band/Style.h"
#include "history/RequestText.h"
#include "history/SongHistory.h"
#include "plan/Emotions.h"
#include "song/CreateSong.h"
#include "song/EditSong.h"
#include "song/SongEdit.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

/// A request of every field drawn from random: one to three moods, key,
/// mode, tempo, range, a short arrangement of up to five rows, the activity
/// and the composer.
SongRequest VariedRequest(RandomSource& random) {
    auto draw = [&random](int count) { return static_cast<int>(random.Next() % static_cast<std::uint32_t>(count)); };
    SongRequest request;
    request.emotions.clear();
    const int moods = 1 + draw(3);
    for (int mood = 0; mood < moods; ++mood) request.emotions.push_back(draw(kEmotionCount));
    std::sort(request.emotions.begin(), request.emotions.end());
    request.emotions.erase(std::unique(request.emotions.begin(), request.emotions.end()), request.emotions.end());
    request.averageEmotions = draw(2) == 1;
    request.key = draw(12);
    request.minor = draw(2) == 1;
    request.harmonic = draw(2) == 1;
    request.tempo = kMinTempo + draw(kMaxTempo - kMinTempo + 1);
    request.vocalRange = draw(4);
    request.rows = {};
    const int rows = 1 + draw(5);
    for (int row = 0; row < rows; ++row) {
        request.rows[static_cast<std::size_t>(row)].kind = static_cast<SectionKind>(draw(kSectionKindCount));
        request.rows[static_cast<std::size_t>(row)].countText = std::to_string(1 + draw(2));
    }
    for (int& activity : request.melodicActivity) activity = kMinActivity + draw(kMaxActivity - kMinActivity + 1);
    request.composer = draw(2) == 1 ? Composer::Songwriter : Composer::Classic;
    for (std::size_t kind = 0; kind < request.keepChords.size(); ++kind) {
        request.keepMelody[kind] = draw(10) == 0;
        request.keepChords[kind] = request.keepMelody[kind] || draw(10) == 0;
    }
    return request;
}

/// An edit of song drawn from random: a part of a section (or of its kind)
/// again, a transposition or a new tempo.
SongEdit VariedEdit(RandomSource& random, const Song& song) {
    auto draw = [&random](int count) { return static_cast<int>(random.Next() % static_cast<std::uint32_t>(count)); };
    switch (draw(3)) {
        case 0: {
            constexpr std::array<EditPart, 4> parts = {EditPart::Chords, EditPart::Melody, EditPart::Drums,
                                                       EditPart::Everything};
            return AgainEdit(parts[static_cast<std::size_t>(draw(4))], draw(song.sections.sectionCount), draw(2) == 1,
                             random.Next());
        }
        case 1: return TransposeEdit(draw(2) == 1 ? 1 + draw(5) : -1 - draw(5));
        default: return TempoEdit(kMinTempo + draw(kMaxTempo - kMinTempo + 1));
    }
}

class HistoryLoadTest : public WorkFolderTest {
protected:
    HistoryLoadTest() {
        // The window and the songs kept before it search the shipped
        // patterns alone, so that they find the same.
        for (int kind = 0; kind < 6; ++kind)
            std::filesystem::remove(folder / ("drum" + std::to_string(kind) + "-75.mid"));
    }

    /// Keeps count songs of varied requests, each with none, one or two
    /// edits, in the history, as an earlier window made them (in a working
    /// folder of their own, whose keep files they start from); returns them
    /// in the order the history lists them, newest first.
    std::vector<KeptSong> KeepSongs(int count) {
        SongHistory history(HistoryFolder());
        MersenneSource requests(7);
        std::vector<KeptSong> kept;
        for (int song = 0; song < count; ++song) {
            Song made;
            SongState state;
            const std::uint32_t seed = 1000 + static_cast<std::uint32_t>(song);
            MersenneSource random(seed);
            CreateSong(VariedRequest(requests), state, random, {earlier.Path(), {VORELLA_SOURCE_PATTERNS_DIR}}, made);
            EXPECT_TRUE(made.complete);
            DrumPatternLibrary patterns({earlier.Path(), VORELLA_SOURCE_PATTERNS_DIR}, earlier.Path());
            for (int edits = static_cast<int>(requests.Next() % 3); edits > 0; --edits)
                made = EditSong(made, VariedEdit(requests, made), patterns);
            const KeptSong entry = KeptSongOf(made, seed, std::nullopt);
            history.Add(entry);
            summaries.push_back(made.summary);
            tempos.push_back(made.request.tempo);
            kept.insert(kept.begin(), entry);
        }
        std::reverse(summaries.begin(), summaries.end());
        std::reverse(tempos.begin(), tempos.end());
        return kept;
    }

    std::unique_ptr<MainWindow> Window() {
        WindowSetup setup = Setup(1, [this](const SoundChoice&) { return std::make_unique<QuietPlayer>(quiet); });
        setup.patternFolders = {VORELLA_SOURCE_PATTERNS_DIR};
        return ShowWindow(1, std::move(setup));
    }

    static QListWidget& List(MainWindow& window) { return *window.Controls().history->List(); }

    /// What the window's controls hold, as the next song would read them.
    static std::string ControlsRequest(MainWindow& window) {
        return RequestText(ReadRequest(window.Controls(), window.Console().Activity()));
    }

    void ExpectNoErrors() const { EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString(); }

    TempFolder earlier;
    std::vector<std::string> summaries;  ///< of the kept songs, newest first
    std::vector<int> tempos;             ///< of the kept songs as their edits left them, newest first
    QuietLog quiet;
};

/// Keys pressed in the history list, and the row they leave highlighted.
struct KeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    int row;
};

class HistoryKeysTest : public HistoryLoadTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HistoryKeysTest, LoadTheHighlightedEntryIntoEveryControl) {
    const std::vector<KeptSong> kept = KeepSongs(4);
    auto window = Window();
    QListWidget& list = List(*window);
    ASSERT_EQ(list.count(), 4);
    list.setFocus();
    for (const Qt::Key key : GetParam().keys) QTest::keyClick(&list, key);
    ExpectNoErrors();

    const auto row = static_cast<std::size_t>(GetParam().row);
    const HistoryEntry& entry = window->Controls().history->Entries()[row];
    EXPECT_EQ(list.currentRow(), GetParam().row);
    ASSERT_TRUE(window->InView().has_value());
    ASSERT_TRUE(window->InView()->entry.has_value());
    EXPECT_EQ(window->InView()->entry->folder, entry.folder) << "the highlight is the song in view";
    EXPECT_EQ(window->InView()->songFile, kept[row].songFile);
    // The key and tempo as the song's edits leave them: the song as it sounds.
    EXPECT_EQ(ControlsRequest(*window), RequestText(AsEdited(kept[row].request, kept[row].edits)));
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), QString::number(kept[row].seed));
    EXPECT_EQ(Find<QLabel>(*window, "Label8").text().toStdString(), summaries[row]);
    EXPECT_EQ(window->Controls().songView->Sketch().tempo, tempos[row]);
    EXPECT_EQ(window->Playback().SongFile(), entry.SongFile());
    EXPECT_FALSE(quiet.playing) << "moving by keys shows a song without playing it";
    EXPECT_FALSE(std::filesystem::exists(folder / kOutFileName)) << "loading made a song";
    EXPECT_EQ(list.count(), 4);

    dialogs.songAnswer = QString::fromStdString((folder / "saved.mid").string());
    Find<QPushButton>(*window, "SaveSongAs").click();
    EXPECT_EQ(folder.Read("saved.mid"), kept[row].songFile) << "Save As saves the highlighted song";
}

INSTANTIATE_TEST_SUITE_P(Keys, HistoryKeysTest,
                         ::testing::Values(KeyCase{"Home", {Qt::Key_Home}, 0}, KeyCase{"End", {Qt::Key_End}, 3},
                                           KeyCase{"HomeDownDown", {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down}, 2},
                                           KeyCase{"EndUp", {Qt::Key_End, Qt::Key_Up}, 2},
                                           KeyCase{"EndHome", {Qt::Key_End, Qt::Key_Home}, 0}),
                         CaseName());

TEST_F(HistoryLoadTest, AClickLoadsTheEntryAndPlaysIt) {
    const std::vector<KeptSong> kept = KeepSongs(3);
    auto window = Window();
    QListWidget& list = List(*window);
    const QRect second = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    ExpectNoErrors();
    EXPECT_EQ(ControlsRequest(*window), RequestText(AsEdited(kept[1].request, kept[1].edits)));
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), QString::number(kept[1].seed));
    EXPECT_TRUE(quiet.playing);
    ASSERT_FALSE(quiet.opened.empty());
    EXPECT_EQ(quiet.opened.back(), window->Controls().history->Entries()[1].SongFile());
}

TEST_F(HistoryLoadTest, ADamagedEntryLeavesNoOtherSongInView) {
    KeepSongs(2);
    auto window = Window();
    QListWidget& list = List(*window);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Home);
    ASSERT_TRUE(window->InView().has_value());
    const HistoryEntry damaged = window->Controls().history->Entries()[1];
    WriteBytes(damaged.folder / kKeptSeedName, Bytes{'x'});
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_FALSE(window->InView().has_value()) << "the song of the row above would be saved as this one";
    EXPECT_FALSE(Find<QPushButton>(*window, "SaveSongAs").isEnabled());
    EXPECT_FALSE(Find<QPushButton>(*window, "PlayBut").isVisible()) << "Play would play nothing, or the song above";
    QTest::keyClick(&list, Qt::Key_Up);
    ASSERT_TRUE(window->InView().has_value());
    EXPECT_EQ(window->InView()->entry->folder, window->Controls().history->Entries()[0].folder);
}

TEST_F(HistoryLoadTest, AChangedControlMakesAPlainSongOfTheControls) {
    const std::vector<KeptSong> kept = KeepSongs(1);
    auto window = Window();
    QListWidget& list = List(*window);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Home);
    window->Controls().rows[0].count->setText(QStringLiteral("3"));
    const std::string changed = ControlsRequest(*window);
    Find<QPushButton>(*window, "MakeAgain").click();
    ExpectNoErrors();
    EXPECT_EQ(ControlsRequest(*window), changed) << "Make Again changed the controls";
    EXPECT_NE(folder.Read(kOutFileName), kept[0].songFile);
}

TEST_F(HistoryLoadTest, ABandSongLoadsItsStyleAndMakeAgainPlaysTheSameBand) {
    SongRequest request;
    request.emotions = {10, 90};
    Song made;
    SongState state;
    MersenneSource random(31);
    CreateSong(request, state, random, {earlier.Path(), {VORELLA_SOURCE_PATTERNS_DIR}}, made);
    ASSERT_TRUE(made.complete);
    const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Bytes band = MakeBand(made, *FindStyle(styles, "blues"), 31).file;
    SongHistory(HistoryFolder()).Add(KeptSongOf(made, 31, band, "Blues"));

    auto window = Window();
    auto& genre = Find<QComboBox>(*window, "GenreSelect");
    ASSERT_NE(genre.currentText(), QStringLiteral("Blues"));
    QListWidget& list = List(*window);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Home);
    ExpectNoErrors();
    EXPECT_EQ(genre.currentText(), QStringLiteral("Blues"));
    EXPECT_TRUE(window->Controls().band->isChecked());
    Find<QPushButton>(*window, "MakeAgain").click();
    ExpectNoErrors();
    EXPECT_EQ(folder.Read(kOutFileName), made.songFile);
    EXPECT_EQ(folder.Read(kBandFileName), band);
}

/// How many kept songs MakeAgainEqualsTheKeptSong remakes: 20, or
/// VORELLA_REMADE_ENTRIES for a longer run.
int RemadeEntries() {
    const char* count = std::getenv("VORELLA_REMADE_ENTRIES");
    return count ? std::atoi(count) : 20;
}

TEST_F(HistoryLoadTest, MakeAgainEqualsTheKeptSong) {
    const int count = RemadeEntries();
    const std::vector<KeptSong> kept = KeepSongs(count);
    const std::vector<HistoryEntry> entries = SongHistory(HistoryFolder()).List();
    auto window = Window();
    QListWidget& list = List(*window);
    int equal = 0;
    for (std::size_t song = 0; song < kept.size(); ++song) {
        // Each song made again goes first in the list: find the kept one by its folder.
        const auto& listed = window->Controls().history->Entries();
        const auto found = std::find(listed.begin(), listed.end(), entries[song]);
        ASSERT_NE(found, listed.end());
        list.setCurrentRow(static_cast<int>(found - listed.begin()));
        Find<QPushButton>(*window, "MakeAgain").click();
        ExpectNoErrors();
        const bool same = folder.Read(kOutFileName) == kept[song].songFile;
        EXPECT_TRUE(same) << "entry " << song << ": " << RequestText(kept[song].request);
        equal += same ? 1 : 0;
    }
    const auto edited =
        std::count_if(kept.begin(), kept.end(), [](const KeptSong& song) { return !song.edits.empty(); });
    const auto keeping = std::count_if(kept.begin(), kept.end(), [](const KeptSong& song) {
        return std::find(song.request.keepChords.begin(), song.request.keepChords.end(), true) !=
               song.request.keepChords.end();
    });
    std::cout << equal << " of " << count << " kept songs made again byte for byte (" << edited << " edited, "
              << keeping << " with a keep box ticked)\n";
}

}  // namespace
}  // namespace vorella::testing
