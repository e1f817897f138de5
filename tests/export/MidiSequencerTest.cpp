#include "export/MidiSequencer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "export/RecordingSink.h"
#include "export/SongBytes.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

using testing::RecordingSink;
using testing::SentMessage;
using testing::SongBytes;

constexpr Microseconds kQuarterAt120 = 500000;  // 960 ticks
using Message = std::vector<std::uint8_t>;

MidiEventList Events(const SongBytes& song) { return ReadMidiEvents(song.File()); }

/// The messages the sink took from index first on.
std::vector<Message> SentFrom(const RecordingSink& sink, std::size_t first) {
    std::vector<Message> messages;
    for (std::size_t i = first; i < sink.sent.size(); ++i) messages.push_back(sink.sent[i].bytes);
    return messages;
}

/// All Notes Off on every channel, as every halt ends.
std::vector<Message> AllNotesOff() {
    std::vector<Message> messages;
    for (std::uint8_t channel = 0; channel < 16; ++channel)
        messages.push_back({static_cast<std::uint8_t>(0xB0 | channel), 123, 0});
    return messages;
}

std::vector<Message> Join(std::vector<Message> first, const std::vector<Message>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// --- where ticks fall in time ------------------------------------------------

struct ClockCase {
    const char* name;
    std::uint64_t tick;
    Microseconds time;
};

class SongClockTimes : public ::testing::TestWithParam<ClockCase> {};

// 120 bpm to tick 1920, 60 bpm to tick 2880, then 240 bpm.
TEST_P(SongClockTimes, TickAndTimeAgree) {
    const SongClock clock(Events(SongBytes().Tempo(1920, 60).Tempo(2880, 240)));
    EXPECT_EQ(clock.TimeOf(GetParam().tick), GetParam().time);
    EXPECT_EQ(clock.TickAt(GetParam().time), GetParam().tick);
}

INSTANTIATE_TEST_SUITE_P(TempoMap, SongClockTimes,
                         ::testing::Values(ClockCase{"start", 0, 0}, ClockCase{"first_beat_at_120", 960, kQuarterAt120},
                                           ClockCase{"at_the_change_to_60", 1920, 2 * kQuarterAt120},
                                           ClockCase{"one_beat_at_60", 2880, 4 * kQuarterAt120},
                                           ClockCase{"one_beat_at_240", 3840, 4 * kQuarterAt120 + kQuarterAt120 / 2}),
                         testing::CaseName());

TEST(SongClock, PlaysAt120BeforeTheFirstTempoAndSkipsATempoOfZero) {
    const Bytes zeroTempo = SongBytes().At(0, {0xFF, 0x51, 0x03, 0, 0, 0}).File();
    const SongClock clock(ReadMidiEvents(zeroTempo));
    EXPECT_EQ(clock.TimeOf(960), kQuarterAt120);
}

// --- the scripted clock ------------------------------------------------------

/// A chord of two notes at beat 1 on channel 0 (program 5), a note at beat 2
/// on channel 9 (program 0 with bank 1), 120 bpm.
SongBytes SmallSong() {
    return SongBytes()
        .At(0, {0xC0, 5})
        .At(0, {0xB9, 0, 1})
        .At(0, {0xC9, 0})
        .At(0, {0xB0, 7, 90})
        .Note(0, 60, 960, 960)
        .Note(0, 64, 960, 960)
        .Note(9, 36, 1920, 240);
}

TEST(MidiSequencer, SendsEachMessageAtItsTimeAndNoEarlier) {
    RecordingSink sink;
    MidiSequencer sequencer(Events(SmallSong()), sink);
    const Microseconds start = 1'000'000;
    sink.now = start;
    sequencer.Start(start);
    EXPECT_EQ(sink.sent.size(), 4U) << "the four messages at tick 0";
    ASSERT_EQ(sequencer.NextDue(), start + kQuarterAt120);
    sink.now = start + kQuarterAt120 - 1;
    sequencer.Advance(sink.now);
    EXPECT_EQ(sink.sent.size(), 4U);
    // A late wake-up sends what is due at once and nothing after it, each
    // message with the time it was due, so a port that places messages in
    // time loses nothing by the lateness.
    sink.now = start + kQuarterAt120 + 700;
    sequencer.Advance(sink.now);
    EXPECT_EQ(SentFrom(sink, 4), (std::vector<Message>{{0x90, 60, 100}, {0x90, 64, 100}}));
    EXPECT_EQ(sink.sent[4].due, start + kQuarterAt120);
    EXPECT_EQ(sink.sent[5].due, start + kQuarterAt120);
    EXPECT_EQ(sequencer.NextDue(), start + 2 * kQuarterAt120) << "the schedule keeps its beat after a late call";
    EXPECT_EQ(sequencer.TickAt(start + kQuarterAt120 + kQuarterAt120 / 2), 1440U);
}

TEST(MidiSequencer, PlaysToTheEndThenStartsAgainFromTheBeginning) {
    RecordingSink sink;
    MidiSequencer sequencer(Events(SmallSong()), sink);
    sequencer.Start(0);
    sequencer.Advance(10 * kQuarterAt120);
    EXPECT_TRUE(sequencer.Finished());
    EXPECT_FALSE(sequencer.Running());
    EXPECT_EQ(sequencer.NextDue(), std::nullopt);
    EXPECT_EQ(sequencer.TickAt(20 * kQuarterAt120), sequencer.LengthTicks());
    const std::size_t once = sink.sent.size();
    sequencer.Start(20 * kQuarterAt120);
    EXPECT_EQ(sink.sent.size(), once + 4) << "the beginning's program changes again";
}

TEST(MidiSequencer, PauseEndsEverySoundingNoteAndResumeShiftsTheSchedule) {
    RecordingSink sink;
    MidiSequencer sequencer(Events(SmallSong()), sink);
    sequencer.Start(0);
    sequencer.Advance(kQuarterAt120 + 10);
    const std::size_t before = sink.sent.size();
    sequencer.Pause(kQuarterAt120 + 100);
    EXPECT_EQ(SentFrom(sink, before), Join({{0x80, 60, 0}, {0x80, 64, 0}}, AllNotesOff()));
    EXPECT_EQ(sequencer.NextDue(), std::nullopt);
    // Paused for three seconds: the note-offs due at beat 2 come three seconds late.
    sequencer.Start(kQuarterAt120 + 100 + 3'000'000);
    EXPECT_EQ(sequencer.NextDue(), 2 * kQuarterAt120 + 3'000'000);
}

TEST(MidiSequencer, StopSilencesAndTheNextStartIsTheBeginning) {
    RecordingSink sink;
    MidiSequencer sequencer(Events(SmallSong()), sink);
    sequencer.Start(0);
    sequencer.Advance(kQuarterAt120);
    const std::size_t before = sink.sent.size();
    sequencer.Stop(kQuarterAt120 + 50);
    EXPECT_EQ(SentFrom(sink, before), Join({{0x80, 60, 0}, {0x80, 64, 0}}, AllNotesOff()));
    EXPECT_EQ(sequencer.TickAt(5 * kQuarterAt120), 0U);
    sequencer.Start(5 * kQuarterAt120);
    EXPECT_EQ(sink.sent.back().bytes, (Message{0xB0, 7, 90}));
}

TEST(MidiSequencer, SeekSilencesThenRestoresEachChannelsProgramAndControllers) {
    RecordingSink sink;
    MidiSequencer sequencer(Events(SmallSong()), sink);
    sequencer.Start(0);
    sequencer.Advance(kQuarterAt120);
    const std::size_t before = sink.sent.size();
    sequencer.Seek(1900, kQuarterAt120 + 5);
    const std::vector<Message> chase{{0xC0, 5}, {0xB0, 7, 90}, {0xB9, 0, 1}, {0xC9, 0}};
    EXPECT_EQ(SentFrom(sink, before), Join(Join({{0x80, 60, 0}, {0x80, 64, 0}}, AllNotesOff()), chase))
        << "the notes of the chord are ended by the seek, not left to their own note-offs";
    // From tick 1900 on, the drum at tick 1920 (two beats in) is next.
    EXPECT_EQ(sequencer.NextDue(), kQuarterAt120 + 5 + (2 * kQuarterAt120 - 1900 * kQuarterAt120 / 960));
}

TEST(MidiSequencer, LoopJumpsBackAtItsEndOnTheBeatEvenWhenWokenLate) {
    RecordingSink sink;
    MidiSequencer sequencer(Events(SmallSong()), sink);
    sequencer.SetLoop(LoopTicks{960, 1920}, 0);
    sequencer.Start(0);
    sequencer.Advance(kQuarterAt120);
    ASSERT_EQ(sequencer.NextDue(), 2 * kQuarterAt120) << "the jump is due at the loop's end";
    const std::size_t before = sink.sent.size();
    sequencer.Advance(2 * kQuarterAt120 + 300);
    // The chord's note-offs at tick 1920 lie at the loop's end, so the jump
    // ends the notes and the loop's first events come again.
    EXPECT_EQ(SentFrom(sink, before),
              Join(Join({{0x80, 60, 0}, {0x80, 64, 0}}, AllNotesOff()),
                   {{0xC0, 5}, {0xB0, 7, 90}, {0xB9, 0, 1}, {0xC9, 0}, {0x90, 60, 100}, {0x90, 64, 100}}));
    EXPECT_EQ(sequencer.NextDue(), 3 * kQuarterAt120) << "the second pass starts at the first pass's end";
    for (std::size_t i = before; i < sink.sent.size(); ++i)
        EXPECT_EQ(sink.sent[i].due, 2 * kQuarterAt120)
            << "message " << i << " is due at the loop's end, not at the late call";
    EXPECT_FALSE(sequencer.Finished());
}

struct LoopCase {
    const char* name;
    std::optional<LoopTicks> range;
    bool loops;
};

class LoopRanges : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopRanges, OnlyARangeOfSomeLengthLoops) {
    RecordingSink sink;
    MidiSequencer sequencer(Events(SmallSong()), sink);
    sequencer.SetLoop(GetParam().range, 0);
    sequencer.Start(0);
    sequencer.Advance(60'000'000);
    EXPECT_EQ(sequencer.Finished(), !GetParam().loops);
}

INSTANTIATE_TEST_SUITE_P(Ranges, LoopRanges,
                         ::testing::Values(LoopCase{"none", std::nullopt, false},
                                           LoopCase{"empty", LoopTicks{960, 960}, false},
                                           LoopCase{"backwards", LoopTicks{1920, 960}, false},
                                           LoopCase{"one_tick", LoopTicks{0, 1}, true},
                                           LoopCase{"past_the_end", LoopTicks{960, 100000}, true}),
                         testing::CaseName());

}  // namespace
}  // namespace vorella
