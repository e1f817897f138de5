// A kept song's edits in its request text, and the keep files it started
// from kept beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "history/RequestText.h"
#include "history/SongHistory.h"
#include "song/Song.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;

const std::vector<SongEdit> kEdits = {AgainEdit(EditPart::Melody, 2, true, 77), TransposeEdit(-3), TempoEdit(96),
                                      BandRoleAgainEdit("Guitar Riff", 5), LastChorusUpEdit(1)};

TEST(EditedRequestText, TheEditsFollowTheRequestInOrderAndReadBack) {
    SongRequest request;
    request.key = 7;
    request.keepMelody[3] = true;
    const std::string text = RequestText(request, kEdits);
    EXPECT_EQ(text, RequestText(request) +
                        "edit again melody section 3 every seed 77\nedit transpose -3\nedit tempo 96\n"
                        "edit band-again guitar-riff seed 5\nedit last-chorus-up 1\n");
    const EditedRequest read = ParseEditedRequestText(text, "request");
    EXPECT_EQ(RequestText(read.request), RequestText(request));
    EXPECT_EQ(read.edits, kEdits);
    // A reader that knows no edits reads the same request.
    EXPECT_EQ(RequestText(ParseRequestText(text, "request")), RequestText(request));
}

TEST(EditedRequestText, WithoutEditsItIsTheRequestsText) {
    const SongRequest request;
    EXPECT_EQ(RequestText(request, {}), RequestText(request));
    EXPECT_TRUE(ParseEditedRequestText(RequestText(request), "request").edits.empty());
}

TEST(EditedRequestText, ADamagedEditNamesTheFileAndLine) {
    const std::string text = RequestText(SongRequest{}) + "edit transpose 3\nedit again chords section 2\n";
    try {
        ParseEditedRequestText(text, "/kept/request");
        FAIL() << "read";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'/kept/request'"), std::string::npos) << message;
        EXPECT_NE(message.find("line 40"), std::string::npos) << message;
        EXPECT_NE(message.find("ends before the seed"), std::string::npos) << message;
    }
}

TEST(EditedRequestText, TheBandsStyleIsALineBeforeTheEdits) {
    const SongRequest request;
    const std::string text = RequestText(request, kEdits, "Bossa Nova");
    EXPECT_TRUE(text.starts_with(RequestText(request) + "band Bossa Nova\nedit again melody")) << text;
    const EditedRequest read = ParseEditedRequestText(text, "request");
    EXPECT_EQ(read.bandStyle, "Bossa Nova");
    EXPECT_EQ(read.edits, kEdits);
    EXPECT_EQ(RequestText(ParseRequestText(text, "request")), RequestText(request));
    EXPECT_TRUE(ParseEditedRequestText(RequestText(request, kEdits), "request").bandStyle.empty());
}

struct BadBandLineCase {
    const char* name;
    std::string line;
};

class BadBandLineTest : public ::testing::TestWithParam<BadBandLineCase> {};

TEST_P(BadBandLineTest, NamesTheFileAndLine) {
    const std::string text = RequestText(SongRequest{}) + GetParam().line + "\n";
    try {
        ParseEditedRequestText(text, "/kept/request");
        FAIL() << "read";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'/kept/request' cannot be read: line 39 names no style"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BadBandLineTest,
                         ::testing::Values(BadBandLineCase{"Empty", "band "}, BadBandLineCase{"Bare", "band"},
                                           BadBandLineCase{"ControlCharacter", "band Ro\x1b[2Jck"},
                                           BadBandLineCase{"TooLong", "band " + std::string(101, 'x')}),
                         testing::CaseName{});

TEST(KeptSongOf, KeepsTheFirstRequestTheEditsAndOnlyTheTickedKeepFiles) {
    Song song;
    song.songFile = {'M', 'T', 'h', 'd'};
    song.report = "report";
    song.madeFrom.key = 2;
    song.madeFrom.keepChords[1] = true;  // verse, held something
    song.madeFrom.keepMelody[3] = true;  // chorus, was missing
    song.request = song.madeFrom;
    song.request.key = 11;
    song.edits = {TransposeEdit(-3)};
    song.startChordKeepFiles[SectionKind::Verse].bytes = {1, 1, 2, 32};
    song.startChordKeepFiles[SectionKind::Chorus].bytes = {9, 9};  // not ticked: not kept
    const KeptSong kept = KeptSongOf(song, 42, std::nullopt);
    EXPECT_EQ(kept.request.key, 2);
    EXPECT_EQ(kept.seed, 42u);
    EXPECT_EQ(kept.edits, song.edits);
    ASSERT_EQ(kept.keepFiles.size(), 1u);
    EXPECT_EQ(kept.keepFiles[0].name, "prev-verse.dat");
    EXPECT_EQ(kept.keepFiles[0].bytes, (Bytes{1, 1, 2, 32}));
    // A style is kept only with a band to go with it.
    EXPECT_TRUE(KeptSongOf(song, 42, std::nullopt, "Blues").bandStyle.empty());
    EXPECT_EQ(KeptSongOf(song, 42, Bytes{'M'}, "Blues").bandStyle, "Blues");
}

TEST(SongHistory, AnEntryKeepsItsEditsAndKeepFiles) {
    const TempFolder folder;
    SongHistory history(folder.Path());
    KeptSong song;
    song.songFile = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    song.report = "report";
    song.request.keepChords[1] = true;
    song.request.keepMelody[5] = true;
    song.edits = kEdits;
    song.bandFile = Bytes{'M', 'T', 'h', 'd'};
    song.bandStyle = "Reggae";
    song.keepFiles = {{"prev-verse.dat", {1, 1, 2, 32}},
                      {"m_prev-outro.dat", {1, 60, 32}},
                      // Never a path out of the entry.
                      {"../escape.dat", {1}}};
    const HistoryEntry entry = history.Add(song);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "escape.dat"));
    EXPECT_FALSE(std::filesystem::exists(entry.folder / "../escape.dat"));
    const KeptSong read = history.Read(entry);
    EXPECT_EQ(read.edits, kEdits);
    EXPECT_EQ(read.bandStyle, "Reggae");
    ASSERT_EQ(read.keepFiles.size(), 2u);
    EXPECT_EQ(read.keepFiles[0].name, "prev-verse.dat");
    EXPECT_EQ(read.keepFiles[0].bytes, (Bytes{1, 1, 2, 32}));
    EXPECT_EQ(read.keepFiles[1].name, "m_prev-outro.dat");
    EXPECT_EQ(read.keepFiles[1].bytes, (Bytes{1, 60, 32}));
}

}  // namespace
}  // namespace vorella
