// The lead sheet of a made song: its title, and the file written whole or
// not at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "export/LeadSheet.h"
#include "plan/Emotions.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"
#include "support/UnwritableFolder.h"

namespace vorella {
namespace {

struct TitleCase {
    const char* name;
    std::vector<const char*> moods;
    const char* title;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, FromTheMoods) {
    SongRequest request;
    request.emotions.clear();
    for (const char* mood : GetParam().moods) request.emotions.push_back(EmotionFromWord(mood).value());
    EXPECT_EQ(LeadSheetTitle(request), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Moods, TitleTest,
                         ::testing::Values(TitleCase{"none", {}, "Untitled"},
                                           TitleCase{"one", {"Indifferent"}, "Indifferent"},
                                           TitleCase{"lower_case_word", {"calm"}, "Calm"},
                                           TitleCase{"two", {"calm", "joy"}, "Calm, Joy"},
                                           TitleCase{"five",
                                                     {"suicidal", "calm", "joy", "cheerful", "euphoria"},
                                                     "Suicidal, Calm, Joy and 2 more"}),
                         testing::CaseName{});

Song MadeSong(SongRequest request, std::uint32_t seed) {
    SongState state;
    Song song;
    MersenneSource random(seed);
    testing::TempFolder work;
    SongFolders folders;
    folders.work = work.Path();
    folders.patterns.push_back(VORELLA_SOURCE_PATTERNS_DIR);
    CreateSong(request, state, random, folders, song, SongObserver{});
    return song;
}

Song MadeSong() {
    SongRequest request;
    request.rows = {};
    request.rows[0] = {"2", SectionKind::Verse};
    return MadeSong(request, 7);
}

struct KeptCase {
    const char* name;
    int key;
    bool minor;
    bool harmonic;
    int vocalRange;
    Composer composer;
};

class KeptSongSheetTest : public ::testing::TestWithParam<KeptCase> {};

// The song file holds notes only: read back, they give the sheet the song in
// memory gives, chord names and sections included.
TEST_P(KeptSongSheetTest, TheSongFileGivesTheSheetOfTheSongInMemory) {
    SongRequest request;
    request.key = GetParam().key;
    request.minor = GetParam().minor;
    request.harmonic = GetParam().harmonic;
    request.vocalRange = GetParam().vocalRange;
    request.composer = GetParam().composer;
    request.emotions = {20, 130};
    const Song song = MadeSong(request, 44);
    ASSERT_TRUE(song.complete);
    EXPECT_EQ(LeadSheetXmlOfSongFile(request, song.songFile), LeadSheetXml(song, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Requests, KeptSongSheetTest,
                         ::testing::Values(KeptCase{"C_major_tenor", 3, false, false, 2, Composer::Classic},
                                           KeptCase{"Ab_harmonic_bass", 11, true, true, 3, Composer::Classic},
                                           KeptCase{"Bb_minor_soprano", 1, true, false, 0, Composer::Songwriter},
                                           KeptCase{"E_major_alto_songwriter", 7, false, false, 1,
                                                    Composer::Songwriter}),
                         testing::CaseName{});

TEST(KeptSongSheet, AFileThatIsNoSongIsRefusedWithAReason) {
    const Bytes notASong = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    EXPECT_THROW(LeadSheetXmlOfSongFile(SongRequest{}, notASong), VorellaError);
}

TEST(WriteLeadSheet, TheFileHoldsTheSheet) {
    const Song song = MadeSong();
    ASSERT_TRUE(song.complete);
    testing::TempFolder folder;
    WriteLeadSheet(folder / "song.musicxml", LeadSheetXml(song, nullptr));
    const Bytes written = folder.Read("song.musicxml");
    EXPECT_EQ(std::string(written.begin(), written.end()), LeadSheetXml(song, nullptr));
}

TEST(WriteLeadSheet, AFolderThatCannotBeWrittenIsNamedAndLeavesNothing) {
    const Song song = MadeSong();
    testing::TempFolder temp;
    const std::filesystem::path target = testing::UnwritableFolder(temp) / "song.musicxml";
    try {
        WriteLeadSheet(target, LeadSheetXml(song, nullptr));
        FAIL() << "the lead sheet was written into " << target;
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("lead sheet"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace vorella
