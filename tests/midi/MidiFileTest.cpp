/*
 * Pins the exact bytes of the MIDI output: two-byte deltas, the header track with its tempo, the
 * instrument chunks, the assembled song and variable-length numbers, then the errors raised when a
 * file cannot be written. A song grows in one byte buffer: the header call starts it afresh, then
 * each track is appended and closed with an end of track before the next begins. Note streams
 * arrive ready-made and are copied unchanged, with name, channel and length put around them. The
 * file tests call WriteBytes and expect a VorellaError whose text carries the system's reason.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/VorellaError.h"
#include "midi/MidiFile.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;

// One sixteenth is already 240 ticks, more than the 127 a single byte can hold, so each length in
// the table needs two bytes, the first with the continuation bit set.
struct DeltaCase {
    int lengthSixteenths;
    std::uint8_t first;
    std::uint8_t second;
};

class EncodeDeltaTest : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(EncodeDeltaTest, GivesTheTwoByteQuantityOfTheTicks) {
    const DeltaCase& c = GetParam();
    const auto bytes = EncodeDelta(c.lengthSixteenths);
    EXPECT_EQ(bytes[0], c.first);
    EXPECT_EQ(bytes[1], c.second);
    // Read back as a variable-length quantity, it is 240 ticks per sixteenth.
    EXPECT_EQ(((bytes[0] & 0x7F) << 7) | bytes[1], c.lengthSixteenths * kTicksPerSixteenth);
}

// At the top, 68 sixteenths are 16320 ticks, 127 * 128 + 64, hence FF 40. A length of 69 would be
// 16560, above the two-byte maximum of 16383.
INSTANTIATE_TEST_SUITE_P(Table, EncodeDeltaTest,
                         ::testing::Values(DeltaCase{1, 0x81, 0x70}, DeltaCase{2, 0x83, 0x60}, DeltaCase{3, 0x85, 0x50},
                                           DeltaCase{4, 0x87, 0x40}, DeltaCase{8, 0x8F, 0x00},
                                           DeltaCase{16, 0x9E, 0x00}, DeltaCase{32, 0xBC, 0x00},
                                           DeltaCase{68, 0xFF, 0x40}),
                         [](const auto& info) { return std::to_string(info.param.lengthSixteenths) + "Sixteenths"; });

TEST(HeaderTrack, At120BeatsPerMinuteIsTheFortySevenBytes) {
    const Bytes expected = {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x04,
                            0x03, 0xC0, 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x19, 0x00, 0xFF,
                            0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x59, 0x02, 0x00, 0x00,
                            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(HeaderTrackBytes(120), expected);

    // Starting a song file replaces whatever the buffer held.
    Bytes out = {0x01, 0x02};
    // The header call must come first when a song is built, since it would discard tracks already
    // in the buffer.
    WriteHeaderTrack(out, 120);
    EXPECT_EQ(out, expected);
}

struct TempoCase {
    int tempo;
    std::uint8_t high, middle, low;
};

class TempoBytesTest : public ::testing::TestWithParam<TempoCase> {};

// A minute has 60,000,000 microseconds, so tempo 120 gives 500000, stored high byte first as 07 A1
// 20; tempo 320 gives 187500, or 02 DC 6C. The size is asserted first because the tempo is read at
// fixed offsets.
TEST_P(TempoBytesTest, HoldMicrosecondsPerQuarterNote) {
    const TempoCase& c = GetParam();
    const Bytes bytes = HeaderTrackBytes(c.tempo);
    ASSERT_EQ(bytes.size(), 47u);
    EXPECT_EQ(bytes[40], c.high);
    EXPECT_EQ(bytes[41], c.middle);
    EXPECT_EQ(bytes[42], c.low);
}

INSTANTIATE_TEST_SUITE_P(Table, TempoBytesTest,
                         ::testing::Values(TempoCase{120, 0x07, 0xA1, 0x20}, TempoCase{40, 0x16, 0xE3, 0x60},
                                           TempoCase{320, 0x02, 0xDC, 0x6C}, TempoCase{100, 0x09, 0x27, 0xC0}),
                         [](const auto& info) { return "Tempo" + std::to_string(info.param.tempo); });

// Length field of the chunk that starts at offset.
std::size_t ChunkLength(const Bytes& file, std::size_t offset) {
    // Skips the four-byte chunk name and reads the length high byte first, so eight bytes must
    // exist from offset on. Each byte is widened before its shift: as an int, a byte of 0x80 or
    // more shifted by 24 would overflow.
    return (std::size_t{file[offset + 4]} << 24) | (std::size_t{file[offset + 5]} << 16) |
           (std::size_t{file[offset + 6]} << 8) | file[offset + 7];
}

TEST(InstrumentTrack, ChordExampleIsTheEightyOneBytes) {
    // The stream holds no status bytes of its own. The 90 that ends the prologue applies to each
    // of its notes by running status, and velocity 0 ends a note.
    const Bytes chord = {0x3C, 0x54, 0x00, 0x40, 0x54, 0x00, 0x43, 0x54, 0x00, 0x30, 0x54, 0x00, 0x34, 0x54,
                         0x00, 0x37, 0x54, 0x00, 0x24, 0x54, 0x00, 0x28, 0x54, 0x00, 0x2B, 0x54, 0xBC, 0x00,
                         0x3C, 0x00, 0x00, 0x40, 0x00, 0x00, 0x43, 0x00, 0x00, 0x30, 0x00, 0x00, 0x34, 0x00,
                         0x00, 0x37, 0x00, 0x00, 0x24, 0x00, 0x00, 0x28, 0x00, 0x00, 0x2B, 0x00, 0x00};
    ASSERT_EQ(chord.size(), 55u);
    Bytes out;
    // The length field comes to 0x49, 73: 15 prologue bytes, 55 of chords and 3 for the end of
    // track. Name and length field add 8, giving 81. FF 2F 00 is appended without a delta, because
    // the last 00 of the stream already serves as one; a stream that ended otherwise would make
    // the closing event unreadable.
    AppendChordTrack(out, chord);
    AppendEndOfTrack(out);

    // The chords' program change goes to their own channel 0 (C0), program 0:
    // the piano they sound with; the melody's channel 1 is left to the melody.
    Bytes expected = {0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x49, 0x00, 0xFF, 0x03, 0x06,
                      'C',  'h',  'o',  'r',  'd',  's',  0x00, 0xC0, 0x00, 0x00, 0x90};
    expected.insert(expected.end(), chord.begin(), chord.end());
    expected.insert(expected.end(), {0xFF, 0x2F, 0x00});
    EXPECT_EQ(out, expected);
}

// prologueLength repeats the size of prologue, so the two have to change together.
struct PrologueCase {
    const char* name;
    InstrumentTrack track;
    std::size_t prologueLength;
    std::string prologue;  // the bytes behind the length field
};

class TrackChunkTest : public ::testing::TestWithParam<PrologueCase> {};

TEST_P(TrackChunkTest, LengthCountsEverythingBehindIt) {
    const PrologueCase& c = GetParam();
    // Bytes 0A and 0D must pass unchanged: no newline translation.
    Bytes scratch(33000, 0x0A);
    scratch[1] = 0x0D;
    // The end of track follows the stream directly and needs this last zero as its delta.
    scratch.back() = 0x00;
    Bytes file;
    AppendInstrumentTrack(file, c.track, scratch);
    AppendEndOfTrack(file);

    // The whole scratch stream is taken, also past 30000 bytes.
    EXPECT_EQ(ChunkLength(file, 0), c.prologueLength + scratch.size() + 3);
    // The 8 uncounted bytes are the chunk name and the length field itself. For Drums the length
    // is 11 + 33000 + 3 = 33014.
    EXPECT_EQ(ChunkLength(file, 0), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 8 + static_cast<long>(c.prologueLength)), c.prologue);
    EXPECT_TRUE(std::equal(scratch.begin(), scratch.end(), file.begin() + 8 + static_cast<long>(c.prologueLength)));
}

// Without notes the status byte has to go as well, since a note-on must be followed by data bytes.
// Drums then keeps 10 prologue bytes and 3 closing ones, a length of 13.
TEST_P(TrackChunkTest, EmptyScratchLeavesNoStatusByteWithoutData) {
    const PrologueCase& c = GetParam();
    Bytes file;
    AppendInstrumentTrack(file, c.track, Bytes{});
    AppendEndOfTrack(file);

    ASSERT_EQ(ChunkLength(file, 0), file.size() - 8);
    // The prologue ends with its delta 0, directly followed by the end of track.
    const std::string expected = c.prologue.substr(0, c.prologue.size() - 1) + "\xFF\x2F" + '\0';
    // The closing zero of the expected text is added as a char, because a string literal converted
    // from a pointer would end before it.
    EXPECT_EQ(std::string(file.begin() + 8, file.end()), expected);
}

// The literals are split so that a hex escape does not swallow the letter behind it: unsplit, 05
// and the D of Drums would read as one escape. The explicit count is needed because the text
// contains zero bytes, the very first among them. Drums has no program change, which makes its
// prologue shorter by three bytes besides the shorter name.
INSTANTIATE_TEST_SUITE_P(Tracks, TrackChunkTest,
                         ::testing::Values(PrologueCase{"Drums", InstrumentTrack::Drums, 11,
                                                        std::string("\x00\xFF\x03\x05"
                                                                    "Drums\x00\x99",
                                                                    11)},
                                           PrologueCase{"Chords", InstrumentTrack::Chords, 15,
                                                        std::string("\x00\xFF\x03\x06"
                                                                    "Chords\x00\xC0\x00\x00\x90",
                                                                    15)},
                                           PrologueCase{"Melody", InstrumentTrack::Melody, 15,
                                                        std::string("\x00\xFF\x03\x06"
                                                                    "Melody\x00\xC1\x0B\x00\x91",
                                                                    15)}),
                         testing::CaseName{});

TEST(SongFile, AssemblesHeaderAndTheThreeTracksInOrder) {
    const Bytes drums = {0x24, 0x64, 0xBC, 0x00, 0x24, 0x00, 0x00};
    // Zeros will do here, because the stream is copied and not parsed.
    const Bytes chords(55, 0x00);
    const Bytes melody = {0x3C, 0x7F, 0xBC, 0x00, 0x3C, 0x00, 0x00};
    Bytes expected;
    WriteHeaderTrack(expected, 96);
    AppendDrumTrack(expected, drums);
    AppendEndOfTrack(expected);
    AppendChordTrack(expected, chords);
    AppendEndOfTrack(expected);
    AppendMelodyTrack(expected, melody);
    AppendEndOfTrack(expected);
    EXPECT_EQ(AssembleSongFile(96, drums, chords, melody), expected);
    // A chunk is 8 bytes of name and length, its prologue, its stream and 3 closing bytes: 47 + 29
    // + 81 + 33 = 190.
    EXPECT_EQ(expected.size(), 47u + (8 + 11 + 7 + 3) + (8 + 15 + 55 + 3) + (8 + 15 + 7 + 3));
}

TEST(SongFile, EveryTrackSpeaksToItsOwnChannelOnly) {
    // Program changes and notes of each track name the same channel:
    // Chords 0, Melody 1, Drums 9.
    const Bytes file = AssembleSongFile(120, Bytes{0x24, 0x64, 0x00}, Bytes{0x3C, 0x54, 0x00}, Bytes{0x3C, 0x7F, 0x00});
    std::vector<std::uint8_t> statuses;
    // Collects bytes from C0 to DF that follow a zero. The note-on bytes 90, 91 and 99 fall
    // outside the mask and Drums sends no program change, so two entries remain. The scan sees raw
    // bytes and not events: with another tempo or other streams, a data byte in that span behind a
    // 00 would be counted too.
    for (std::size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0x00 && (file[i + 1] & 0xE0) == 0x80 + 0x40) statuses.push_back(file[i + 1]);
    EXPECT_EQ(statuses, (std::vector<std::uint8_t>{0xC0, 0xC1}));
}

// An absent value means that the read must fail; size is then not looked at.
struct VariableLengthCase {
    const char* name;
    Bytes bytes;
    std::size_t offset;
    std::optional<std::uint32_t> value;
    std::size_t size;
};

class ReadVariableLengthTest : public ::testing::TestWithParam<VariableLengthCase> {};

TEST_P(ReadVariableLengthTest, ReadsSevenBitsAByteUpToFourBytes) {
    const VariableLengthCase& c = GetParam();
    const std::optional<VariableLength> read = ReadVariableLength(c.bytes, c.offset);
    // Comparing presence before the early return makes a missing value fail as well as an unwanted
    // one. Past that return both optionals hold a value, so both may be dereferenced.
    ASSERT_EQ(read.has_value(), c.value.has_value());
    if (!read) return;
    EXPECT_EQ(read->value, *c.value);
    EXPECT_EQ(read->size, c.size);
}

// Each byte adds seven bits: BC 00 at offset 2 is 60 * 128 + 0 = 7680. A fourth byte with its
// continuation bit still set ends the read without a value, even if a fifth follows. 81 80 fails
// because the input stops while another byte is announced.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadVariableLengthTest,
    ::testing::Values(VariableLengthCase{"Zero", {0x00}, 0, 0u, 1},
                      VariableLengthCase{"OneByteTop", {0x7F}, 0, 0x7Fu, 1},
                      VariableLengthCase{"Sixteenth", {0x81, 0x70}, 0, 240u, 2},
                      VariableLengthCase{"LongestDelta", {0xFF, 0x40}, 0, 16320u, 2},
                      VariableLengthCase{"AtAnOffset", {0x24, 0x64, 0xBC, 0x00}, 2, 7680u, 2},
                      VariableLengthCase{"FourBytesTop", {0xFF, 0xFF, 0xFF, 0x7F}, 0, 0x0FFFFFFFu, 4},
                      VariableLengthCase{"FiveBytesIsTooLong", {0x81, 0x80, 0x80, 0x80, 0x00}, 0, std::nullopt, 0},
                      VariableLengthCase{"RunsPastTheEnd", {0x81, 0x80}, 0, std::nullopt, 0},
                      VariableLengthCase{"OffsetAtTheEnd", {0x00}, 1, std::nullopt, 0}),
    testing::CaseName{});

struct WriteLengthCase {
    const char* name;
    std::uint32_t value;
    Bytes bytes;
};

void PrintTo(const WriteLengthCase& c, std::ostream* out) { *out << c.name; }

class AppendVariableLengthTest : public ::testing::TestWithParam<WriteLengthCase> {};

TEST_P(AppendVariableLengthTest, WritesSevenBitsAByteAndReadsBack) {
    const WriteLengthCase& c = GetParam();
    Bytes out = {0x55};  // appended behind what is there
    AppendVariableLength(out, c.value);
    Bytes expected = {0x55};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(out, expected);
    // Offset 1 skips the 0x55 that was there before. Comparing the size as well shows that the
    // reader stops exactly where the writer did.
    const std::optional<VariableLength> read = ReadVariableLength(out, 1);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value, c.value);
    EXPECT_EQ(read->size, c.bytes.size());
}

// The values lie on both sides of each seven-bit limit: 7F fits one byte, while 80 is 1 * 128 + 0
// and becomes 81 00. The same step comes after 14 and 21 bits, and 28 bits are the most that four
// bytes hold.
INSTANTIATE_TEST_SUITE_P(Table, AppendVariableLengthTest,
                         ::testing::Values(WriteLengthCase{"Zero", 0, {0x00}},
                                           WriteLengthCase{"OneByteTop", 0x7F, {0x7F}},
                                           WriteLengthCase{"TwoBytes", 0x80, {0x81, 0x00}},
                                           WriteLengthCase{"TwoBytesTop", 0x3FFF, {0xFF, 0x7F}},
                                           WriteLengthCase{"ThreeBytes", 0x4000, {0x81, 0x80, 0x00}},
                                           WriteLengthCase{"ThreeBytesTop", 0x1FFFFF, {0xFF, 0xFF, 0x7F}},
                                           WriteLengthCase{"FourBytes", 0x200000, {0x81, 0x80, 0x80, 0x00}},
                                           WriteLengthCase{"FourBytesTop", 0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}),
                         testing::CaseName{});

TEST(ByteFiles, AFolderWithoutWriteAccessGivesAClearError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    TempFolder folder;
    // Read and execute without write still let the path be resolved, but no new file can be
    // created in the folder.
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
        WriteBytes(folder / "out.mid", HeaderTrackBytes(120));
        // FAIL records the failure and leaves the test, so a write that wrongly succeeds is not
        // silent. An exception of another type passes the catch and fails the test too.
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        // The text must name the file as well as the reason. The reasons in these tests are the
        // system's own English messages, so another wording there would fail them.
        EXPECT_NE(std::string(e.what()).find("out.mid"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
}

TEST(ByteFiles, AFullDiskIsNoticedWhenTheFileIsClosed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    try {
        // /dev/full can be opened but refuses writes for lack of space. Three bytes fit into a
        // stream buffer, so a buffered writer meets the error only when it flushes or closes; a
        // writer that ignored that result would report success for lost data.
        WriteBytes("/dev/full", Bytes{0xFF, 0x2F, 0x00});
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
}

// The surrounding folder is writable here, so the failure comes from the target itself: a
// directory cannot be opened for writing.
TEST(ByteFiles, AFolderInPlaceOfTheFileGivesAClearError) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "out.mid");
    try {
        WriteBytes(folder / "out.mid", HeaderTrackBytes(120));
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
}

// A missing parent folder has to be reported and not created. The text must include that folder,
// since out.mid alone would not show which part of the path is absent.
TEST(ByteFiles, AMissingFolderGivesAClearError) {
    TempFolder folder;
    try {
        WriteBytes(folder / "no-such-folder" / "out.mid", Bytes{0xFF, 0x2F, 0x00});
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-folder/out.mid"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace vorella
