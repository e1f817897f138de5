#include "session/SessionHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "song/CreateSong.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

/// A song of the default request made in memory from seed.
Song MadeSong(std::uint32_t seed) {
    DrumPatternLibrary patterns({VORELLA_SOURCE_PATTERNS_DIR}, {});
    MersenneSource random(seed);
    SongState state;
    Song song;
    MakeSong(SongRequest{}, state, random, patterns, song, [](Song&) {});
    song.seed = seed;
    return song;
}

TEST(SessionHistory, KeepsNewestFirstAndTheFolderListsTheSameAgain) {
    testing::TempFolder folder;
    SessionHistory history(folder.Path());
    const KeepOutcome first = history.Keep(MadeSong(1), 1);
    const KeepOutcome second = history.Keep(MadeSong(2), 2);
    ASSERT_TRUE(first.entry && second.entry);
    ASSERT_EQ(history.Entries().size(), 2u);
    EXPECT_EQ(history.Entries().front(), *second.entry);

    SessionHistory reread(folder.Path());
    reread.Refresh();
    EXPECT_EQ(reread.Entries(), history.Entries());
    EXPECT_EQ(reread.Read(*first.entry).seed, 1u);
}

TEST(SessionHistory, PinRenameAndDeleteChangeTheListingAsTheFolder) {
    testing::TempFolder folder;
    SessionHistory history(folder.Path());
    const HistoryEntry entry = *history.Keep(MadeSong(3), 3).entry;

    history.SetPinned(entry, true);
    history.Rename(entry, "Night Drive");
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_TRUE(history.Entries().front().pinned);
    EXPECT_EQ(history.Entries().front().Shown(), "Night Drive");
    SessionHistory reread(folder.Path());
    reread.Refresh();
    EXPECT_EQ(reread.Entries(), history.Entries());

    history.DeleteForGood(entry);
    EXPECT_TRUE(history.Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(entry.folder));
}

TEST(SessionHistory, WithoutAFolderNothingIsKeptAndReadingSaysSo) {
    SessionHistory history({});
    EXPECT_FALSE(history.Keeps());
    const KeepOutcome outcome = history.Keep(MadeSong(4), 4);
    EXPECT_FALSE(outcome.entry);
    EXPECT_TRUE(outcome.failure.empty());
    EXPECT_EQ(history.Capacity(), 0);
    EXPECT_THROW(history.Read(HistoryEntry{}), VorellaError);
}

}  // namespace
}  // namespace vorella
