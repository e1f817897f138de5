#include "song/DrumPatternSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "midi/DrumUnit.h"
#include "support/CaseName.h"
#include "support/MidiBytes.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

namespace fs = std::filesystem;

/// A drum unit of one hit of the given note lasting the whole block.
Bytes OneHitUnit(std::uint8_t note) { return {note, 0x64, 0xBC, 0x00, note, 0x00, 0x00}; }

/// A small format 0 pattern file: header chunk, a track with a name and a
/// tempo, then 00 99, the unit and FF 2F 00 (the unit ends with the delta 00).
Bytes PatternFile(const Bytes& unit) {
    Bytes track{0x00, 0xFF, 0x03, 0x04, 'T',  'e',  's',  't',  // track name
                0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // tempo 120
                0x00, 0x99};
    // The unit has to end in 00: that byte is both its own last delta and the delta of the
    // end-of-track event, so only FF 2F 00 is added behind it. Together they form the marker 00 FF
    // 2F 00.
    track.insert(track.end(), unit.begin(), unit.end());
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return testing::Format0File(track);
}

/// What a test puts into a pattern folder under a pattern's name.
enum class Content {
    Good,            // a valid pattern file (its unit tells the files apart)
    Exactly3000,     // a valid pattern padded behind its end to exactly 3000 bytes
    TooLong,         // a valid pattern padded behind its end to 3001 bytes
    NoStatus,        // no byte 0x99 at all
    NoEndMarker,     // 0x99 but no 00 FF 2F 00 behind it
    MarkerInFront,   // 00 FF 2F 00 only in front of the first 0x99
    ForeignEvent,    // a program change (C9 ..) between the drum notes
    Folder,          // a folder of that name, not a file
    RepeatedStatus,  // the first drum event repeats the status byte: 99 99
    OneTick,         // well-formed drum notes, but 1 tick long instead of a block
    HalfBlock,       // well-formed drum notes, 3840 ticks
};

// Starts from a valid file and damages one property per case, so that a skipped file can be blamed
// on that property alone. The note reaches the bytes only where the case still contains a drum
// unit built from it; NoStatus and MarkerInFront ignore it.
Bytes FileBytes(Content content, std::uint8_t note) {
    Bytes bytes = PatternFile(OneHitUnit(note));
    switch (content) {
        case Content::Good: break;
        // The zeros go behind the end of track, so the unit stays the same and only the file size
        // is put to the test. 3000 bytes is the largest size still accepted, and the next case is
        // one byte over.
        case Content::Exactly3000: bytes.resize(3000, 0x00); break;
        case Content::TooLong: bytes.resize(3001, 0x00); break;
        case Content::NoStatus: bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0x24, 0x64, 0x00, 0xFF, 0x2F, 0x00}; break;
        // Cuts FF 2F 00 off again. The 00 that ends the unit stays, so the drum data itself is
        // complete and just the marker is gone.
        case Content::NoEndMarker: bytes.resize(bytes.size() - 3); break;
        case Content::MarkerInFront: bytes = {0x00, 0xFF, 0x2F, 0x00, 0x00, 0x99, 0x24, 0x64, 0x00}; break;
        case Content::ForeignEvent:
            // The deltas still add up to a whole block: 0 after the first hit, BC 00 = 60 * 128 =
            // 7680 after the program change, then 0. The length check alone would let this file
            // through, so it must be the foreign event that rejects it.
            bytes = PatternFile({note, 0x64, 0x00, 0xC9, 0x05, 0xBC, 0x00, note, 0x00, 0x00});
            break;
        case Content::Folder: break;
        // PatternFile already writes 00 99 in front of the unit, so the unit's own leading 99
        // makes the pair 99 99, a status where a key number belongs.
        case Content::RepeatedStatus: bytes = PatternFile({0x99, note, 0x64, 0xBC, 0x00, note, 0x00, 0x00}); break;
        case Content::OneTick: bytes = PatternFile({note, 0x64, 0x01, note, 0x00, 0x00}); break;
        // 9E 00 is a two-byte delta: 0x1E = 30, and 30 * 128 + 0 = 3840 ticks, half of the 7680 a
        // block needs.
        case Content::HalfBlock: bytes = PatternFile({note, 0x64, 0x9E, 0x00, note, 0x00, 0x00}); break;
    }
    return bytes;
}

