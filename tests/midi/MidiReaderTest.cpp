#include "midi/MidiReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "midi/MidiFile.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

/// A format 1 file of division 960 holding the given track bodies.
Bytes FileWithTracks(const std::vector<Bytes>& bodies) {
    // The header takes 14 bytes: its length at offset 4, format at 8, track count at 10 and
    // division at 12, where 0x03C0 is 960. Tests below overwrite bytes by these offsets, so the
    // layout must not shift. The count fills a single byte, so more than 255 bodies would be
    // announced wrongly.
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(bodies.size()), 0x03, 0xC0};
    for (const Bytes& body : bodies) {
        // The chunk length is stored high byte first and its upper two bytes stay zero, which
        // limits a body to 65535 bytes. It is taken from the body as given, so a body that stops
        // inside an event still sits in a chunk of matching length.
        file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<std::uint8_t>(body.size() >> 8),
                                 static_cast<std::uint8_t>(body.size() & 0xFF)});
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

struct TrackCase {
    const char* name;
    Bytes body;                            ///< one track's events
    std::optional<std::uint64_t> endTick;  ///< std::nullopt: refused as damaged
    std::string fault;                     ///< part of the message when refused
};

class ReadMidiTrackTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(ReadMidiTrackTest, WalksEveryEventOrNamesTheFault) {
    const TrackCase& c = GetParam();
    const Bytes file = FileWithTracks({c.body});
    // A case with an end tick must be read without throwing; an exception here would leave the
    // test body and be reported by gtest as a failure.
    if (c.endTick) {
        const MidiFileSummary summary = ReadMidiFile(file);
        // ASSERT ends the test on a mismatch, so tracks[0] is not read from an empty vector.
        ASSERT_EQ(summary.tracks.size(), 1u);
        EXPECT_EQ(summary.tracks[0].endTick, *c.endTick);
        EXPECT_TRUE(summary.tracks[0].endOfTrack);
        return;
    }
    try {
        ReadMidiFile(file);
        // FAIL records the failure and returns, so the handler below does not run for it.
        FAIL() << "accepted";
    } catch (const MidiFormatError& error) {
        EXPECT_EQ(error.FaultKind(), MidiFormatError::Kind::Damaged);
        EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
    }
}

