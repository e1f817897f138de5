#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "base/ByteFile.h"
#include "base/VorellaError.h"
#include "export/JackServer.h"
#include "export/MidiOutPlayer.h"
#include "export/MidiPorts.h"
#include "export/RecordingSink.h"
#include "export/SongBytes.h"
#include "export/SongClock.h"
#include "support/CaseName.h"
#include "support/RunCli.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using namespace std::chrono_literals;
using testing::JackRecorder;
using testing::JackServer;
using testing::ReceivedMessage;
using testing::SongBytes;

const std::string kRecorderPort = std::string("JACK: ") + JackRecorder::kPort;

/// A dummy JACK server and the test's recorder on it; skips the test when
/// either cannot be had.
class JackRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        m_server = JackServer::Start(whyNot);
        if (!m_server) GTEST_SKIP() << whyNot;
        m_recorder.emplace();
        if (!m_recorder->Ready()) GTEST_SKIP() << "the recorder could not join the dummy JACK server";
    }

    /// Waits until player has played to its end, at most limit.
    static void PlayToTheEnd(const MidiOutPlayer& player, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (player.IsPlaying() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    }
    /// What the recorder has once the messages in flight have arrived.
    std::vector<ReceivedMessage> Settled() {
        std::this_thread::sleep_for(60ms);
        return m_recorder->Received();
    }

    std::unique_ptr<JackServer> m_server;
    std::optional<JackRecorder> m_recorder;
};

/// How far arrivals stray from the song's times: each lag (arrival less the
/// note's time in the song) less the median lag, since the path's constant
/// latency is no timing error.
struct TimingErrors {
    Microseconds worst = 0;           ///< the largest, either way
    Microseconds worstFromFirst = 0;  ///< the same against the first note's lag instead of the median
    std::string each;                 ///< every note's, for a failure's message
};

TimingErrors ErrorsOf(const std::vector<Microseconds>& lags) {
    TimingErrors errors;
    if (lags.empty()) return errors;
    std::vector<Microseconds> sorted = lags;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const Microseconds median = sorted[sorted.size() / 2];
    for (Microseconds lag : lags) {
        errors.worst = std::max(errors.worst, std::abs(lag - median));
        errors.worstFromFirst = std::max(errors.worstFromFirst, std::abs(lag - lags.front()));
        errors.each += std::to_string(lag - median) + " ";
    }
    return errors;
}

bool IsNoteOn(const std::vector<std::uint8_t>& message) {
    return message.size() == 3 && (message[0] & 0xF0) == 0x90 && message[2] > 0;
}

/// A bar of 4/4 at 120 bpm: a melody of eighths on channel 0, a chord of
/// three on channel 1 at every bar, kick and hi-hat on channel 9; two bars.
Bytes ShortSong() {
    SongBytes song;
    song.Tempo(0, 120).At(0, {0xC0, 0}).At(0, {0xC1, 48});
    for (int eighth = 0; eighth < 16; ++eighth) song.Note(0, 60 + (eighth * 5) % 12, eighth * 480, 400);
    song.Track();
    for (int bar = 0; bar < 2; ++bar)
        for (int key : {48, 52, 55}) song.Note(1, key, bar * 3840, 3600);
    song.Track();
    for (int beat = 0; beat < 8; ++beat) song.Note(9, beat % 2 ? 42 : 36, beat * 960, 120);
    return song.File();
}

TEST_F(JackRoundTrip, EveryNoteArrivesInOrderWithin5MillisecondsOfItsTime) {
    const Bytes song = ShortSong();
    const MidiEventList events = ReadMidiEvents(song);
    const SongClock clock(events);
    std::vector<std::vector<std::uint8_t>> expectedNotes;
    std::vector<Microseconds> expectedTimes;
    for (const MidiTimedEvent& event : events.events) {
        std::vector<std::uint8_t> message(event.message.begin(), event.message.begin() + event.size);
        if (!IsNoteOn(message)) continue;
        expectedNotes.push_back(message);
        expectedTimes.push_back(clock.TimeOf(event.tick));
    }
    // A run in which the server itself stalled measures the machine, not
    // Vorella: it is played again, up to three times in all.
    int stalls = 0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        m_recorder->Clear();
        MidiOutPlayer player(OpenMidiOutPort(kRecorderPort));
        player.Open(song, "short.mid");
        player.Play();
        PlayToTheEnd(player, 10s);
        EXPECT_FALSE(player.IsPlaying());
        const std::vector<ReceivedMessage> received = Settled();
        stalls = received.empty() ? 0 : m_recorder->Stalls(received.front().frame, received.back().frame);
        if (stalls == 0) break;
        std::cout << "attempt " << attempt << ": the JACK server stalled " << stalls << " times\n";
    }
    if (stalls > 0) GTEST_SKIP() << "the dummy JACK server stalled in every attempt: this machine is too busy to time";
    std::vector<std::vector<std::uint8_t>> notes;
    std::vector<Microseconds> lags;
    std::vector<Microseconds> frameLags;
    testing::SoundingNotes sounding;
    for (const ReceivedMessage& message : Settled()) {
        sounding.Take(message.bytes);
        if (!IsNoteOn(message.bytes)) continue;
        const Microseconds expected = notes.size() < expectedTimes.size() ? expectedTimes[notes.size()] : 0;
        lags.push_back(message.time - expected);
        frameLags.push_back(message.FrameMicroseconds() - expected);
        notes.push_back(message.bytes);
    }
    ASSERT_EQ(notes, expectedNotes) << "every note, in the song's order";
    EXPECT_EQ(sounding.Hanging(), 0) << sounding.Which();
    const TimingErrors errors = ErrorsOf(lags);
    const TimingErrors frameErrors = ErrorsOf(frameLags);
    std::cout << "MIDI out timing over " << lags.size() << " notes: worst error " << errors.worst
              << " us from the median latency (" << errors.worstFromFirst
              << " us from the first note's); on the dummy server's frame clock " << frameErrors.worst << " us ("
              << frameErrors.worstFromFirst << " us)\n";
    RecordProperty("worst_error_us", static_cast<int>(errors.worst));
    EXPECT_LE(errors.worst, 5000) << "each note's error in us: " << errors.each;
}