/// A working folder and a shipped pattern folder, searched in that order.
class DrumSearchTest : public ::testing::Test {
protected:
    // Both folders exist but are empty when a test body starts, so a test that places nothing
    // exercises a search that finds no file rather than missing folders.
    DrumSearchTest() {
        fs::create_directories(Work());
        fs::create_directories(Shipped());
    }
    fs::path Work() const { return m_root / "work"; }
    fs::path Shipped() const { return m_root / "shipped"; }
    std::vector<fs::path> Folders() const { return {Work(), Shipped()}; }

    /// Appends the pattern of one block to m_drums, searching folders anew.
    fs::path Append(int kind, int emotion) { return Append(kind, emotion, Folders()); }
    // The library lives for this one call, so files placed between two calls are seen by the
    // second. Tests about what a library remembers must build their own instead. The path is
    // returned by value and so outlives the library.
    fs::path Append(int kind, int emotion, const std::vector<fs::path>& folders) {
        DrumPatternLibrary library(folders);
        return AppendDrumPattern(kind, emotion, library, m_drums)->file;
    }

    /// Puts a pattern into folder; the note of its unit is returned so that
    /// the test can tell which file was used.
    std::uint8_t Put(const fs::path& folder, const std::string& name, Content content = Content::Good) {
        // Counts up with each file placed: the first gets note 35, the second 36, and so on. Two
        // files in one test therefore have different units, even when they share a name across the
        // two folders.
        const auto note = static_cast<std::uint8_t>(35 + m_placed++);
        if (content == Content::Folder) {
            // A directory takes the pattern's name, so the entry exists without being a readable
            // file. The note is still used up, which keeps the returned notes in step with the
            // list of placed files.
            fs::create_directories(folder / name);
        } else {
            WriteBytes(folder / name, FileBytes(content, note));
        }
        return note;
    }

    testing::TempFolder m_root;
    Bytes m_drums;  ///< the drum.dat stream the blocks append to
    int m_placed = 0;
};

// ---------------------------------------------------------------------------
// The names a search tries

struct NamesCase {
    int kind;
    int emotion;
    // For an emotion within 0 .. 150 this is the distance to 75 plus one, as both ends are tried:
    // 80 gives 80, 79, 78, 77, 76, 75, which is 6 names.
    std::size_t count;
    std::string first;
    std::string last;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter in its output, in place of a dump of the raw bytes.
void PrintTo(const NamesCase& c, std::ostream* out) { *out << "kind " << c.kind << ", emotion " << c.emotion; }

class SearchNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(SearchNamesTest, StepTowardSeventyFive) {
    const NamesCase& c = GetParam();
    const std::vector<std::string> names = DrumPatternSearchNames(c.kind, c.emotion);
    ASSERT_EQ(names.size(), c.count);
    // An emotion outside 0 .. 150 yields an empty list, and calling front() or back() on an empty
    // vector would be undefined behaviour.
    if (c.count == 0) return;
    EXPECT_EQ(names.front(), c.first);
    EXPECT_EQ(names.back(), c.last);
    // Every step moves by one and the kind never changes.
    const int step = c.emotion < 75 ? 1 : -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], DrumPatternFileName(c.kind, c.emotion + step * static_cast<int>(i)));
}

// Covers both directions, both ends of the range and the direct neighbours of 75. At 75 itself the
// list has one name, so the step direction plays no part. The values -1 and 151 lie just outside
// the range and give no names.
INSTANTIATE_TEST_SUITE_P(Drums, SearchNamesTest,
                         ::testing::Values(NamesCase{1, 80, 6, "drum1-80.mid", "drum1-75.mid"},
                                           NamesCase{2, 10, 66, "drum2-10.mid", "drum2-75.mid"},
                                           NamesCase{3, 75, 1, "drum3-75.mid", "drum3-75.mid"},
                                           NamesCase{0, 0, 76, "drum0-0.mid", "drum0-75.mid"},
                                           NamesCase{5, 150, 76, "drum5-150.mid", "drum5-75.mid"},
                                           NamesCase{4, 74, 2, "drum4-74.mid", "drum4-75.mid"},
                                           NamesCase{4, 76, 2, "drum4-76.mid", "drum4-75.mid"},
                                           NamesCase{4, -1, 0, "", ""}, NamesCase{4, 151, 0, "", ""}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so a minus sign has to be spelled out: emotion -1 of kind 4
                             // becomes Kind4EmotionMinus1.
                             const int emotion = info.param.emotion;
                             return "Kind" + std::to_string(info.param.kind) + "Emotion" +
                                    (emotion < 0 ? "Minus" : "") + std::to_string(emotion < 0 ? -emotion : emotion);
                         });

