// The history as a workbench and File > Open: a song pinned, renamed and
// deleted from the panel, the song a full history removes named first, and
// a kept folder, a request, a Vorella song file and a foreign MIDI file
// opened, shown and played, each added to the desktop's recently used files.
// What OpenSongPath reads from each is view_test's.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/HistoryPanel.h"
#include "app/SongView.h"
#include "base/VorellaError.h"
#include "history/EntryMarks.h"
#include "support/MidiBytes.h"

namespace vorella::testing {
namespace {

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class WorkbenchTest : public WorkFolderTest {
protected:
    PlayerFactory QuietFactory() {
        return [this](const SoundChoice&) {
            return std::unique_ptr<PlaybackDevice>(std::make_unique<QuietPlayer>(quiet));
        };
    }
    WindowSetup QuietSetup(std::uint32_t seed = 1234) {
        WindowSetup setup = Setup(seed, QuietFactory());
        setup.trashFolder = data / "Trash";
        setup.recentlyUsedFile = data / "recently-used.xbel";
        return setup;
    }
    std::unique_ptr<MainWindow> QuietWindow(std::uint32_t seed = 1234) { return ShowWindow(seed, QuietSetup(seed)); }
    void ExpectNoErrors() const { EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString(); }
    static Bytes FileBytes(const std::filesystem::path& file) { return ReadBytes(file).value_or(Bytes{}); }
    std::string Recent() const { return Text(FileBytes(data / "recently-used.xbel")); }
    static QString Status(const MainWindow& window) { return Find<QLabel>(window, "SongPath").text(); }

    /// Makes one song in a window of its own and returns its history entry.
    HistoryEntry KeptSong(std::uint32_t seed) {
        auto window = QuietWindow(seed);
        window->Button1Click();
        EXPECT_TRUE(window->InView() && window->InView()->entry);
        return *window->InView()->entry;
    }

    QuietLog quiet;
};

TEST_F(WorkbenchTest, AKeptFolderOpensAsItsSongAndIsAddedToTheRecentFiles) {
    const HistoryEntry kept = KeptSong(4000000000u);
    auto window = QuietWindow(9);
    window->OpenPath(kept.folder);
    ExpectNoErrors();
    ASSERT_TRUE(window->InView());
    EXPECT_EQ(window->InView()->songFile, FileBytes(kept.SongFile()));
    EXPECT_EQ(window->InView()->entry->folder, kept.folder);
    EXPECT_FALSE(window->InView()->readOnly);
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), "4000000000");
    EXPECT_EQ(window->Controls().songView->Sketch().sections.size(), 14u);
    ASSERT_FALSE(quiet.opened.empty());
    EXPECT_EQ(quiet.opened.back(), kept.SongFile());
    EXPECT_TRUE(quiet.playing);
    EXPECT_NE(Recent().find("song.mid\""), std::string::npos) << Recent();
}

TEST_F(WorkbenchTest, ARequestIsMadeAgainFromTheSeedBesideIt) {
    const HistoryEntry kept = KeptSong(77);
    folder.Write("request", FileBytes(kept.folder / kKeptRequestName));
    folder.Write("seed", FileBytes(kept.folder / kKeptSeedName));
    auto window = QuietWindow(5);
    window->OpenPath(folder / "request");
    ExpectNoErrors();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(folder.Read("out.mid"), FileBytes(kept.SongFile())) << "byte for byte";
    ASSERT_TRUE(window->InView());
    EXPECT_EQ(window->InView()->seed, 77u);
    EXPECT_NE(Recent().find("/request\""), std::string::npos) << Recent();
}

TEST_F(WorkbenchTest, AKeptSongsOwnRequestOpensTheKeptSong) {
    const HistoryEntry kept = KeptSong(77);
    auto window = QuietWindow(5);
    const std::size_t listed = window->Controls().history->Entries().size();
    window->OpenPath(kept.folder / kKeptRequestName);
    ExpectNoErrors();
    ASSERT_TRUE(window->InView() && window->InView()->entry);
    EXPECT_EQ(window->InView()->entry->folder, kept.folder);
    EXPECT_EQ(window->Controls().history->Entries().size(), listed) << "no song was made";
}