/// What the test does to the player while its notes sound.
enum class Halt { Stop, Pause, Seek, Quit };

struct HaltCase {
    const char* name;
    Halt halt;
};

class HaltsSilence : public JackRoundTrip, public ::testing::WithParamInterface<HaltCase> {};

/// Two held chords of whole notes on channels 0 and 1 with their programs.
Bytes HeldChords() {
    SongBytes song;
    song.Tempo(0, 120).At(0, {0xC0, 19}).At(0, {0xC1, 33});
    for (int bar = 0; bar < 2; ++bar)
        for (int key : {60, 64, 67}) song.Note(bar, key, static_cast<std::uint64_t>(bar) * 480, 7680);
    return song.File();
}

TEST_P(HaltsSilence, NoNoteHangsAndEveryChannelHearsAllNotesOff) {
    std::optional<MidiOutPlayer> player(std::in_place, OpenMidiOutPort(kRecorderPort));
    player->Open(HeldChords(), "held.mid");
    player->Play();
    std::this_thread::sleep_for(400ms);
    const std::size_t before = m_recorder->Received().size();
    switch (GetParam().halt) {
        case Halt::Stop: player->Stop(); break;
        case Halt::Pause: player->Pause(); break;
        case Halt::Seek: player->Seek(3840); break;
        case Halt::Quit: player.reset(); break;
    }
    const std::vector<ReceivedMessage> received = Settled();
    testing::SoundingNotes sounding;
    std::vector<int> allNotesOff(16, 0);
    int programsAfter = 0;
    for (std::size_t i = 0; i < received.size(); ++i) {
        const std::vector<std::uint8_t>& bytes = received[i].bytes;
        if (GetParam().halt != Halt::Seek || i < before) sounding.Take(bytes);
        if (i < before) continue;
        if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0xB0 && bytes[1] == 123) ++allNotesOff[bytes[0] & 0x0F];
        if ((bytes[0] & 0xF0) == 0xC0) ++programsAfter;
    }
    if (GetParam().halt == Halt::Seek) {
        // What the seek sent before the notes of the new place.
        for (std::size_t i = before; i < received.size() && !IsNoteOn(received[i].bytes); ++i)
            sounding.Take(received[i].bytes);
        EXPECT_EQ(programsAfter, 2) << "both channels' programs are sent again at the new place";
    }
    EXPECT_EQ(sounding.Hanging(), 0) << "a note-off for every note that sounded: " << sounding.Which();
    EXPECT_EQ(allNotesOff, std::vector<int>(16, 1));
}

INSTANTIATE_TEST_SUITE_P(Halts, HaltsSilence,
                         ::testing::Values(HaltCase{"stop", Halt::Stop}, HaltCase{"pause", Halt::Pause},
                                           HaltCase{"seek", Halt::Seek}, HaltCase{"quit", Halt::Quit}),
                         testing::CaseName());

TEST_F(JackRoundTrip, TheHeadlessFrontPlaysTheSongItMadeToThePortAndExits) {
    testing::TempFolder folder;
    const testing::CliResult result = testing::RunCli(
        {"--patterns", VORELLA_SOURCE_PATTERNS_DIR, "--dir", folder.Path().string(), "--emotions", "calm", "--row",
         "Chorus:1", "--tempo", "240", "--seed", "7", "--quiet", "--midi-out", kRecorderPort});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::optional<Bytes> song = ReadBytes(folder / "out.mid");
    ASSERT_TRUE(song);
    std::vector<std::vector<std::uint8_t>> expected;
    for (const MidiTimedEvent& event : ReadMidiEvents(*song).events) {
        std::vector<std::uint8_t> message(event.message.begin(), event.message.begin() + event.size);
        if (IsNoteOn(message)) expected.push_back(message);
    }
    std::vector<std::vector<std::uint8_t>> received;
    testing::SoundingNotes sounding;
    for (const ReceivedMessage& message : Settled()) {
        sounding.Take(message.bytes);
        if (IsNoteOn(message.bytes)) received.push_back(message.bytes);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(received.size(), expected.size()) << "every note of the song arrives once";
    EXPECT_EQ(received, expected);
    EXPECT_EQ(sounding.Hanging(), 0) << sounding.Which();
}

TEST_F(JackRoundTrip, TheRecorderIsListedAndAMissingPortNamesTheOnesThere) {
    const std::vector<MidiPortName> ports = ListMidiOutPorts();
    EXPECT_NE(FindMidiPort(ports, kRecorderPort), ports.size());
    try {
        OpenMidiOutPort("JACK: nobody:in");
        FAIL() << "a port that is not there was opened";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find(kRecorderPort), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace vorella