// A delta holds seven bits per byte, with the high bit set on all bytes but the last: BC 00 is 60
// * 128 = 7680, 81 70 is 128 + 112 = 240, 83 60 is 3 * 128 + 96 = 480 and 8F 00 is 15 * 128 =
// 1920. Accepted bodies close with 00 FF 2F 00, a zero delta and the end-of-track event, so the
// end tick is the sum of the deltas. DeltaOfFiveBytes sets the high bit in four bytes running;
// MetaLongerThanTheTrack claims 64 bytes where one is left.
INSTANTIATE_TEST_SUITE_P(
    Events, ReadMidiTrackTest,
    ::testing::Values(
        TrackCase{"NoteOnAndOffUnderRunningStatus",
                  {0x00, 0x90, 0x3C, 0x54, 0xBC, 0x00, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
                  7680,
                  ""},
        // Channel pressure and program change carry one data byte: read as two,
        // the delta behind would be swallowed and the track misread.
        TrackCase{"ChannelPressureHasOneDataByte",
                  {0x00, 0xD1, 0x40, 0x81, 0x70, 0xD1, 0x10, 0x00, 0xFF, 0x2F, 0x00},
                  240,
                  ""},
        TrackCase{"ProgramChangeHasOneDataByte", {0x00, 0xC1, 0x0B, 0x83, 0x60, 0xFF, 0x2F, 0x00}, 480, ""},
        TrackCase{"MetaAndSysExAreSkipped",
                  {0x00, 0xFF, 0x03, 0x02, 'O', 'K', 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x8F, 0x00, 0xFF, 0x2F, 0x00},
                  1920,
                  ""},
        TrackCase{"RepeatedStatusByte",
                  {0x00, 0x99, 0x99, 0x24, 0x64, 0x00, 0xFF, 0x2F, 0x00},
                  std::nullopt,
                  "data byte 153"},
        TrackCase{"DataByteAboveTheRange",
                  {0x00, 0x90, 0x3C, 0xC8, 0x00, 0xFF, 0x2F, 0x00},
                  std::nullopt,
                  "data byte 200"},
        TrackCase{"DataByteOf128", {0x00, 0x90, 0x3C, 0x80, 0x00, 0xFF, 0x2F, 0x00}, std::nullopt, "data byte 128"},
        TrackCase{"NoStatusAtTheStart",
                  {0x00, 0x3C, 0x54, 0x00, 0xFF, 0x2F, 0x00},
                  std::nullopt,
                  "without a status byte"},
        TrackCase{"SystemMessage", {0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00}, std::nullopt, "system message"},
        // The lowest system message a track may not hold (0xF0 begins a SysEx).
        TrackCase{"TimeCodeQuarterFrame", {0x00, 0xF1, 0x00, 0x00, 0xFF, 0x2F, 0x00}, std::nullopt, "system message"},
        TrackCase{"CutInsideAnEvent", {0x00, 0x90, 0x3C}, std::nullopt, "ends in the middle of an event"},
        TrackCase{"DeltaOfFiveBytes",
                  {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x00},
                  std::nullopt,
                  "longer than four bytes"},
        TrackCase{"MetaLongerThanTheTrack",
                  {0x00, 0xFF, 0x03, 0x40, 'x'},
                  std::nullopt,
                  "ends in the middle of an event"}),
    testing::CaseName{});

TEST(ReadMidiFileTest, TheSongFileOfTheCoreReadsBackWithTracksEndingTogether) {
    // The bodies start at a key byte, without delta or status, and end on a zero delta with no
    // event behind it. They are fragments that AssembleSongFile has to complete.
    const Bytes drums = {0x24, 0x64, 0xBC, 0x00, 0x24, 0x00, 0x00};
    Bytes chords = {0x3C, 0x54, 0xBC, 0x00, 0x3C, 0x00, 0x00};
    // Two notes of 9E 00, 30 * 128 = 3840 ticks each, add up to 7680, the same as the single BC 00
    // in drums and chords.
    const Bytes melody = {0x3C, 0x7F, 0x9E, 0x00, 0x3C, 0x00, 0x00, 0x3E, 0x7F, 0x9E, 0x00, 0x3E, 0x00, 0x00};
    const MidiFileSummary summary = ReadMidiFile(AssembleSongFile(120, drums, chords, melody));
    EXPECT_EQ(summary.format, 1);
    EXPECT_EQ(summary.division, 960);
    ASSERT_EQ(summary.tracks.size(), 4u);
    // Three bodies give four tracks: the first one holds no elapsed time, and the other three
    // carry the music.
    EXPECT_EQ(summary.tracks[0].endTick, 0u);
    for (std::size_t t = 1; t < 4; ++t) EXPECT_EQ(summary.tracks[t].endTick, 7680u) << "track " << t;
}

TEST(ReadMidiFileTest, HeaderFaults) {
    EXPECT_THROW(ReadMidiFile(Bytes{'R', 'I', 'F', 'F'}), MidiFormatError);
    // The header is well formed but announces zero tracks, and none follow.
    Bytes noTracks = FileWithTracks({});
    EXPECT_THROW(ReadMidiFile(noTracks), MidiFormatError);
    Bytes announced = FileWithTracks({{0x00, 0xFF, 0x2F, 0x00}});
    announced[11] = 2;  // two tracks announced, one present
    try {
        ReadMidiFile(announced);
        FAIL() << "accepted";
    } catch (const MidiFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("announces 2 tracks"), std::string::npos) << error.what();
    }
    Bytes headerPastTheEnd = FileWithTracks({{0x00, 0xFF, 0x2F, 0x00}});
    // Byte 7 is the lowest byte of the header length, 6 in a good file. The 26 bytes are 14 of
    // header, 8 of chunk head and 4 of track body.
    headerPastTheEnd[7] = 0xFF;  // a header of 255 bytes in a file of 26
    try {
        ReadMidiFile(headerPastTheEnd);
        FAIL() << "accepted";
    } catch (const MidiFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("its header has a wrong length"), std::string::npos) << error.what();
    }
    Bytes smpte = FileWithTracks({{0x00, 0xFF, 0x2F, 0x00}});
    // A set high bit in the division word means SMPTE time instead of ticks per quarter note. That
    // is legal MIDI, so the expected kind is Unsupported and not Damaged.
    smpte[12] = 0xE7;
    try {
        ReadMidiFile(smpte);
        FAIL() << "accepted";
    } catch (const MidiFormatError& error) {
        EXPECT_EQ(error.FaultKind(), MidiFormatError::Kind::Unsupported);
    }
}

