#include "midi/PlayBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

constexpr std::uint64_t kBar = kTicksPerBar;

/// One event at its tick from the start of the track.
struct At {
    std::uint64_t tick;
    Bytes event;
};

/// A track chunk of events in running status where the status repeats.
Bytes Track(const std::vector<At>& events) {
    Bytes data;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    for (const At& at : events) {
        AppendVariableLength(data, static_cast<std::uint32_t>(at.tick - tick));
        tick = at.tick;
        const bool channel = at.event[0] < 0xF0;
        data.insert(data.end(), at.event.begin() + (channel && at.event[0] == running ? 1 : 0), at.event.end());
        running = channel ? at.event[0] : 0;
    }
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes chunk{'M',
                'T',
                'r',
                'k',
                0,
                0,
                static_cast<std::uint8_t>(data.size() >> 8),
                static_cast<std::uint8_t>(data.size() & 0xFF)};
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

Bytes File(int format, const std::vector<Bytes>& tracks) {
    Bytes file{'M',  'T',
               'h',  'd',
               0,    0,
               0,    6,
               0,    static_cast<std::uint8_t>(format),
               0,    static_cast<std::uint8_t>(tracks.size()),
               0x03, 0xC0};
    for (const Bytes& track : tracks) file.insert(file.end(), track.begin(), track.end());
    return file;
}

At NoteOn(std::uint64_t tick, std::uint8_t key) { return At{tick, {0x90, key, 100}}; }
At NoteOff(std::uint64_t tick, std::uint8_t key) { return At{tick, {0x90, key, 0}}; }

/// Three bars at 120 beats per minute: a conductor and a melody whose notes
/// end at, cross and start at the second bar.
Bytes ThreeBarSong() {
    const Bytes conductor = Track({At{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}});
    const Bytes melody = Track({At{0, {0xC0, 0x05}}, NoteOn(0, 60), NoteOff(960, 60), NoteOn(1920, 62),
                                NoteOn(2880, 64), NoteOff(3840, 62), NoteOn(3840, 65), NoteOff(5760, 64),
                                NoteOff(7680, 65), NoteOn(7680, 67), NoteOff(11520, 67)});
    return File(1, {conductor, melody});
}

/// The melody's notes as key, start and length.
using Notes = std::vector<std::tuple<int, std::uint64_t, std::uint64_t>>;

Notes KeysStartsLengths(const std::vector<MidiNote>& notes) {
    Notes out;
    for (const MidiNote& note : notes) out.emplace_back(note.key, note.startTick, note.lengthTicks);
    return out;
}

const Notes kMelody{{60, 0, 960}, {62, 1920, 1920}, {64, 2880, 2880}, {65, 3840, 3840}, {67, 7680, 3840}};

struct PlayCase {
    const char* name;
    PlayOptions options;
    Notes melody;                    ///< the melody in the bytes played
    std::vector<int> clicksPerBar;   ///< bar by bar of the bytes played
    std::vector<int> accentsPerBar;  ///< clicks of the bar key
    PlayLayout layout;
};

class PlayBytesTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayBytesTest, AddsTheClicksAndMovesTheSongByTheCountIn) {
    const PlayCase& c = GetParam();
    const Bytes song = ThreeBarSong();
    const PlayBytes played = MakePlayBytes(song, c.options);
    EXPECT_EQ(played.layout, c.layout);
    EXPECT_EQ(ReadMidiFile(played.bytes).format, 1);
    const auto tracks = ReadMidiNotes(played.bytes);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_TRUE(tracks[0].empty());
    EXPECT_EQ(KeysStartsLengths(tracks[1]), c.melody);

    std::vector<int> clicks(c.clicksPerBar.size(), 0);
    std::vector<int> accents(c.clicksPerBar.size(), 0);
    for (const MidiNote& click : tracks[2]) {
        EXPECT_EQ(click.channel, kClickChannel);
        EXPECT_EQ(click.startTick % kTicksPerQuarter, 0u);
        const std::size_t bar = click.startTick / kBar;
        ASSERT_LT(bar, clicks.size()) << "a click after the song, at " << click.startTick;
        ++clicks[bar];
        if (click.key == kClickBarKey) {
            ++accents[bar];
            EXPECT_EQ(click.startTick % kBar, 0u) << "an accent off the bar";
        } else {
            EXPECT_EQ(click.key, kClickBeatKey);
        }
    }
    EXPECT_EQ(clicks, c.clicksPerBar);
    EXPECT_EQ(accents, c.accentsPerBar);

    // The tempo stays at the start, so the count-in has the song's tempo.
    const Bytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    EXPECT_TRUE(std::equal(tempo.begin(), tempo.end(), played.bytes.begin() + 22));
}