// ---------------------------------------------------------------------------
// Which file a search uses

struct Placed {
    bool inWork;  // else in the shipped folder
    std::string name;
    // Rows that leave this out place a valid file, so in the tables below a third value marks a
    // file that is broken or not a file.
    Content content = Content::Good;
};

struct FoundCase {
    std::string name;
    int kind;
    int emotion;
    std::vector<Placed> files;
    std::size_t usedIndex;  // into files
    // Counts names, not files looked at, and includes the one that was used. From 80 to
    // drum1-78.mid it is 3 (80, 79, 78). A broken working file followed by a shipped file of the
    // same name still counts as 1.
    std::size_t namesTried;
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class DrumFoundTest : public DrumSearchTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(DrumFoundTest, UsesTheFirstUsableFileOnTheWayToSeventyFive) {
    const FoundCase& c = GetParam();
    std::vector<std::uint8_t> notes;
    // Keeps notes parallel to c.files, so usedIndex picks both the expected path and the note
    // expected in the appended unit.
    for (const Placed& file : c.files) notes.push_back(Put(file.inWork ? Work() : Shipped(), file.name, file.content));
    const Placed& used = c.files[c.usedIndex];
    const fs::path expected = (used.inWork ? Work() : Shipped()) / used.name;

    const fs::path result = Append(c.kind, c.emotion);

    EXPECT_EQ(result, expected);
    // The stream was empty before, so equality shows that exactly one unit arrived and that it
    // came from the expected file: its note appears in no other file of this case.
    EXPECT_EQ(m_drums, OneHitUnit(notes[c.usedIndex]));
    // Runs the search a second time without a library, to see the names it went through. The last
    // one must be the used name, since the search has to stop at the first usable file.
    const DrumPatternSearch search = FindDrumPattern(c.kind, c.emotion, Folders());
    EXPECT_EQ(search.namesTried.size(), c.namesTried);
    EXPECT_EQ(search.namesTried.back(), used.name);
    // An ASSERT, because the next line dereferences the pattern and must not run when the search
    // came back without one.
    ASSERT_NE(search.pattern, nullptr);
    EXPECT_EQ(search.pattern->file, expected);
}

// Most skip cases put a broken file at the starting emotion and a good one farther on, so
// namesTried shows how far the search had to go. FolderOfThatNameIsSkipped starts at 60 and ends
// at 75, which makes 16 names.
INSTANTIATE_TEST_SUITE_P(
    Drums, DrumFoundTest,
    ::testing::Values(
        FoundCase{"NearestBelowEighty", 1, 80, {{false, "drum1-78.mid"}, {false, "drum1-75.mid"}}, 0, 3},
        FoundCase{"OnlySeventyFiveFromTen", 2, 10, {{false, "drum2-75.mid"}}, 0, 66},
        FoundCase{"SeventyFiveDirect", 3, 75, {{false, "drum3-75.mid"}, {false, "drum3-76.mid"}}, 0, 1},
        FoundCase{"WorkingFolderOverridesShipped", 0, 90, {{false, "drum0-90.mid"}, {true, "drum0-90.mid"}}, 1, 1},
        // Names come first, folders second: a nearer shipped file beats a farther working one.
        FoundCase{"NearerShippedNameBeatsFartherWorkingName",
                  4,
                  100,
                  {{true, "drum4-75.mid"}, {false, "drum4-100.mid"}},
                  1,
                  1},
        FoundCase{"BrokenWorkingFileFallsBackToShippedOfSameName",
                  1,
                  80,
                  {{true, "drum1-80.mid", Content::NoEndMarker}, {false, "drum1-80.mid"}},
                  1,
                  1},
        FoundCase{"ExactlyThreeThousandBytesIsUsed",
                  3,
                  100,
                  {{false, "drum3-100.mid", Content::Exactly3000}, {false, "drum3-99.mid"}},
                  0,
                  1},
        FoundCase{"LongerThanThreeThousandBytesIsSkipped",
                  3,
                  100,
                  {{false, "drum3-100.mid", Content::TooLong}, {false, "drum3-99.mid"}},
                  1,
                  2},
        FoundCase{"NoDrumStatusIsSkipped",
                  0,
                  20,
                  {{true, "drum0-20.mid", Content::NoStatus}, {false, "drum0-21.mid"}},
                  1,
                  2},
        FoundCase{"NoEndMarkerIsSkipped",
                  5,
                  140,
                  {{false, "drum5-140.mid", Content::NoEndMarker}, {false, "drum5-75.mid"}},
                  1,
                  66},
        FoundCase{"EndMarkerOnlyInFrontIsSkipped",
                  5,
                  76,
                  {{false, "drum5-76.mid", Content::MarkerInFront}, {false, "drum5-75.mid"}},
                  1,
                  2},
        FoundCase{"ForeignEventIsSkipped",
                  2,
                  60,
                  {{false, "drum2-60.mid", Content::ForeignEvent}, {false, "drum2-61.mid"}},
                  1,
                  2},
        FoundCase{"RepeatedStatusIsSkipped",
                  2,
                  60,
                  {{true, "drum2-60.mid", Content::RepeatedStatus}, {false, "drum2-60.mid"}},
                  1,
                  1},
        FoundCase{"OneTickIsSkipped",
                  2,
                  60,
                  {{false, "drum2-60.mid", Content::OneTick}, {false, "drum2-61.mid"}},
                  1,
                  2},
        FoundCase{"HalfABlockIsSkipped",
                  2,
                  60,
                  {{false, "drum2-60.mid", Content::HalfBlock}, {false, "drum2-61.mid"}},
                  1,
                  2},
        FoundCase{"FolderOfThatNameIsSkipped",
                  2,
                  60,
                  {{true, "drum2-60.mid", Content::Folder}, {false, "drum2-75.mid"}},
                  1,
                  16}),
    testing::CaseName{});

// ---------------------------------------------------------------------------
// What reaches drum.dat

TEST_F(DrumSearchTest, OnlyTheBytesBehindTheFirstDrumStatusReachDrumDat) {
    // Header chunk, track chunk header, 00 FF 03 04 and a 4-byte name, then two
    // half-note drum hits, 7680 ticks in all.
    const Bytes file{'M',  'T',  'h',  'd',  0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x03,
                     0xC0, 'M',  'T',  'r',  'k',  0x00, 0x00, 0x00, 0x1B, 0x00, 0xFF, 0x03, 0x04,
                     'K',  'i',  't',  '1',  0x00, 0x99, 0x24, 0x64, 0x9E, 0x00, 0x24, 0x00, 0x00,
                     0x26, 0x64, 0x9E, 0x00, 0x26, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    WriteBytes(Shipped() / "drum1-75.mid", file);

    Append(1, 75);

    // Everything up to and including 99 is gone, and so is FF 2F 00. The last 00 stays: it is the
    // delta in front of the end of track and also closes the unit. The two 9E 00 deltas of 3840
    // add up to the 7680 ticks of a block.
    const Bytes expected{0x24, 0x64, 0x9E, 0x00, 0x24, 0x00, 0x00, 0x26, 0x64, 0x9E, 0x00, 0x26, 0x00, 0x00};
    EXPECT_EQ(m_drums, expected);
    EXPECT_EQ(DrumUnitTicks(expected), 7680);
}

TEST_F(DrumSearchTest, TwoBlocksOfOnePatternAppendTheUnitTwiceBehindEarlierBlocks) {
    const std::uint8_t note = Put(Shipped(), "drum3-75.mid");
    const Bytes earlier = OneHitUnit(0x2A);
    m_drums = earlier;

    Append(3, 75);
    // No file exists for 80 to 76, so the search walks down to drum3-75.mid and both calls use the
    // same pattern from different starting emotions.
    Append(3, 80);

    Bytes expected = earlier;
    for (int block = 0; block < 2; ++block) {
        const Bytes unit = OneHitUnit(note);
        expected.insert(expected.end(), unit.begin(), unit.end());
    }
    EXPECT_EQ(m_drums, expected);
    // Three units of one block each: the earlier one and the two appended. Units can be joined
    // directly because each ends with its delta and the next begins with a key number.
    EXPECT_EQ(DrumUnitTicks(expected), 3 * 7680);
}

TEST_F(DrumSearchTest, FoldersThatAreMissingOrFilesAreSkipped) {
    const std::uint8_t note = Put(Shipped(), "drum2-75.mid");
    // A plain file stands where a folder is expected. Listing it or the missing path must not
    // throw, and the search has to go on to the third entry.
    WriteBytes(Work() / "not-a-folder", Bytes{0x00});
    const std::vector<fs::path> folders{Work() / "missing", Work() / "not-a-folder", Shipped()};
    EXPECT_EQ(Append(2, 80, folders), Shipped() / "drum2-75.mid");
    EXPECT_EQ(m_drums, OneHitUnit(note));
}

TEST_F(DrumSearchTest, TheDrumStatusMayBeRepeated) {
    // The 99 here follows a delta, where a status byte is allowed, unlike the doubled 99 99 that
    // gets a file skipped. The unit ends in the two-byte delta 9E 00, so the 00 of the end marker
    // is the low byte of that delta and must stay in the unit.
    const Bytes unit{0x24, 0x64, 0x9E, 0x00, 0x99, 0x24, 0x00, 0x9E, 0x00};
    WriteBytes(Shipped() / "drum0-75.mid", PatternFile(unit));
    Append(0, 75);
    EXPECT_EQ(m_drums, unit);
}

TEST_F(DrumSearchTest, ALibraryReadsEachPatternOnceAndANewLibrarySeesNewFiles) {
    const std::uint8_t first = Put(Shipped(), "drum1-75.mid");
    DrumPatternLibrary library(Folders());
    // Makes the library look for 80 down to 75 while only drum1-75.mid exists. What it finds, and
    // what it does not find, is what the later calls on this library must repeat.
    const auto used = AppendDrumPattern(1, 80, library, m_drums);
    // The run's library keeps what it read: a file removed or added now does not
    // change the blocks still to come, and blocks share the pattern they use.
    fs::remove(Shipped() / "drum1-75.mid");
    // A fresh search for 80 would now take this file at once, as it has the first name tried and
    // lies in the first folder. The old library must go on without it.
    Put(Work(), "drum1-80.mid");
    // Compares the returned handles rather than the bytes, so it also shows that both blocks share
    // one pattern object.
    EXPECT_EQ(AppendDrumPattern(1, 80, library, m_drums), used);
    // Starts from another emotion and still ends at drum1-75.mid, which is no longer on disk, so
    // the unit can only come from what the library holds.
    EXPECT_EQ(AppendDrumPattern(1, 76, library, m_drums)->unit, OneHitUnit(first));
    Bytes threeBlocks;
    for (int block = 0; block < 3; ++block) {
        const Bytes unit = OneHitUnit(first);
        threeBlocks.insert(threeBlocks.end(), unit.begin(), unit.end());
    }
    EXPECT_EQ(m_drums, threeBlocks);

    // The next song's library lists the folders again.
    DrumPatternLibrary next(Folders());
    EXPECT_EQ(next.PatternFor(1, 80)->file, Work() / "drum1-80.mid");
}

// ---------------------------------------------------------------------------
// Searches that find nothing

struct FailureCase {
    std::string name;
    int kind;
    int emotion;
    std::vector<Placed> files;
    // Pieces of text that must each occur somewhere in the message. The entry kSearched stands for
    // the two folder paths, which a static table cannot know because they are created per test.
    std::vector<std::string> inMessage;
};

class DrumFailureTest : public DrumSearchTest, public ::testing::WithParamInterface<FailureCase> {};

/// In an expected message: both folder paths, quoted (they exist only inside the test).
const std::string kSearched = "<the folders searched>";

TEST_P(DrumFailureTest, ThrowsANamedErrorAndLeavesDrumDatAlone) {
    const FailureCase& c = GetParam();
    for (const Placed& file : c.files) Put(file.inWork ? Work() : Shipped(), file.name, file.content);
    const Bytes before = OneHitUnit(0x2A);
    // Earlier content in the stream lets the final comparison catch both a partial append and a
    // stream that was cleared on failure.
    m_drums = before;

    try {
        Append(c.kind, c.emotion);
        FAIL() << "no error for kind " << c.kind << ", emotion " << c.emotion;
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        std::vector<std::string> wanted = c.inMessage;
        // These two are demanded in each case, including the ones where the kind or the emotion is
        // out of range.
        wanted.push_back("section kind " + std::to_string(c.kind));
        wanted.push_back("emotion " + std::to_string(c.emotion));
        for (const std::string& text : wanted) {
            if (text == kSearched) {
                for (const fs::path& folder : Folders())
                    EXPECT_NE(message.find("'" + folder.string() + "'"), std::string::npos) << message;
                // Besides each folder being quoted, the pair has to appear in search order,
                // working folder first, joined by the word and.
                const std::string both = "'" + Work().string() + "' and '" + Shipped().string() + "'";
                EXPECT_NE(message.find(both), std::string::npos) << message;
                // The placeholder itself is not part of the message, so it must not reach the
                // plain text search below.
                continue;
            }
            EXPECT_NE(message.find(text), std::string::npos) << "'" << text << "' not in: " << message;
        }
    }
    EXPECT_EQ(m_drums, before);
}

// The out-of-range rows place a file at 75, even drum6-75.mid for kind 6, so the error has to come
// from the range check and not from a missing file. Fragments such as drum3-77.mid' (no drum event
// 0x99) include the quote that closes the path, which ties each reason to its own file. In
// EveryReasonIsNamed both files called drum3-76.mid must be listed, each with its own reason.
INSTANTIATE_TEST_SUITE_P(
    Drums, DrumFailureTest,
    ::testing::Values(
        FailureCase{"NothingAtAll", 1, 80, {}, {"drum1-80.mid", "drum1-75.mid", kSearched, "Reinstall"}},
        FailureCase{"OnlyOtherKinds",
                    2,
                    75,
                    {{false, "drum1-75.mid"}, {false, "drum3-75.mid"}},
                    {"drum2-75.mid", kSearched}},
        FailureCase{"SeventyFiveWithoutDrumStatus",
                    1,
                    80,
                    {{false, "drum1-75.mid", Content::NoStatus}},
                    {"drum1-75.mid", kSearched, "Skipped as broken"}},
        FailureCase{"SeventyFiveWithoutEndMarker",
                    0,
                    10,
                    {{true, "drum0-75.mid", Content::NoEndMarker}},
                    {"drum0-10.mid", "drum0-75.mid", kSearched, "Skipped as broken"}},
        FailureCase{"OnlyPatternTooLong",
                    4,
                    75,
                    {{false, "drum4-75.mid", Content::TooLong}},
                    {"drum4-75.mid' (longer than 3000 bytes)"}},
        FailureCase{"EveryReasonIsNamed",
                    3,
                    77,
                    {{false, "drum3-77.mid", Content::NoStatus},
                     {true, "drum3-76.mid", Content::OneTick},
                     {false, "drum3-76.mid", Content::ForeignEvent},
                     {false, "drum3-75.mid", Content::NoEndMarker}},
                    {"drum3-77.mid' (no drum event 0x99)", "drum3-76.mid' (1 ticks long instead of one block of 7680)",
                     "drum3-76.mid' (other events than drum notes)", "drum3-75.mid' (no end of track 00 FF 2F 00)"}},
        FailureCase{"EmotionAbove150", 1, 151, {{false, "drum1-75.mid"}}, {"0 .. 150"}},
        FailureCase{"EmotionBelow0", 1, -1, {{false, "drum1-75.mid"}}, {"0 .. 150"}},
        FailureCase{"KindAbove5", 6, 75, {{false, "drum6-75.mid"}}, {"0 .. 5"}},
        FailureCase{"KindBelow0", -1, 75, {{false, "drum-1-75.mid"}}, {"0 .. 5"}}),
    testing::CaseName{});

TEST_F(DrumSearchTest, TheMessageSaysWhichFileToAddWhere) {
    try {
        Append(5, 75);
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("drum5-75.mid into the working folder"), std::string::npos) << message;
    }
    EXPECT_TRUE(m_drums.empty());
}

// ---------------------------------------------------------------------------
// The unit reader

struct TicksCase {
    std::string name;
    Bytes unit;
    std::optional<long> ticks;
    std::vector<DrumUnitEvent> events;  ///< what DrumUnitEvents reads when ticks has a value
};

class DrumUnitTicksTest : public ::testing::TestWithParam<TicksCase> {};

TEST_P(DrumUnitTicksTest, AddsTheDeltasOfWellFormedDrumNotes) {
    EXPECT_EQ(DrumUnitTicks(GetParam().unit), GetParam().ticks);
}

// The band reads its strokes through DrumUnitEvents: it must take exactly the
// units DrumUnitTicks takes, with each note at the ticks the deltas add up to.
TEST_P(DrumUnitTicksTest, ReadsTheNotesOfTheUnitsItTakes) {
    const std::optional<std::vector<DrumUnitEvent>> events = DrumUnitEvents(GetParam().unit);
    ASSERT_EQ(events.has_value(), GetParam().ticks.has_value());
    if (events) {
        EXPECT_EQ(*events, GetParam().events);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drums, DrumUnitTicksTest,
    ::testing::Values(
        TicksCase{"OneHit", {0x24, 0x64, 0xBC, 0x00, 0x24, 0x00, 0x00}, 7680, {{0, 0x24, 0x64}, {7680, 0x24, 0}}},
        TicksCase{"OneByteAndThreeByteDeltas",
                  {0x24, 0x64, 0x78, 0x24, 0x00, 0x81, 0x80, 0x00},
                  120 + 16384,
                  {{0, 0x24, 0x64}, {120, 0x24, 0}}},
        TicksCase{"RepeatedStatus", {0x24, 0x64, 0x00, 0x99, 0x26, 0x64, 0x00}, 0, {{0, 0x24, 0x64}, {0, 0x26, 0x64}}},
        TicksCase{"Empty", {}, std::nullopt, {}}, TicksCase{"LoneDelta", {0x00}, std::nullopt, {}},
        TicksCase{"NoteWithoutDelta", {0x24, 0x64}, std::nullopt, {}},
        TicksCase{"UnfinishedDelta", {0x24, 0x64, 0x9E}, std::nullopt, {}},
        TicksCase{"OtherStatus", {0x24, 0x64, 0x00, 0x89, 0x24, 0x00, 0x00}, std::nullopt, {}},
        TicksCase{"MetaEvent", {0x24, 0x64, 0x00, 0xFF, 0x06, 0x00, 0x00}, std::nullopt, {}},
        TicksCase{"StatusWithoutData", {0x24, 0x64, 0x00, 0x99}, std::nullopt, {}},
        TicksCase{"VelocityNotBelow128", {0x24, 0x80, 0x00}, std::nullopt, {}},
        TicksCase{"KeyNotBelow128", {0x80, 0x64, 0x00}, std::nullopt, {}}),
    testing::CaseName{});

// ---------------------------------------------------------------------------
// The hints in front of the drums

/// A pattern file whose prologue is the given meta events (each with its
/// delta 00), then the one-hit unit.
Bytes FileWithPrologue(const Bytes& prologue) {
    // The prologue must hold complete events, each with its own leading delta, because the 00
    // added next is the delta of the first drum event.
    Bytes track = prologue;
    track.push_back(0x00);
    track.push_back(0x99);
    const Bytes unit = OneHitUnit(0x24);
    track.insert(track.end(), unit.begin(), unit.end());
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    // Format 0 with one track and 0x03C0 = 960 ticks a quarter, so a block of 7680 ticks is 8
    // quarters. The track length is written into its lowest byte alone, which limits the track to
    // 255 bytes.
    Bytes file{'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
               1,   0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

/// The meta event 00 FF type length text.
Bytes Meta(std::uint8_t type, const std::string& text) {
    // The length is a single byte, which is a complete MIDI length only for texts shorter than 128
    // bytes.
    Bytes meta{0x00, 0xFF, type, static_cast<std::uint8_t>(text.size())};
    meta.insert(meta.end(), text.begin(), text.end());
    return meta;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kTempo96 = {0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68};  // 625000 us: 96 per minute

struct HintsCase {
    std::string name;
    Bytes file;
    // Empty when the prologue has no usable tempo event. The two hints are independent, so either
    // may be present without the other.
    std::optional<int> tempoBpm;
    std::optional<int> fillStartTicks;
};

class DrumPatternHintsTest : public ::testing::TestWithParam<HintsCase> {};

TEST_P(DrumPatternHintsTest, ReadsTempoAndFillMarkerInFrontOfTheDrums) {
    const DrumPatternHints hints = ReadDrumPatternHints(GetParam().file);
    EXPECT_EQ(hints.tempoBpm, GetParam().tempoBpm);
    EXPECT_EQ(hints.fillStartTicks, GetParam().fillStartTicks);
    // The hints never change what the song takes from the file.
    if (GetParam().file.size() > 22) {
        EXPECT_EQ(DrumUnit(GetParam().file), OneHitUnit(0x24));
    }
}

// A fill must start inside the block, so 0 counts while 7680 and -240 do not, and the number must
// fill the rest of the marker text. The same text in event type 01 is ignored. A tempo event needs
// three data bytes. In MetaRunningIntoTheDrums the length 0x40 claims 64 bytes where 12 remain;
// the tempo read before it is kept, and the drum unit is still found.
INSTANTIATE_TEST_SUITE_P(
    Prologues, DrumPatternHintsTest,
    ::testing::Values(
        HintsCase{"TempoAndFill", FileWithPrologue(Joined({Meta(0x03, "Test"), Meta(0x06, "fill 6720"), kTempo96})), 96,
                  6720},
        HintsCase{"TempoOnly", FileWithPrologue(Joined({Meta(0x03, "Test"), kTempo96})), 96, std::nullopt},
        // 461539 us a quarter is 129.99998 per minute: rounded, not cut to 129.
        HintsCase{"TempoRoundedToTheNearestBeat", FileWithPrologue({0x00, 0xFF, 0x51, 0x03, 0x07, 0x0A, 0xE3}), 130,
                  std::nullopt},
        HintsCase{"NothingInFront", FileWithPrologue({}), std::nullopt, std::nullopt},
        HintsCase{"FillAtTheStart", FileWithPrologue(Meta(0x06, "fill 0")), std::nullopt, 0},
        HintsCase{"FillAtTheBlockEnd", FileWithPrologue(Meta(0x06, "fill 7680")), std::nullopt, std::nullopt},
        HintsCase{"FillNegative", FileWithPrologue(Meta(0x06, "fill -240")), std::nullopt, std::nullopt},
        HintsCase{"FillWithoutNumber", FileWithPrologue(Meta(0x06, "fill ")), std::nullopt, std::nullopt},
        HintsCase{"FillWithTrailingText", FileWithPrologue(Meta(0x06, "fill 960 beats")), std::nullopt, std::nullopt},
        HintsCase{"OtherMarker", FileWithPrologue(Meta(0x06, "Chorus")), std::nullopt, std::nullopt},
        HintsCase{"FillAsTextEvent", FileWithPrologue(Meta(0x01, "fill 960")), std::nullopt, std::nullopt},
        HintsCase{"TempoOfTwoBytes", FileWithPrologue({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), std::nullopt,
                  std::nullopt},
        // A meta event whose length runs into the drums ends the reading there.
        HintsCase{"MetaRunningIntoTheDrums", FileWithPrologue(Joined({kTempo96, {0x00, 0xFF, 0x06, 0x40}})), 96,
                  std::nullopt},
        HintsCase{"NotAFileAtAll", Bytes{0x99}, std::nullopt, std::nullopt}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella
