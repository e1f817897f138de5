#include "session/Session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "band/BandFile.h"
#include "band/Style.h"
#include "base/VorellaError.h"
#include "history/RequestText.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

/// The visible files of a folder and their bytes: what a user of the
/// working folder sees (the lock and commit records aside).
std::map<std::string, Bytes> FilesOf(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.' || !entry.is_regular_file()) continue;
        files[name] = ReadBytes(entry.path()).value_or(Bytes{});
    }
    return files;
}

const std::vector<Style>& ShippedStyles() {
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    return styles;
}

/// A session in a working folder of its own, keeping its songs in a
/// history folder beside it, whose seed source counts up from 100.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
        : m_session({work.Path(), {VORELLA_SOURCE_PATTERNS_DIR}, history.Path(), ShippedStyles(), [this] {
                         return m_nextSeed++;
                     }}) {}

    /// The default request's song from seed, with the band in style (empty: none).
    SessionSong Make(std::uint32_t seed, const std::string& style = {}) {
        Song made;
        std::optional<SessionSong> song = m_session.Make({SongRequest{}, {}, style, {}}, seed, made);
        if (!song) throw VorellaError("no song was made");
        return *song;
    }

    testing::TempFolder work;
    testing::TempFolder history;
    std::uint32_t m_nextSeed = 100;
    Session m_session;
};

TEST_F(SessionTest, ARequestGivesItsSongBandWrittenSetAndHistoryEntry) {
    const SessionSong song = Make(7, "blues");

    EXPECT_EQ(song.song->seed, 7u);
    EXPECT_EQ(song.style, "Blues") << "the style is named as its file names it, whatever the case asked";
    ASSERT_TRUE(song.bandFile && song.band);
    EXPECT_EQ(*song.bandFile, song.band->file);
    EXPECT_EQ(work.Read("out.mid"), song.song->songFile);
    EXPECT_EQ(work.Read(kBandFileName), *song.bandFile);
    EXPECT_EQ(song.song->outFile, work.Path() / "out.mid");

    ASSERT_TRUE(song.entry) << song.kept.failure;
    EXPECT_EQ(song.entry->seed, 7u);
    EXPECT_EQ(ReadBytes(song.entry->SongFile()), song.song->songFile);
    EXPECT_EQ(ReadBytes(song.entry->BandFile()), *song.bandFile);
    const Bytes request = ReadBytes(song.entry->folder / kKeptRequestName).value_or(Bytes{});
    const EditedRequest kept = ParseEditedRequestText(std::string(request.begin(), request.end()), "request");
    EXPECT_EQ(kept.bandStyle, "Blues");
    ASSERT_EQ(m_session.History().Entries().size(), 1u);
    EXPECT_EQ(m_session.History().Entries().front(), *song.entry);
}

TEST_F(SessionTest, TheSameSeedMakesTheSameBytesAndTheSeedSourceGivesTheNext) {
    const SessionSong first = Make(m_session.NextSeed(), "Rock");
    const auto files = FilesOf(work.Path());
    const SessionSong again = Make(100, "Rock");
    EXPECT_EQ(first.song->seed, 100u);
    EXPECT_EQ(again.song->songFile, first.song->songFile);
    EXPECT_EQ(FilesOf(work.Path()), files);
    EXPECT_EQ(m_session.NextSeed(), 101u);
}

TEST_F(SessionTest, NoEmotionWritesNothingAndLeavesTheErrorTexts) {
    SongRequest request;
    request.emotions.clear();
    Song made;
    EXPECT_FALSE(m_session.Make({request, {}, "Rock", {}}, 1, made));
    EXPECT_EQ(made.report, kNoEmotionReport);
    EXPECT_TRUE(FilesOf(work.Path()).empty());
    EXPECT_TRUE(m_session.History().Entries().empty());
}

TEST_F(SessionTest, AnUnknownStyleIsRefusedBeforeAnyFile) {
    Song made;
    EXPECT_THROW(m_session.Make({SongRequest{}, {}, "Polka", {}}, 1, made), VorellaError);
    EXPECT_TRUE(FilesOf(work.Path()).empty());
}

