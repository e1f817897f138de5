// The stems' MIDI files: each role's track on its own with the tempo track.

#include "export/internal/StemFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportTestSongs.h"
#include "base/VorellaError.h"
#include "midi/MidiReader.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

struct StemsCase {
    const char* name;
    bool band;
    std::vector<std::string> roles;
};

class SongStemsTest : public ::testing::TestWithParam<StemsCase> {};

TEST_P(SongStemsTest, EveryRoleIsItsTrackWithTheTempoTrack) {
    testing::TempFolder folder;
    const Song song = testing::ShortSong(folder, {{"1", SectionKind::Verse}, {"1", SectionKind::Chorus}}, 3);
    const BandSong band = MakeBand(song, testing::ShippedStyle("Rock"), 3);
    const Bytes& whole = GetParam().band ? band.file : song.songFile;
    const std::vector<Stem> stems = SongStems(song, GetParam().band ? &band : nullptr);

    std::vector<std::string> roles;
    for (const Stem& stem : stems) roles.push_back(stem.role);
    EXPECT_EQ(roles, GetParam().roles);
    const auto wholeNotes = ReadMidiNotes(whole);
    const auto wholeSummary = ReadMidiFile(whole);
    for (std::size_t i = 0; i < stems.size(); ++i) {
        SCOPED_TRACE(stems[i].role);
        const MidiFileSummary summary = ReadMidiFile(stems[i].midi);
        EXPECT_EQ(summary.format, 1);
        EXPECT_EQ(summary.division, wholeSummary.division);
        ASSERT_EQ(summary.tracks.size(), 2u);
        EXPECT_EQ(summary.tracks[0].endTick, wholeSummary.tracks[0].endTick) << "the tempo track as it was";
        const auto notes = ReadMidiNotes(stems[i].midi);
        EXPECT_TRUE(notes[0].empty()) << "the tempo track plays no note";
        ASSERT_FALSE(notes[1].empty());
        EXPECT_EQ(notes[1], wholeNotes[i + 1]) << "the role's notes, every one";
        std::uint16_t channels = 0;
        for (const MidiNote& note : notes[1]) channels = static_cast<std::uint16_t>(channels | (1u << note.channel));
        EXPECT_EQ(stems[i].channels, channels);
        for (std::size_t j = 0; j < i; ++j) EXPECT_EQ(stems[i].channels & stems[j].channels, 0) << stems[j].role;
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, SongStemsTest,
                         ::testing::Values(StemsCase{"PlainSong", false, {"drums", "chords", "melody"}},
                                           StemsCase{"Band",
                                                     true,
                                                     {"drums", "chords", "melody", "harmony", "counter-melody",
                                                      "guitar-riff", "bass"}}),
                         testing::CaseName{});

TEST(TrackWithTempoTest, RefusesTheTempoTrackItselfAndATrackPastTheLast) {
    testing::TempFolder folder;
    const Song song = testing::ShortSong(folder, {{"1", SectionKind::Verse}}, 1);
    EXPECT_THROW(TrackWithTempo(song.songFile, 0), VorellaError);
    EXPECT_THROW(TrackWithTempo(song.songFile, 4), VorellaError);
    Bytes cut(song.songFile.begin(), song.songFile.begin() + 30);
    EXPECT_THROW(TrackWithTempo(cut, 1), VorellaError) << "a track cut short";
}

TEST(StemFileNameTest, IsTheSongsNameAndTheRole) {
    EXPECT_EQ(StemFileName("song", Stem{"counter-melody", {}, 0}, ".wav"), "song-counter-melody.wav");
}

}  // namespace
}  // namespace vorella