TEST_F(WorkbenchTest, ARequestWithEditsIsMadeWithThemAndTheKeepFilesBesideIt) {
    // The edited song, kept with a ticked keep box and a transposition.
    HistoryEntry edited;
    {
        auto window = QuietWindow(77);
        window->Controls().keepChords[1]->setChecked(true);
        window->Button1Click();
        window->Button1Click();
        ASSERT_TRUE(window->InView());
        Find<QAction>(*window, "TransposeUpAction").trigger();
        ExpectNoErrors();
        ASSERT_TRUE(window->InView() && window->InView()->entry);
        edited = *window->InView()->entry;
    }
    const std::string request = Text(FileBytes(edited.folder / kKeptRequestName));
    ASSERT_NE(request.find("edit transpose 1\n"), std::string::npos) << request;
    ASSERT_TRUE(std::filesystem::exists(edited.folder / "prev-verse.dat"));
    // Copied out of the history, without its song file, and opened in a
    // window whose working folder holds other keep files.
    std::filesystem::create_directories(folder / "copy");
    for (const char* name : {kKeptRequestName, kKeptSeedName, "prev-verse.dat"})
        folder.Write(std::string("copy/") + name, FileBytes(edited.folder / name));
    auto window = QuietWindow(5);
    window->Button1Click();
    window->OpenPath(folder / "copy" / kKeptRequestName);
    ExpectNoErrors();
    EXPECT_EQ(folder.Read("out.mid"), FileBytes(edited.SongFile())) << "byte for byte";
}

TEST_F(WorkbenchTest, ARequestWithoutASeedIsMadeWithANewOneOnlyWhenTheUserAgrees) {
    const HistoryEntry kept = KeptSong(77);
    std::filesystem::create_directories(folder / "alone");
    folder.Write("alone/request", FileBytes(kept.folder / kKeptRequestName));
    auto window = QuietWindow(5);
    window->OpenPath(folder / "alone" / "request");
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.front().contains(QStringLiteral("no seed")));
    EXPECT_FALSE(window->InView()) << "no song without a yes";
    dialogs.yesAnswer = true;
    window->OpenPath(folder / "alone" / "request");
    ExpectNoErrors();
    ASSERT_TRUE(window->InView());
    EXPECT_EQ(window->InView()->seed, 5u) << "the window's next seed, here its first";
}

TEST_F(WorkbenchTest, AVorellaSongFileAloneOpensWithItsLanes) {
    const HistoryEntry kept = KeptSong(3);
    folder.Write("mine.mid", FileBytes(kept.SongFile()));
    auto window = QuietWindow(5);
    window->OpenPath(folder / "mine.mid");
    ExpectNoErrors();
    ASSERT_TRUE(window->InView());
    EXPECT_FALSE(window->InView()->readOnly);
    EXPECT_FALSE(window->InView()->entry);
    const SongSketch& sketch = window->Controls().songView->Sketch();
    EXPECT_EQ(sketch.melody.role, "Melody");
    EXPECT_FALSE(sketch.melody.notes.empty());
    EXPECT_FALSE(sketch.chords.empty()) << "chord names from the chord track";
    EXPECT_EQ(quiet.opened.back(), folder / "mine.mid");
}

TEST_F(WorkbenchTest, AForeignFileIsShownReadOnlyAndPlayed) {
    folder.Write("theirs.mid", ForeignFile(0, 480, {{On(0, 0, 60), Off(480, 0, 60)}}));
    auto window = QuietWindow(5);
    const QString seedBefore = Find<QLineEdit>(*window, "SeedField").text();
    window->OpenPath(folder / "theirs.mid");
    ExpectNoErrors();
    ASSERT_TRUE(window->InView());
    EXPECT_TRUE(window->InView()->readOnly);
    EXPECT_EQ(window->InView()->division, 480);
    EXPECT_EQ(Find<QLineEdit>(*window, "SeedField").text(), seedBefore) << "a foreign file has no seed";
    EXPECT_TRUE(Status(*window).contains(QStringLiteral("read-only")));
    EXPECT_EQ(quiet.opened.back(), folder / "theirs.mid");
    EXPECT_NE(Recent().find("theirs.mid\""), std::string::npos);
}

TEST_F(WorkbenchTest, WhatIsNoSongIsRefusedWithWhatToChoose) {
    folder.Write("broken.mid", Bytes{'M', 'T', 'h', 'd', 0});
    std::filesystem::create_directories(folder / "empty");
    auto window = QuietWindow(5);
    for (const char* name : {"broken.mid", "empty", "missing.mid"}) {
        dialogs.errors.clear();
        window->OpenPath(folder / name);
        ASSERT_EQ(dialogs.errors.size(), 1) << name;
        EXPECT_TRUE(dialogs.errors.front().contains(QStringLiteral("Choose a song folder"))) << name;
    }
    EXPECT_FALSE(window->InView());
}

