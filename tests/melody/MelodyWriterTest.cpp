#include "melody/MelodyWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "ScratchUnits.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "support/CaseName.h"
#include "support/Hex.h"

namespace vorella {
namespace {

using K = SectionKind;

using testing::Hex;

using testing::MelodyNotes;

/// Every keep file but the one of kind as the output started with it: empty and not to be written.
void ExpectOthersUntouched(const KeptFiles& keepFiles, SectionKind kind) {
    // Pass K::None as kind when nothing was kept. The failure text names the kind, since the loop
    // would otherwise not show which file was touched.
    for (const SectionKind other : kSectionKinds) {
        if (other == kind) continue;
        EXPECT_TRUE(keepFiles[other].bytes.empty()) << KindItemText(other);
        EXPECT_FALSE(keepFiles[other].written) << KindItemText(other);
    }
}

// A unit is the note, 7F, a two-byte delta, the note again and two zero bytes. Length 4 is 960
// ticks, 7 * 128 + 64, hence 87 40 with the continuation bit on the first byte; length 32 is 7680
// ticks, 60 * 128, hence BC 00.
TEST(WriteMelodyNoteTest, UnitBytes) {
    MelodyOutput output;
    WriteMelodyNote(output, 60, 4);
    EXPECT_EQ(MelodyScratchBytes(output.notes), Hex("3C 7F 87 40 3C 00 00"));
    WriteMelodyNote(output, 67, 32);
    EXPECT_EQ(MelodyScratchBytes(output.notes), Hex("3C 7F 87 40 3C 00 00 43 7F BC 00 43 00 00"));
    ExpectOthersUntouched(output.keepFiles, K::None);
}

// Start times are running sums: 0 + 4 = 4, 4 + 32 = 36, 36 + 1 = 37, and 37 + 68 gives the end at
// 105. A new section does not restart the count; it tags the notes written after it.
TEST(WriteMelodyNoteTest, EachNoteStartsWhereThePreviousEndedInTheCurrentSection) {
    MelodyOutput output;
    EXPECT_EQ(output.EndSixteenths(), 0);
    WriteMelodyNote(output, 60, 4);
    output.section = 3;
    WriteMelodyNote(output, 67, 32);
    WriteMelodyNote(output, 64, 1);
    output.section = 4;
    WriteKeptNote(output, 62, 68, K::Bridge);
    EXPECT_EQ(output.notes, (std::vector<MelodyNote>{{60, 0, 4, 0}, {67, 4, 32, 3}, {64, 36, 1, 3}, {62, 37, 68, 4}}));
    EXPECT_EQ(output.EndSixteenths(), 105);
}

// A rest moves the next note on, is kept as a record of note 0, and becomes
// silent units in the stream, long ones cut to fit the two-byte delta.
TEST(WriteMelodyRestTest, RestsReachTheStreamAndTheKeepFile) {
    MelodyOutput output;
    WriteMelodyNote(output, 60, 4);
    WriteKeptRest(output, 8, K::Chorus);
    EXPECT_EQ(output.EndSixteenths(), 12);
    WriteMelodyNote(output, 67, 4);
    EXPECT_EQ(output.notes, (std::vector<MelodyNote>{{60, 0, 4, 0}, {67, 12, 4, 0}}));
    EXPECT_EQ(output.keepFiles[K::Chorus].bytes, (Bytes{0, 8}));
    // The rest fills the gap from 4 to 12 as a unit of note 0 with delta 8F 00. The last note ends
    // at 16, so reaching 100 takes 84 more sixteenths: one unit of 64 (F8 00) and one of 20 (A5
    // 40). The cut is at 64, below the limit of 68.
    EXPECT_EQ(MelodyScratchBytes(output.notes, 100),
              Hex("3C 7F 87 40 3C 00 00 00 00 8F 00 00 00 00 43 7F 87 40 43 00 00 "
                  "00 00 F8 00 00 00 00 00 00 A5 40 00 00 00"));
    // With no end given, or one before the last note's end, the stream stops at the last note.
    EXPECT_EQ(MelodyScratchBytes(output.notes), MelodyScratchBytes(output.notes, 10));
    // Note, rest, note: the inner rest needs no end argument, because it follows from the gap
    // between the start times.
    EXPECT_EQ(MelodyScratchBytes(output.notes).size(), 3 * kMelodyUnitBytes);
}

// The starts 0, 4 and 72 leave no gaps, so no silent units come in between. The section leaves no
// trace in the bytes: the expected units are built from note and length alone.
TEST(MelodyScratchBytesTest, OneUnitPerNoteInOrder) {
    const std::vector<MelodyNote> notes = {{60, 0, 4, 0}, {81, 4, 68, 2}, {48, 72, 1, 2}};
    Bytes expected;
    for (const Bytes& unit : {MelodyUnit(60, 4), MelodyUnit(81, 68), MelodyUnit(48, 1)})
        expected.insert(expected.end(), unit.begin(), unit.end());
    EXPECT_EQ(MelodyScratchBytes(notes), expected);
    EXPECT_TRUE(MelodyScratchBytes({}).empty());
}

// The Songwriter's Timed stream writes a rest as time alone: no event of
// note 0, whatever the rest's length or where it falls.
struct TimedStreamCase {
    const char* name;
    std::vector<MelodyNote> notes;
    int endSixteenths;
    const char* bytes;  ///< the stream in hex
};

class TimedStreamTest : public ::testing::TestWithParam<TimedStreamCase> {};

TEST_P(TimedStreamTest, RestsAreOnlyTime) {
    const TimedStreamCase& c = GetParam();
    const Bytes stream = MelodyScratchBytes(c.notes, c.endSixteenths, MelodyStreamForm::Timed);
    EXPECT_EQ(stream, Hex(c.bytes));
    // Played in a song file, the melody track holds the notes and nothing else.
    const Bytes file = AssembleSongFile(120, {}, {}, stream, MelodyStreamForm::Timed);
    std::vector<std::array<std::uint64_t, 2>> heard;  // tick and key of every note-on or note-off
    for (const MidiTimedEvent& event : ReadMidiEvents(file).events)
        if ((event.message[0] & 0xE0) == kNoteOffStatus) heard.push_back({event.tick, event.message[1]});
    std::vector<std::array<std::uint64_t, 2>> expected;
    int end = c.endSixteenths;
    for (const MelodyNote& note : c.notes) {
        const auto key = static_cast<std::uint64_t>(note.note);
        expected.push_back({static_cast<std::uint64_t>(note.startSixteenths) * kTicksPerSixteenth, key});
        end = std::max(end, note.startSixteenths + note.lengthSixteenths);
        expected.push_back(
            {static_cast<std::uint64_t>(note.startSixteenths + note.lengthSixteenths) * kTicksPerSixteenth, key});
    }
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(ReadMidiFile(file).tracks.back().endTick, static_cast<std::uint64_t>(end) * kTicksPerSixteenth);
}

INSTANTIATE_TEST_SUITE_P(
    Rests, TimedStreamTest,
    ::testing::Values(
        TimedStreamCase{"NotesBackToBack",
                        {{60, 0, 4, 0}, {67, 4, 4, 0}},
                        0,
                        "00 91 3C 7F 87 40 3C 00 00 43 7F 87 40 43 00 00"},
        // A gap of 8 sixteenths (1920 ticks) after the first note, 88 to the end (21120 ticks, three bytes).
        TimedStreamCase{"GapAndTail",
                        {{60, 0, 4, 0}, {67, 12, 4, 0}},
                        104,
                        "00 91 3C 7F 87 40 3C 00 8F 00 43 7F 87 40 43 00 81 A5 00"},
        // The melody starts after a bar's rest: the delta before the status.
        TimedStreamCase{"LeadingRest", {{64, 16, 2, 0}}, 0, "9E 00 91 40 7F 83 60 40 00 00"},
        // A rest longer than a two-byte delta holds (80 sixteenths) is still one delta.
        TimedStreamCase{"LongRest",
                        {{60, 0, 1, 0}, {62, 81, 1, 0}},
                        0,
                        "00 91 3C 7F 81 70 3C 00 81 96 00 3E 7F 81 70 3E 00 00"},
        TimedStreamCase{"NoNotes", {}, 32, "BC 00"}),
    testing::CaseName{});

// The keep file grows by bare pairs, with no block count in front. The second call has to append
// and not replace: 81 and 60 follow as 51 3C.
TEST(WriteKeptNoteTest, AlsoAppendsTheRecord) {
    MelodyOutput output;
    WriteKeptNote(output, 60, 4, K::Verse);
    EXPECT_EQ(MelodyScratchBytes(output.notes), Hex("3C 7F 87 40 3C 00 00"));
    EXPECT_EQ(output.keepFiles[K::Verse].bytes, Hex("3C 04"));
    EXPECT_TRUE(output.keepFiles[K::Verse].written);
    WriteKeptNote(output, 81, 60, K::Verse);
    EXPECT_EQ(output.keepFiles[K::Verse].bytes, Hex("3C 04 51 3C"));
    ExpectOthersUntouched(output.keepFiles, K::Verse);
}

TEST(MelodyKeepFileNameTest, OnePerKind) {
    EXPECT_EQ(MelodyKeepFileName(K::Intro), "m_prev-intro.dat");
    EXPECT_EQ(MelodyKeepFileName(K::PreChorus), "m_prev-prechorus.dat");
    EXPECT_EQ(MelodyKeepFileName(K::Outro), "m_prev-outro.dat");
}

// parts lists longHalf, shortHalf, longQuarter and shortQuarter, where the quarters split the
// shorter half. Length 7 gives 4 and 3, and that 3 gives 2 and 1.
struct SpanCase {
    int length;
    SpanPartLengths parts;
};

class SpanPartsTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanPartsTest, HalvesAndQuarters) { EXPECT_EQ(SpanParts(GetParam().length), GetParam().parts); }

INSTANTIATE_TEST_SUITE_P(Lengths, SpanPartsTest,
                         ::testing::Values(SpanCase{4, {2, 2, 1, 1}}, SpanCase{5, {3, 2, 1, 1}},
                                           SpanCase{6, {3, 3, 2, 1}}, SpanCase{7, {4, 3, 2, 1}},
                                           SpanCase{16, {8, 8, 4, 4}}, SpanCase{32, {16, 16, 8, 8}},
                                           SpanCase{63, {32, 31, 16, 15}}),
                         [](const auto& info) { return "Length" + std::to_string(info.param.length); });

// Two layouts must each fill the span: both halves, or the longer half and two quarters. For 63
// these are 32 + 31 and 32 + 16 + 15. The loop starts at 4 because the same split of 3 would leave
// a quarter of 0. Parameterised runs register as Lengths/SpanPartsTest, so this plain test can
// share the suite name.
TEST(SpanPartsTest, FiguresFillEverySpan) {
    for (int length = 4; length <= 68; ++length) {
        const SpanPartLengths parts = SpanParts(length);
        ASSERT_EQ(parts.longHalf + parts.shortHalf, length);
        ASSERT_EQ(parts.longHalf + parts.longQuarter + parts.shortQuarter, length);
        ASSERT_GE(parts.shortQuarter, 1);
    }
}

/// C major, Tenor: positions 1 .. 12 hold 48 50 52 53 55 57 59 60 62 64 65 67.
RangeTable CMajorTenor() {
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(3, ScaleMode::Major, 2, scale, range);
    return range;
}

// Position 0 of the table holds the note count plus one, here 13, and not a pitch. A figure that
// steps below position 1 would sound note 13 if it read the table directly, so it has to go
// through MelodyRangeNote.
TEST(MelodyRangeNoteTest, GuardsAtBothEnds) {
    const RangeTable range = CMajorTenor();
    EXPECT_EQ(MelodyRangeNote(range, 0), 50);  // below the lowest: the second-lowest
    EXPECT_EQ(MelodyRangeNote(range, 1), 48);
    EXPECT_EQ(MelodyRangeNote(range, 12), 67);
    EXPECT_EQ(MelodyRangeNote(range, 13), 67);  // above the top: the top again
    EXPECT_EQ(range.positions[0], 13);          // the table itself is unchanged
}

// high and low are positions in the C major Tenor table, not pitches: high 12 is note 67. notes
// describes both the decoded stream and, as byte pairs, the keep file.
struct FigureCase {
    const char* name;
    int length;
    int high;
    int low;
    std::vector<std::uint32_t> draws;  ///< a, b, c
    std::vector<MelodyRecord> notes;
};

class WriteRandomFigureTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(WriteRandomFigureTest, WritesTheFigureAndKeepsIt) {
    const FigureCase& c = GetParam();
    MelodyOutput output;
    const RangeTable range = CMajorTenor();
    ScriptedSource random(c.draws);
    WriteRandomFigure(output, range, c.length, c.high, c.low, K::Chorus, random);
    // Exactly three draws per figure, even where the length makes some of them irrelevant. One
    // draw more or less would shift the choices of later figures that share the source.
    EXPECT_EQ(random.Left(), 0u);
    // MelodyNotes checks the fixed bytes of each unit while decoding, so a malformed unit fails
    // here even when its note and length are right.
    EXPECT_EQ(MelodyNotes(MelodyScratchBytes(output.notes)), c.notes);
    Bytes records;
    for (const MelodyRecord& note : c.notes) {
        records.push_back(static_cast<std::uint8_t>(note.note));
        records.push_back(static_cast<std::uint8_t>(note.lengthSixteenths));
    }
    EXPECT_EQ(output.keepFiles[K::Chorus].bytes, records);
    EXPECT_TRUE(output.keepFiles[K::Chorus].written);
    ExpectOthersUntouched(output.keepFiles, K::Chorus);
}

// The draws sit at the cut-offs. a below 50 starts from low, otherwise from high. b below 50 gives
// the start note and a neighbour in halves, lower for c below 50, else upper; b from 50 to 84
// sustains one note. From 85 up, c below 50 gives a turn of a half and two quarters, otherwise
// lower then upper neighbour in halves. MiddleTurn: a = 10 picks position 4, note 53, and length 5
// splits into 3, 1 and 1 for 53, 55 and 52.
INSTANTIATE_TEST_SUITE_P(Figures, WriteRandomFigureTest,
                         ::testing::Values(
                             // At the top the upper neighbour is the top note itself.
                             FigureCase{"TurnAtTheTop", 16, 12, 5, {50, 85, 0}, {{67, 8}, {67, 4}, {65, 4}}},
                             FigureCase{"UpperNeighbourAtTheTop", 6, 12, 5, {99, 0, 50}, {{67, 3}, {67, 3}}},
                             // At the bottom the lower neighbour is the second-lowest note.
                             FigureCase{"LowerNeighbourAtTheBottom", 16, 8, 1, {0, 49, 49}, {{48, 8}, {50, 8}}},
                             FigureCase{"LowerThenUpperAtTheBottom", 7, 8, 1, {49, 99, 50}, {{50, 4}, {50, 3}}},
                             FigureCase{"Sustained", 6, 8, 1, {0, 50, 0}, {{48, 6}}},
                             FigureCase{"SustainedFromHigh", 12, 8, 1, {50, 84, 99}, {{60, 12}}},
                             FigureCase{"MiddleTurn", 5, 9, 4, {10, 90, 10}, {{53, 3}, {55, 1}, {52, 1}}},
                             FigureCase{"LowerThenUpperInTheMiddle", 5, 9, 4, {10, 90, 60}, {{52, 3}, {55, 2}}},
                             // Spans below 4 get one note, whatever b and c say; the draws are made all the same.
                             FigureCase{"LengthTwo", 2, 8, 1, {0, 0, 0}, {{48, 2}}},
                             FigureCase{"LengthThree", 3, 8, 1, {60, 99, 99}, {{60, 3}}},
                             FigureCase{"LengthOne", 1, 12, 1, {50, 90, 0}, {{67, 1}}}),
                         testing::CaseName{});

struct StoredCase {
    const char* name;
    std::string bytes;
    bool stored;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failed case shows its name and
// hex text.
void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name << ": \"" << c.bytes << '"'; }

class ReadStoredMelodyTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(ReadStoredMelodyTest, UsableRecordsOnly) {
    EXPECT_EQ(ReadStoredMelody(Hex(GetParam().bytes)).has_value(), GetParam().stored);
}

// Bytes are read as signed: F0 is length -16 and BC is note -68, both refused, while block count
// C8, -56, passes. Length 45 is 69 sixteenths or 16560 ticks, past the 16383 that two seven-bit
// groups can hold. One bad record refuses the whole file: in LengthZero the first record is good.
INSTANTIATE_TEST_SUITE_P(Files, ReadStoredMelodyTest,
                         ::testing::Values(StoredCase{"OneNote", "04 3C 10", true},
                                           StoredCase{"NegativeBlockCount", "C8 3C 10", true},
                                           StoredCase{"Empty", "", false}, StoredCase{"BlockCountOnly", "04", false},
                                           StoredCase{"BlockCountZero", "00 3C 10", false},
                                           StoredCase{"OddRecordBytes", "04 3C 10 3E", false},
                                           StoredCase{"LengthZero", "04 3C 10 3E 00", false},
                                           StoredCase{"LengthNegative", "04 3C F0", false},
                                           StoredCase{"LengthTooLongForADelta", "04 3C 45", false},
                                           StoredCase{"NoteNegative", "04 BC 10", false}),
                         testing::CaseName{});

// The block count of 2 stands before three records, so it is no record count. Length 44 is 68, the
// longest one accepted.
TEST(ReadStoredMelodyTest, RecordsInOrder) {
    const auto stored = ReadStoredMelody(Hex("02 3C 10 40 08 43 44"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->blockCount, 2);
    EXPECT_EQ(stored->records, (std::vector<MelodyRecord>{{60, 16}, {64, 8}, {67, 68}}));
}

TEST(ReadMelodyKeepFileTest, OnlyTheFirst30000BytesCount) {
    KeptFiles keepFiles;
    EXPECT_FALSE(ReadMelodyKeepFile(keepFiles, K::Bridge).has_value());

    Bytes bytes = {0x04};
    while (bytes.size() < 30001) {
        bytes.push_back(0x3C);
        bytes.push_back(0x02);
    }
    keepFiles[K::Bridge].bytes = bytes;  // 30001 bytes: the cut falls inside record 15000
    const auto stored = ReadMelodyKeepFile(keepFiles, K::Bridge);
    ASSERT_TRUE(stored.has_value());
    // The block count takes the first byte, so 29999 bytes remain within the limit: 14999 pairs
    // and one stray byte. That byte is dropped, because the cut made it and not the file.
    EXPECT_EQ(stored->records.size(), 14999u);
    EXPECT_FALSE(ReadMelodyKeepFile(keepFiles, K::Verse).has_value()) << "each kind reads its own file";

    // The same 30000 bytes are now the whole file, so the stray byte is a broken record and the
    // file is refused. The reader must therefore tell a cut file from a complete one of that size.
    bytes.resize(30000);  // exactly 30000 bytes: a broken last record
    keepFiles[K::Bridge].bytes = bytes;
    EXPECT_FALSE(ReadMelodyKeepFile(keepFiles, K::Bridge).has_value());
}

}  // namespace
}  // namespace vorella