/// notes one bar later.
Notes Later(const Notes& notes) {
    Notes out;
    for (auto [key, start, length] : notes) out.emplace_back(key, start + kBar, length);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, PlayBytesTest,
    ::testing::Values(
        PlayCase{"Metronome", {false, 0, true}, kMelody, {4, 4, 4}, {1, 1, 1}, {}},
        PlayCase{"CountIn", {true, 0, false}, Later(kMelody), {4, 0, 0, 0}, {1, 0, 0, 0}, {0, kBar}},
        PlayCase{"CountInAndMetronome", {true, 0, true}, Later(kMelody), {4, 4, 4, 4}, {1, 1, 1, 1}, {0, kBar}},
        // A note ending at the count-in ends before it, one crossing it is held
        // through it, one starting there starts after it.
        PlayCase{"CountInAtTheSecondBar",
                 {true, kBar, true},
                 {{60, 0, 960}, {62, 1920, 1920}, {64, 2880, 2880 + kBar}, {65, 2 * kBar, 3840}, {67, 3 * kBar, 3840}},
                 {4, 4, 4, 4},
                 {1, 1, 1, 1},
                 {kBar, kBar}}),
    testing::CaseName());

TEST(PlayBytes, WithoutOptionsAreTheSongsBytes) {
    const Bytes song = ThreeBarSong();
    EXPECT_EQ(MakePlayBytes(song, PlayOptions{}).bytes, song);
}

TEST(PlayBytes, AFormat0SongBecomesFormat1WithTheClicksBeside) {
    const Bytes song = File(0, {Track({NoteOn(0, 60), NoteOff(kBar, 60)})});
    const PlayBytes played = MakePlayBytes(song, PlayOptions{true, 0, false});
    EXPECT_EQ(ReadMidiFile(played.bytes).format, 1);
    const auto tracks = ReadMidiNotes(played.bytes);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(KeysStartsLengths(tracks[0]), (Notes{{60, kBar, kBar}}));
    EXPECT_EQ(tracks[1].size(), 4u);
}

TEST(PlayBytes, OnlyTheTracksTheHeaderAnnouncesArePlayed) {
    // A header of one track, then that track and a cut-off chunk that claims more.
    Bytes song = File(1, {Track({NoteOn(0, 60), NoteOff(kBar, 60)})});
    song.insert(song.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0xDE, 0x00, 0x90, 0x3C});
    const auto tracks = ReadMidiNotes(MakePlayBytes(song, PlayOptions{true, 0, true}).bytes);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(KeysStartsLengths(tracks[0]), (Notes{{60, kBar, kBar}}));
}

TEST(PlayBytes, AGapTheCountInMakesTooLongForADeltaIsBridged) {
    // A note before the count-in, and one after it as far on as a delta reaches.
    const std::uint64_t far = 10 + 0x0FFFFFFF;
    const Bytes song = File(1, {Track({NoteOn(0, 60), NoteOff(10, 60), NoteOn(far, 62), NoteOff(far + 10, 62)})});
    const auto tracks = ReadMidiNotes(MakePlayBytes(song, PlayOptions{true, kBar, false}).bytes);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(KeysStartsLengths(tracks[0]), (Notes{{60, 0, 10}, {62, far + kBar, 10}}));
}

TEST(PlayBytes, TheMetronomeStopsWhereNoSongGoes) {
    const Bytes song =
        File(1, {Track({NoteOn(0, 60), NoteOff(0x0FFFFFFF, 60), At{0x0FFFFFFF * 2ULL, {0xFF, 0x01, 0x00}}})});
    const auto tracks = ReadMidiNotes(MakePlayBytes(song, PlayOptions{false, 0, true}).bytes);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[1].size(), kMostClickedBeats);
}

TEST(PlayBytes, ADamagedSongIsRefused) {
    Bytes song = ThreeBarSong();
    song.resize(song.size() - 3);
    EXPECT_THROW(MakePlayBytes(song, PlayOptions{true, 0, true}), MidiFormatError);
}

struct LayoutCase {
    const char* name;
    std::uint64_t songTick;
    std::uint64_t playTick;
    std::uint64_t songTickBack;  ///< SongTickOf(playTick)
};

class PlayLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PlayLayoutTest, MapsTicksAcrossTheCountIn) {
    const PlayLayout layout{2 * kBar, kBar};
    EXPECT_EQ(layout.PlayTickOf(GetParam().songTick), GetParam().playTick);
    EXPECT_EQ(layout.SongTickOf(GetParam().playTick), GetParam().songTickBack);
}

INSTANTIATE_TEST_SUITE_P(Ticks, PlayLayoutTest,
                         ::testing::Values(LayoutCase{"Before", 100, 100, 100},
                                           LayoutCase{"AtTheCountIn", 2 * kBar, 3 * kBar, 2 * kBar},
                                           LayoutCase{"After", 2 * kBar + 5, 3 * kBar + 5, 2 * kBar + 5}),
                         testing::CaseName());

TEST(PlayLayout, DuringTheCountInTheSongWaitsAtItsStart) {
    const PlayLayout layout{2 * kBar, kBar};
    EXPECT_EQ(layout.SongTickOf(2 * kBar + 960), 2 * kBar);
}

}  // namespace
}  // namespace vorella