TEST_F(WorkbenchTest, APinnedSongIsMarkedAndCounted) {
    KeptSong(1);
    auto window = QuietWindow(2);
    emit window->Controls().history->PinRequested(0);
    ExpectNoErrors();
    const HistoryEntry& entry = window->Controls().history->Entries().front();
    EXPECT_TRUE(entry.pinned);
    EXPECT_TRUE(std::filesystem::exists(entry.folder / kKeptPinName));
    const QListWidgetItem& item = *Find<QListWidget>(*window, "SongHistory").item(0);
    EXPECT_TRUE(item.text().startsWith(QStringLiteral("\u2605 ")));
    EXPECT_FALSE(item.data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    EXPECT_TRUE(Find<QLabel>(*window, "HistoryNote").text().startsWith(QStringLiteral("1 song kept, 1 pinned.")));
    emit window->Controls().history->PinRequested(0);
    EXPECT_FALSE(window->Controls().history->Entries().front().pinned);
}

TEST_F(WorkbenchTest, ARenamedSongIsListedByItsTitle) {
    KeptSong(1);
    auto window = QuietWindow(2);
    const std::string name = window->Controls().history->Entries().front().name;
    dialogs.textAnswer = QStringLiteral("  Chorus\nI like ");
    emit window->Controls().history->RenameRequested(0);
    ExpectNoErrors();
    EXPECT_EQ(dialogs.shownText.toStdString(), name);
    EXPECT_EQ(Find<QListWidget>(*window, "SongHistory").item(0)->text(), QStringLiteral("Chorus I like"));
    auto restarted = QuietWindow(3);
    EXPECT_EQ(restarted->Controls().history->Entries().front().title, "Chorus I like");
}

TEST_F(WorkbenchTest, ADeletedSongGoesToTheTrash) {
    KeptSong(1);
    auto window = QuietWindow(2);
    window->HistoryEntryClick(0);
    const HistoryEntry entry = window->Controls().history->Entries().front();
    emit window->Controls().history->DeleteRequested(0);
    ExpectNoErrors();
    EXPECT_TRUE(window->Controls().history->Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(entry.folder));
    EXPECT_TRUE(std::filesystem::exists(data / "Trash" / "files" / entry.name / kKeptSongName));
    EXPECT_TRUE(std::filesystem::exists(data / "Trash" / "info" / (entry.name + ".trashinfo")));
    EXPECT_FALSE(window->InView()) << "the song in view went with it";
    EXPECT_FALSE(window->Controls().songView->HasSong());
    EXPECT_TRUE(Status(*window).contains(QStringLiteral("to the trash")));
}

TEST_F(WorkbenchTest, WithoutATrashASongIsDeletedOnlyWhenTheUserAgrees) {
    KeptSong(1);
    WindowSetup setup = QuietSetup(2);
    setup.trashFolder.clear();
    auto window = ShowWindow(2, std::move(setup));
    const HistoryEntry entry = window->Controls().history->Entries().front();
    emit window->Controls().history->DeleteRequested(0);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.front().contains(QStringLiteral("cannot be moved to the trash")));
    EXPECT_TRUE(std::filesystem::exists(entry.folder)) << "kept without a yes";
    EXPECT_EQ(window->Controls().history->Entries().size(), 1u);
    dialogs.yesAnswer = true;
    emit window->Controls().history->DeleteRequested(0);
    ExpectNoErrors();
    EXPECT_FALSE(std::filesystem::exists(entry.folder));
    EXPECT_TRUE(window->Controls().history->Entries().empty());
}

TEST_F(WorkbenchTest, TheSongAFullHistoryRemovesIsNamedFirst) {
    // A full history of songs kept earlier, the oldest pinned.
    for (int second = 0; second < kHistoryCapacity + 1; ++second) {
        char name[64];
        std::snprintf(name, sizeof name, "2020-01-01 10-%02d-%02d calm", second / 60, second % 60);
        std::filesystem::create_directories(HistoryFolder() / name);
        std::filesystem::path song = HistoryFolder() / name / kKeptSongName;
        WriteBytes(song, Bytes{'M'});
    }
    HistoryEntry oldest{HistoryFolder() / "2020-01-01 10-00-00 calm", "2020-01-01 10-00-00 calm", 0, false, false, {}};
    SetPinned(oldest, true);
    auto window = QuietWindow(2);
    const QString before = Find<QLabel>(*window, "HistoryNote").text();
    EXPECT_TRUE(before.contains(QStringLiteral("201 songs kept, 1 pinned."))) << before.toStdString();
    EXPECT_TRUE(
        before.contains(QStringLiteral("removes the oldest unpinned one, \u201C2020-01-01 10-00-01 calm\u201D")))
        << before.toStdString();
    window->Button1Click();
    ExpectNoErrors();
    EXPECT_TRUE(
        Status(*window).contains(QStringLiteral("the oldest, \u201C2020-01-01 10-00-01 calm\u201D, was removed")))
        << Status(*window).toStdString();
    EXPECT_FALSE(std::filesystem::exists(HistoryFolder() / "2020-01-01 10-00-01 calm"));
    EXPECT_TRUE(std::filesystem::exists(oldest.folder));
}

TEST_F(WorkbenchTest, ASavedSongIsAddedToTheRecentFiles) {
    auto window = QuietWindow(2);
    window->Button1Click();
    dialogs.songAnswer = QString::fromStdString((folder / "kept.mid").string());
    window->Actions().saveAs->trigger();
    ExpectNoErrors();
    EXPECT_NE(Recent().find("kept.mid\""), std::string::npos) << Recent();
}

}  // namespace
}  // namespace vorella::testing
