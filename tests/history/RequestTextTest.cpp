// The text form of a request: every field written and read back, the
// default text byte for byte, and the faults a damaged text is refused for.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/VorellaError.h"
#include "history/RequestText.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

TEST(RequestText, TheDefaultRequestReadsLikeThis) {
    std::string expected =
        "vorella-request 1\n"
        "emotions 90\n"
        "average no\n"
        "key 3\n"
        "minor no\n"
        "harmonic no\n"
        "tempo 120\n"
        "range 2\n";
    // The rows come from DefaultArrangement, so a change to the default arrangement does not break
    // this test, while a change to the row syntax does.
    for (const ArrangementRow& row : DefaultArrangement())
        expected += "row " + std::string(NamesOf(row.kind).word) + " \"" + row.countText + "\"\n";
    // An empty keep list still has its line, with the space after the word. The composer line
    // comes last, which the test on older texts relies on.
    expected +=
        "keep-chords \n"
        "keep-melody \n"
        "activity 35 40 35 35 32 34\n"
        "composer classic\n";
    EXPECT_EQ(RequestText(SongRequest{}), expected);
}

void ExpectSameRequest(const SongRequest& read, const SongRequest& written) {
    EXPECT_EQ(read.emotions, written.emotions);
    EXPECT_EQ(read.averageEmotions, written.averageEmotions);
    EXPECT_EQ(read.key, written.key);
    EXPECT_EQ(read.minor, written.minor);
    EXPECT_EQ(read.harmonic, written.harmonic);
    EXPECT_EQ(read.tempo, written.tempo);
    EXPECT_EQ(read.vocalRange, written.vocalRange);
    for (std::size_t row = 0; row < written.rows.size(); ++row) {
        EXPECT_EQ(read.rows[row].countText, written.rows[row].countText) << "row " << row + 1;
        EXPECT_EQ(read.rows[row].kind, written.rows[row].kind) << "row " << row + 1;
    }
    EXPECT_EQ(read.keepChords, written.keepChords);
    EXPECT_EQ(read.keepMelody, written.keepMelody);
    EXPECT_EQ(read.melodicActivity, written.melodicActivity);
    EXPECT_EQ(read.composer, written.composer);
    EXPECT_EQ(read.moodReading, written.moodReading);
}

TEST(RequestText, EveryFieldComesBackAsItWasWritten) {
    SongRequest request;
    request.emotions = {0, 13, 150};
    request.averageEmotions = true;
    request.key = 11;
    request.minor = true;
    request.harmonic = true;
    request.tempo = 40;
    request.vocalRange = 0;
    request.rows = {};
    request.rows[0] = {" 2.5", SectionKind::PreChorus};
    request.rows[1] = {"", SectionKind::Chorus};
    request.rows[2] = {"say \"4\" \\ or\nso\t", SectionKind::Bridge};
    request.rows[25] = {"abc", SectionKind::None};
    request.keepChords = {true, false, false, false, false, true};
    request.keepMelody = {false, false, false, true, false, false};
    request.melodicActivity = {25, 26, 27, 48, 49, 50};
    request.composer = Composer::Songwriter;
    request.moodReading = 2;
    ExpectSameRequest(ParseRequestText(RequestText(request), "request"), request);
}

TEST(RequestText, AnOlderTextWithoutTheComposerReadsAsClassic) {
    SongRequest songwriter;
    songwriter.composer = Composer::Songwriter;
    std::string text = RequestText(songwriter);
    ASSERT_NE(text.find("composer songwriter 2\n"), std::string::npos);
    EXPECT_EQ(ParseRequestText(text, "request").composer, Composer::Songwriter);
    text.erase(text.find("composer songwriter 2\n"));
    EXPECT_EQ(ParseRequestText(text, "request").composer, Composer::Classic);
    EXPECT_EQ(ParseRequestText(text + "composer SongWriter 2\n", "request").composer, Composer::Songwriter);
}

// The composer's line and the Songwriter's edition it names; Classic's line
// stays as it always was.
struct EditionCase {
    const char* name;
    const char* line;
    Composer composer;
    int edition;
};

class ComposerEditionTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(ComposerEditionTest, ReadsTheEdition) {
    const EditionCase& c = GetParam();
    std::string text = RequestText(SongRequest{});
    text.erase(text.find("composer classic\n"));
    const SongRequest read = ParseRequestText(text + c.line + "\n", "request");
    EXPECT_EQ(read.composer, c.composer);
    if (c.composer == Composer::Songwriter) {
        EXPECT_EQ(read.songwriterEdition, c.edition);
    }
    // Written again, the line comes back as it was read, edition 1 included.
    EXPECT_NE(RequestText(read).find(std::string(c.line) + "\n"), std::string::npos) << RequestText(read);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, ComposerEditionTest,
    ::testing::Values(EditionCase{"Classic", "composer classic", Composer::Classic, 0},
                      EditionCase{"SongwriterNow", "composer songwriter 2", Composer::Songwriter, 2},
                      EditionCase{"SongwriterLater", "composer songwriter 3", Composer::Songwriter, 3}),
    testing::CaseName{});

TEST(RequestText, ASongwriterWithoutAnEditionIsEditionOne) {
    std::string text = RequestText(SongRequest{});
    text.erase(text.find("composer classic\n"));
    EXPECT_EQ(ParseRequestText(text + "composer songwriter\n", "request").songwriterEdition, 1);
    EXPECT_THROW(ParseRequestText(text + "composer songwriter two\n", "request"), VorellaError);
}