TEST_F(SessionTest, AnEditIsWrittenAndKeptAndItsUndoPutsTheFolderBackByteForByte) {
    const SessionSong before = Make(3, "Rock");
    const auto beforeFiles = FilesOf(work.Path());

    const SessionSong after = m_session.Edit(before, TransposeEdit(2));
    EXPECT_NE(work.Read("out.mid"), before.song->songFile);
    EXPECT_EQ(work.Read("out.mid"), after.song->songFile);
    EXPECT_EQ(work.Read(kBandFileName), *after.bandFile);
    EXPECT_EQ(after.style, "Rock");
    ASSERT_TRUE(after.entry);
    EXPECT_NE(after.entry->folder, before.entry->folder);
    EXPECT_EQ(after.song->edits, std::vector<SongEdit>{TransposeEdit(2)});
    const auto afterFiles = FilesOf(work.Path());

    EXPECT_EQ(m_session.Restore(before), work.Path() / "out.mid");
    EXPECT_EQ(FilesOf(work.Path()), beforeFiles) << "undo";
    m_session.Restore(after);
    EXPECT_EQ(FilesOf(work.Path()), afterFiles) << "redo";
}

TEST_F(SessionTest, ABandEditOfASongWithoutBandIsRefusedAndWritesNothing) {
    const SessionSong plain = Make(4);
    const auto files = FilesOf(work.Path());
    for (const SongEdit& edit : {LastChorusUpEdit(1), BandRoleAgainEdit("Bass", 5)})
        EXPECT_THROW(m_session.Edit(plain, edit), VorellaError) << EditLine(edit);
    EXPECT_EQ(FilesOf(work.Path()), files);
}

TEST_F(SessionTest, EditsThatDrawAPartAgainTakeTheirSeedFromTheSource) {
    EXPECT_EQ(m_session.WithNewSeed(AgainEdit(EditPart::Melody, 1, false, 0)).seed, 100u);
    EXPECT_EQ(m_session.WithNewSeed(BandRoleAgainEdit("Bass", 0)).seed, 101u);
    EXPECT_EQ(m_session.WithNewSeed(TransposeEdit(3)), TransposeEdit(3));
    EXPECT_EQ(m_session.NextSeed(), 102u) << "a transposition draws no seed";
}

TEST_F(SessionTest, MakeAgainOfAnEditedSongsRecipeGivesItsBytes) {
    const SessionSong edited = m_session.Edit(Make(9, "Jazz"), AgainEdit(EditPart::Chords, 1, false, 55));
    const auto files = FilesOf(work.Path());
    std::filesystem::remove(work / "out.mid");

    const SessionSong again = m_session.MakeAgain(RecipeOf(*edited.song), "Jazz");
    EXPECT_EQ(again.song->songFile, edited.song->songFile);
    EXPECT_EQ(FilesOf(work.Path()), files);
    EXPECT_EQ(m_session.Remake(RecipeOf(*edited.song)).songFile, edited.song->songFile);
}

TEST(SessionHistoryFailure, ASongIsWrittenWhenTheHistoryCannotKeepIt) {
    testing::TempFolder work;
    testing::TempFolder other;
    other.Write("songs", {'x'});  // a file where the history folder should be
    Session session({work.Path(), {VORELLA_SOURCE_PATTERNS_DIR}, other / "songs", {}, {}});
    Song made;
    const std::optional<SessionSong> song = session.Make({SongRequest{}, {}, {}, {}}, 1, made);
    ASSERT_TRUE(song);
    EXPECT_EQ(work.Read("out.mid"), song->song->songFile);
    EXPECT_FALSE(song->entry);
    EXPECT_FALSE(song->kept.failure.empty());
}

TEST(SessionWithoutHistory, KeepsNothingAndSaysNoFailure) {
    testing::TempFolder work;
    Session session({work.Path(), {VORELLA_SOURCE_PATTERNS_DIR}, {}, {}, {}});
    Song made;
    const std::optional<SessionSong> song = session.Make({SongRequest{}, {}, {}, {}}, 1, made);
    ASSERT_TRUE(song);
    EXPECT_FALSE(song->entry);
    EXPECT_TRUE(song->kept.failure.empty());
    EXPECT_FALSE(session.History().Keeps());
}

}  // namespace
}  // namespace vorella