// One header word changed in a file of one empty track.
struct HeaderCase {
    const char* name;
    std::size_t at;  ///< offset of the two-byte word
    std::uint16_t word;
    std::optional<MidiFormatError::Kind> refused;  ///< std::nullopt: read
    std::string fault;                             ///< part of the message when refused
};

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// HeaderCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class HeaderWordTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderWordTest, ReadsOrNamesTheFault) {
    const HeaderCase& c = GetParam();
    Bytes file = FileWithTracks({{0x00, 0xFF, 0x2F, 0x00}});
    // High byte first, as MIDI stores its numbers. Word 5 at offset 6 replaces the low half of the
    // four-byte header length, turning 00 00 00 06 into 00 00 00 05.
    file[c.at] = static_cast<std::uint8_t>(c.word >> 8);
    file[c.at + 1] = static_cast<std::uint8_t>(c.word & 0xFF);
    if (!c.refused) {
        EXPECT_EQ(ReadMidiFile(file).tracks.size(), 1u);
        return;
    }
    try {
        ReadMidiFile(file);
        FAIL() << "accepted";
    } catch (const MidiFormatError& error) {
        EXPECT_EQ(error.FaultKind(), *c.refused);
        EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
    }
}

// The division is tested on both sides of its limit: 0 is refused and 1 is read.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderWordTest,
    ::testing::Values(HeaderCase{"FormatZero", 8, 0, std::nullopt, ""},
                      HeaderCase{"FormatTwo", 8, 2, MidiFormatError::Kind::Unsupported, "format 2"},
                      HeaderCase{"ZeroTicksPerQuarter", 12, 0, MidiFormatError::Kind::Damaged, "zero ticks"},
                      HeaderCase{"OneTickPerQuarter", 12, 1, std::nullopt, ""},
                      HeaderCase{"HeaderLengthFive", 6, 5, MidiFormatError::Kind::Damaged, "wrong length"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

struct NotesCase {
    const char* name;
    Bytes body;                   ///< one track's events
    // The last number of a MidiNote is a length, not an end tick: a note on at 240 and off at 720
    // is listed as 240, 480.
    std::vector<MidiNote> notes;  ///< what ReadMidiNotes finds in it
};

class ReadMidiNotesTest : public ::testing::TestWithParam<NotesCase> {};

TEST_P(ReadMidiNotesTest, PairsEveryNoteWithWhatEndsIt) {
    // An empty track goes in front to show that it keeps its own empty entry, so that index 1
    // still means the second track.
    const std::vector<std::vector<MidiNote>> tracks =
        ReadMidiNotes(FileWithTracks({{0x00, 0xFF, 0x2F, 0x00}, GetParam().body}));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(tracks[0].empty());
    EXPECT_EQ(tracks[1], GetParam().notes);
}

// In DrumHitStruckAgain the second 24 comes at tick 240 and closes the first hit with length 240;
// the track ends at 480, which gives the second hit 240 as well. In SameKeyOnTwoChannelsApart the
// offs come at 0x60 and 0xC0, and each must close the note of its own channel although the keys
// are equal.
INSTANTIATE_TEST_SUITE_P(Tracks, ReadMidiNotesTest,
                         ::testing::Values(
                             // A chord unit's way: two notes on together, off together under running status.
                             NotesCase{"ChordUnderRunningStatus",
                                       {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x54, 0x00, 0x40, 0x54, 0xBC,
                                        0x00, 0x3C, 0x00, 0x00, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00},
                                       {MidiNote{0, 0x3C, 0x54, 0, 7680}, MidiNote{0, 0x40, 0x54, 0, 7680}}},
                             NotesCase{"NoteOffStatusEndsTheNote",
                                       {0x81, 0x70, 0x91, 0x30, 0x64, 0x83, 0x60, 0x81, 0x30, 0x40, 0x00, 0xFF, 0x2F,
                                        0x00},
                                       {MidiNote{1, 0x30, 0x64, 240, 480}}},
                             // Drum hits: a key struck again ends the hit before; the last lasts to the end.
                             NotesCase{"DrumHitStruckAgain",
                                       {0x00, 0x99, 0x24, 0x64, 0x81, 0x70, 0x24, 0x50, 0x81, 0x70, 0xFF, 0x2F, 0x00},
                                       {MidiNote{9, 0x24, 0x64, 0, 240}, MidiNote{9, 0x24, 0x50, 240, 240}}},
                             NotesCase{"SameKeyOnTwoChannelsApart",
                                       {0x00, 0x90, 0x3C, 0x10, 0x00, 0x91, 0x3C, 0x20, 0x60, 0x80,
                                        0x3C, 0x00, 0x60, 0x81, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
                                       {MidiNote{0, 0x3C, 0x10, 0, 0x60}, MidiNote{1, 0x3C, 0x20, 0, 0xC0}}},
                             NotesCase{"NoNotes", {0x00, 0xFF, 0x2F, 0x00}, {}}),
                         testing::CaseName{});

TEST(ReadMidiNotes, RefusesWhatReadMidiFileRefuses) {
    // The chunk length of 3 is correct; it is the note-on that lacks its velocity byte.
    EXPECT_THROW(ReadMidiNotes(FileWithTracks({{0x00, 0x90, 0x3C}})), MidiFormatError);
}

/// A channel message at tick, as ReadMidiEvents gives it.
MidiTimedEvent Channel(std::uint64_t tick, std::uint8_t status, std::uint8_t first, std::uint8_t second = 0) {
    MidiTimedEvent event;
    event.tick = tick;
    event.message = {status, first, second};
    event.size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    return event;
}

TEST(ReadMidiEvents, MergesTheTracksByTickWritingOutRunningStatusAndKeepingTempos) {
    // Track 1: a tempo of 100 bpm (600000 us), a text event and a system-exclusive message, both left out.
    const Bytes tempoTrack{0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, 0x00, 0xFF, 0x01, 0x01,
                           'x',  0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x2F, 0x00};
    // Track 2: a program, then a note on and off under running status, at 0 and 480.
    const Bytes noteTrack{0x00, 0xC1, 0x05, 0x00, 0x91, 0x3C, 0x64, 0x83, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    // Track 3: a note at 240, between the other track's events.
    const Bytes otherTrack{0x81, 0x70, 0x92, 0x40, 0x50, 0x00, 0xFF, 0x2F, 0x00};
    const MidiEventList list = ReadMidiEvents(FileWithTracks({tempoTrack, noteTrack, otherTrack}));
    EXPECT_EQ(list.division, 960);
    MidiTimedEvent tempo;
    tempo.tempo = 600000;
    EXPECT_EQ(list.events, (std::vector<MidiTimedEvent>{tempo, Channel(0, 0xC1, 5), Channel(0, 0x91, 0x3C, 0x64),
                                                        Channel(240, 0x92, 0x40, 0x50), Channel(480, 0x91, 0x3C, 0)}));
}

TEST(ReadMidiEvents, RefusesWhatReadMidiFileRefuses) {
    EXPECT_THROW(ReadMidiEvents(FileWithTracks({{0x00, 0x90, 0x3C}})), MidiFormatError);
}

}  // namespace
}  // namespace vorella