TEST(RequestText, MatchTheMoodsReadingIsNamedOnlyWhenItSetTheMood) {
    SongRequest matched;
    matched.moodReading = 2;
    const std::string text = RequestText(matched);
    EXPECT_NE(text.find("composer classic\nmood-reading 2\n"), std::string::npos) << text;
    EXPECT_EQ(ParseRequestText(text, "request").moodReading, 2);

    // A request kept before the line, or not matched, has none and reads as 0.
    const std::string plain = RequestText(SongRequest{});
    EXPECT_EQ(plain.find("mood-reading"), std::string::npos);
    EXPECT_EQ(ParseRequestText(plain, "request").moodReading, 0);
    EXPECT_THROW(ParseRequestText(plain + "mood-reading 0\n", "request"), VorellaError);
    EXPECT_THROW(ParseRequestText(plain + "mood-reading two\n", "request"), VorellaError);
}

struct FlagCase {
    const char* name;
    bool average, minor, harmonic;
    const char* lines;  ///< the three lines as written
};

void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

class RequestFlagTest : public ::testing::TestWithParam<FlagCase> {};

// One flag on at a time: each is written on its own line and read back into
// its own field, none in place of another.
TEST_P(RequestFlagTest, EachFlagHasItsOwnLine) {
    const FlagCase& c = GetParam();
    SongRequest request;
    request.averageEmotions = c.average;
    request.minor = c.minor;
    request.harmonic = c.harmonic;
    const std::string text = RequestText(request);
    // The key line stands between the average and minor lines, so it is part of the expected text.
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(text.find(c.lines), std::string::npos) << text;
    ExpectSameRequest(ParseRequestText(text, "request"), request);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RequestFlagTest,
    ::testing::Values(FlagCase{"Average", true, false, false, "\naverage yes\nkey 3\nminor no\nharmonic no\n"},
                      FlagCase{"Minor", false, true, false, "\naverage no\nkey 3\nminor yes\nharmonic no\n"},
                      FlagCase{"Harmonic", false, false, true, "\naverage no\nkey 3\nminor no\nharmonic yes\n"}),
    testing::CaseName{});

TEST(RequestText, NothingSelectedStaysNothingSelected) {
    SongRequest request;
    // The default selection is {90}, so an empty list has to be written as such; a left-out line
    // would bring 90 back.
    request.emotions.clear();
    EXPECT_TRUE(ParseRequestText(RequestText(request), "request").emotions.empty());
}

TEST(RequestText, LeftOutFieldsKeepTheirDefaultsAndUnknownWordsAreSkipped) {
    // The first line ends in a carriage return and newline, and a comment, a blank line and an
    // unknown word follow; none of them may stop the reading.
    const SongRequest read =
        ParseRequestText("vorella-request 1\r\n# a comment\n\ntempo 99\nrow verse \"3\"\ncolour blue\n", "request");
    EXPECT_EQ(read.tempo, 99);
    EXPECT_EQ(read.key, kDefaultKey);
    EXPECT_EQ(read.emotions, SongRequest{}.emotions);
    EXPECT_EQ(read.rows[0].kind, SectionKind::Verse);
    EXPECT_EQ(read.rows[0].countText, "3");
    // A single row line fills the first row, and the next one is then expected to be empty rather
    // than filled from another source.
    EXPECT_EQ(read.rows[1].kind, SectionKind::None);
    EXPECT_EQ(read.rows[1].countText, "0");
}

struct DamagedCase {
    const char* name;
    std::string text;
    const char* expected;  ///< part of the message
};

class DamagedRequestTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRequestTest, IsRefusedNamingTheLine) {
    try {
        ParseRequestText(GetParam().text, "/kept/request");
        // FAIL returns from the test and throws nothing, so the handler below does not swallow it.
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        // The second argument names the text in messages; the text itself comes from the first
        // argument.
        EXPECT_NE(message.find("'/kept/request'"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

std::string WithLine(const std::string& line) { return "vorella-request 1\n" + line + "\n"; }

std::string TwentySevenRows() {
    std::string text = "vorella-request 1\n";
    for (int row = 0; row < 27; ++row) text += "row verse \"1\"\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedRequestTest,
    ::testing::Values(DamagedCase{"Empty", "", "line 1 is missing"},
                      DamagedCase{"OtherFirstLine", "vorella-request 2\n", "line 1 is not 'vorella-request 1'"},
                      DamagedCase{"TempoTooFast", WithLine("tempo 321"), "line 2 has a tempo '321'"},
                      DamagedCase{"KeyNoNumber", WithLine("key C"), "a key 'C', not a whole number 0 .. 11"},
                      DamagedCase{"EmotionTooBright", WithLine("emotions 90,151"), "an emotion '151'"},
                      DamagedCase{"EmotionBelowZero", WithLine("emotions -1,90"), "an emotion '-1'"},
                      DamagedCase{"UnescapedQuote", WithLine("row verse \"2\"3\""), "not escaped"},
                      DamagedCase{"FlagNeitherYesNorNo", WithLine("minor maybe"), "'maybe' where 'yes' or 'no'"},
                      DamagedCase{"UnknownKind", WithLine("row ballad \"2\""), "'ballad', not a section kind"},
                      DamagedCase{"CountWithoutQuotes", WithLine("row verse 2"), "not in double quotes"},
                      DamagedCase{"UnknownEscape", WithLine("row verse \"\\q\""), "unknown escape"},
                      DamagedCase{"LoneBackslashAtTheEnd", WithLine("row verse \"4\\\""), "lone backslash"},
                      DamagedCase{"FiveActivities", WithLine("activity 30 30 30 30 30"), "not six activities"},
                      DamagedCase{"UnknownComposer", WithLine("composer bach"), "line 2 names 'bach', not a composer"},
                      DamagedCase{"KeepNone", WithLine("keep-chords none"), "'none', not a section kind"},
                      DamagedCase{"TooManyRows", TwentySevenRows(), "line 28 is row 27; a request has at most 26"}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella
