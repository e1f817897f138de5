// File > Open without a window: what OpenSongPath finds at a path (a kept
// song's folder or one of its files, a request with or without its seed, a
// song file Vorella wrote with or without its band beside it, any other MIDI
// file), what it refuses and why, and the sketch of a foreign file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "history/SongHistory.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/MadeSong.h"
#include "support/MidiBytes.h"
#include "support/TempFolder.h"
#include "view/ForeignSketch.h"
#include "view/OpenedSong.h"

namespace vorella::testing {
namespace {

Song MakeSong(const TempFolder& folder, const SongRequest& request, std::uint32_t seed) {
    return MadeSong(folder.Path(), request, seed);
}

const Style& RockStyle() {
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    return *FindStyle(styles, "Rock");
}

struct ForeignCase {
    const char* name;
    Bytes file;
    std::string melodyRole;
    std::vector<SketchNote> melody;
    std::string chordRole;
    std::vector<std::string> bandRoles;
    std::size_t drumHits;
    long lengthTicks;
};

class ForeignFileTest : public ::testing::TestWithParam<ForeignCase> {
protected:
    TempFolder folder;
};

TEST_P(ForeignFileTest, IsShownWithItsTracksOnTheSongViewsTicks) {
    folder.Write("theirs.mid", GetParam().file);
    const OpenedSong opened = OpenSongPath(folder / "theirs.mid");
    EXPECT_EQ(opened.kind, OpenedKind::ForeignFile);
    EXPECT_EQ(opened.division, 480);
    EXPECT_EQ(opened.played, folder / "theirs.mid");
    const SongSketch& sketch = opened.sketch;
    EXPECT_EQ(sketch.tempo, 100);
    EXPECT_TRUE(sketch.sections.empty());
    EXPECT_TRUE(sketch.chords.empty());
    EXPECT_EQ(sketch.melody.role, GetParam().melodyRole);
    EXPECT_EQ(sketch.melody.notes, GetParam().melody);
    EXPECT_EQ(sketch.chordNotes.role, GetParam().chordRole);
    std::vector<std::string> roles;
    for (const SketchLane& lane : sketch.bandLanes) roles.push_back(lane.role);
    EXPECT_EQ(roles, GetParam().bandRoles);
    EXPECT_EQ(sketch.drums.notes.size(), GetParam().drumHits);
    EXPECT_EQ(sketch.lengthTicks, GetParam().lengthTicks);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    ::testing::Values(
        // One track of every channel: one lane, drums and all.
        ForeignCase{"Format0",
                    ForeignFile(0, 480, {{Tempo100(), On(0, 0, 60), Off(480, 0, 60), On(480, 9, 36), Off(720, 9, 36)}}),
                    "Track 1",
                    {{60, 0, 960, 100}, {36, 960, 480, 100}},
                    "",
                    {},
                    0,
                    1440},
        ForeignCase{"Format1",
                    ForeignFile(1, 480,
                                {{Tempo100()},
                                 {On(0, 0, 60), Off(240, 0, 60), On(240, 0, 64), Off(480, 0, 64)},
                                 {On(0, 9, 36), Off(120, 9, 36), On(480, 9, 38), Off(600, 9, 38)},
                                 {Named("Strings\x1b[2J"), On(0, 1, 67), Off(1920, 1, 67)},
                                 {Named(std::string(40, 'b')), On(960, 2, 70), Off(1440, 2, 70)}}),
                    "Track 2",
                    {{60, 0, 480, 100}, {64, 480, 480, 100}},
                    "Strings[2J",
                    {std::string(24, 'b')},
                    2,
                    3840}),
    CaseName{});

struct TempoCase {
    const char* name;
    std::optional<std::uint32_t> microseconds;  ///< a quarter's, of the file's first tempo event; none: no event
    int tempo;                                  ///< beats per minute the sketch shows
};

class ForeignTempoTest : public ::testing::TestWithParam<TempoCase> {};

TEST_P(ForeignTempoTest, IsTheFirstTempoEventRoundedAndKeptInTheTempoRange) {
    std::vector<MidiEvent> track;
    if (GetParam().microseconds) track.push_back(TempoEvent(*GetParam().microseconds));
    track.push_back(TempoEvent(1000000));  // a later change is not the song's tempo
    track.push_back(On(0, 0, 60));
    track.push_back(Off(96, 0, 60));
    const SongSketch sketch = SketchOfForeignFile(ForeignFile(0, 96, {track}), 96);
    EXPECT_EQ(sketch.tempo, GetParam().tempo);
    EXPECT_EQ(sketch.lengthTicks, 960) << "a quarter of the file's ticks is 960 of the sketch's";
}

INSTANTIATE_TEST_SUITE_P(Tempos, ForeignTempoTest,
                         ::testing::Values(TempoCase{"Exact", 600000u, 100},
                                           // 124.9997 beats per minute, rounded up, not cut down.
                                           TempoCase{"RoundedToTheNearest", 480001u, 125},
                                           TempoCase{"TooFastIsKeptAt320", 100000u, kMaxTempo},
                                           TempoCase{"TooSlowIsKeptAt40", 2000000u, kMinTempo},
                                           TempoCase{"ZeroMeansTheDefault", 0u, kDefaultTempo}),
                         CaseName{});

TEST(ForeignTempo, WithoutATempoEventTheFileFormatsDefault) {
    const Bytes file = ForeignFile(0, 480, {{On(0, 0, 60), Off(480, 0, 60)}});
    EXPECT_EQ(SketchOfForeignFile(file, 480).tempo, kDefaultTempo);
}

struct SongTempoCase {
    const char* name;
    int tempo;
};

class VorellaSongTempoTest : public ::testing::TestWithParam<SongTempoCase> {
protected:
    TempFolder folder;
};

TEST_P(VorellaSongTempoTest, TellsASongFileOfOursByItsConductorTrack) {
    SongRequest request;
    request.tempo = GetParam().tempo;
    const Song song = MakeSong(folder, request, 3);
    EXPECT_EQ(VorellaSongTempo(song.songFile), GetParam().tempo);
    const Bytes cut(song.songFile.begin(), song.songFile.begin() + 30);
    EXPECT_EQ(VorellaSongTempo(cut), std::nullopt) << "a file cut inside its conductor track";
}

INSTANTIATE_TEST_SUITE_P(Tempos, VorellaSongTempoTest,
                         ::testing::Values(SongTempoCase{"Slowest", kMinTempo}, SongTempoCase{"Default", 120},
                                           SongTempoCase{"Fastest", kMaxTempo}),
                         CaseName{});

TEST(VorellaSongTempo, AnotherProgramsFileAtTheSameTempoIsNotOurs) {
    EXPECT_EQ(VorellaSongTempo(ForeignFile(1, 960, {{TempoEvent(500000)}, {On(0, 0, 60), Off(960, 0, 60)}})),
              std::nullopt);
}

/// A working folder holding one song in every form File > Open takes: kept
/// in a history (with its band), its request and seed copied out, its song
/// file alone and with its band beside it, and a foreign file.
class OpenSongPathTest : public ::testing::Test {
protected:
    OpenSongPathTest() {
        SongRequest request;
        request.emotions = {10, 13, 140};
        song = MakeSong(folder, request, kSeed);
        band = MakeBand(song, RockStyle(), kSeed);
        kept = SongHistory(folder / "history").Add(KeptSongOf(song, kSeed, band.file, "Rock"));
        std::filesystem::create_directories(folder / "copy");
        std::filesystem::copy_file(kept.folder / kKeptRequestName, folder / "copy" / kKeptRequestName);
        std::filesystem::copy_file(kept.folder / kKeptSeedName, folder / "copy" / kKeptSeedName);
        std::filesystem::create_directories(folder / "alone");
        std::filesystem::copy_file(kept.folder / kKeptRequestName, folder / "alone" / "my request");
        std::filesystem::create_directories(folder / "badseed");
        std::filesystem::copy_file(kept.folder / kKeptRequestName, folder / "badseed" / kKeptRequestName);
        folder.Write("badseed/seed", Bytes{'1', '2', 'x'});
        folder.Write("mine.MID", song.songFile);
        std::filesystem::create_directories(folder / "banded");
        folder.Write("banded/mine.mid", song.songFile);
        folder.Write("banded/mine-band.mid", band.file);
        folder.Write("theirs.mid", ForeignFile(0, 480, {{On(0, 0, 60), Off(480, 0, 60)}}));
        std::filesystem::create_directory_symlink(kept.folder, folder / "link to kept");
        // A kept folder whose report went missing: made again from its request and seed.
        std::filesystem::create_directories(folder / "noreport");
        for (const char* name : {kKeptSongName, kKeptBandName, kKeptRequestName, kKeptSeedName})
            std::filesystem::copy_file(kept.folder / name, folder / "noreport" / name);
    }

    static constexpr std::uint32_t kSeed = 4000000000u;
    TempFolder folder;
    Song song;
    BandSong band;
    HistoryEntry kept;
};

struct PathCase {
    const char* name;
    const char* path;  ///< in the working folder; "KEPT" stands for the kept song's folder
    OpenedKind kind;
    bool seeded;         ///< the opened song has the song's seed
    std::size_t lanes;   ///< the band's lanes in the sketch
    const char* played;  ///< what Play plays, as path is written; empty: nothing (a request)
};

class OpenedPathTest : public OpenSongPathTest, public ::testing::WithParamInterface<PathCase> {
protected:
    std::filesystem::path Resolved(const std::string& path) const {
        if (path.rfind("KEPT", 0) == 0) return kept.folder.string() + path.substr(4);
        return folder / path;
    }
};

TEST_P(OpenedPathTest, IsReadAsWhatItHolds) {
    const OpenedSong opened = OpenSongPath(Resolved(GetParam().path));
    EXPECT_EQ(opened.kind, GetParam().kind);
    EXPECT_EQ(opened.seed, GetParam().seeded ? std::optional<std::uint32_t>(kSeed) : std::nullopt);
    EXPECT_EQ(opened.sketch.bandLanes.size(), GetParam().lanes);
    const std::string played = GetParam().played;
    EXPECT_EQ(opened.played, played.empty() ? std::filesystem::path() : Resolved(played));
    if (opened.kind == OpenedKind::Request) {
        EXPECT_EQ(opened.request.emotions, song.madeFrom.emotions);
        EXPECT_EQ(opened.bandStyle, "Rock");
        EXPECT_TRUE(opened.songFile.empty());
        return;
    }
    if (opened.kind == OpenedKind::ForeignFile) {
        EXPECT_EQ(opened.songFile, folder.Read(GetParam().path));
        return;
    }
    EXPECT_EQ(opened.songFile, song.songFile);
    EXPECT_EQ(opened.sketch.melody, SketchOfSong(song).melody);
    EXPECT_EQ(opened.bandFile.has_value(), GetParam().lanes > 0);
    if (opened.kind != OpenedKind::KeptSong) {
        EXPECT_TRUE(opened.sketch.sections.empty()) << "without its request a song file has no sections";
        return;
    }
    ASSERT_TRUE(opened.entry && opened.kept);
    EXPECT_EQ(std::filesystem::canonical(opened.entry->folder), std::filesystem::canonical(kept.folder));
    EXPECT_TRUE(opened.entry->hasBand);
    EXPECT_EQ(opened.sketch.sections, SketchOfSong(song).sections);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenedPathTest,
    ::testing::Values(PathCase{"KeptFolder", "KEPT", OpenedKind::KeptSong, true, 4, "KEPT/band.mid"},
                      PathCase{"KeptSongFile", "KEPT/song.mid", OpenedKind::KeptSong, true, 4, "KEPT/band.mid"},
                      PathCase{"KeptBandFile", "KEPT/band.mid", OpenedKind::KeptSong, true, 4, "KEPT/band.mid"},
                      PathCase{"KeptRequest", "KEPT/request", OpenedKind::KeptSong, true, 4, "KEPT/band.mid"},
                      PathCase{"LinkToAKeptFolder", "link to kept", OpenedKind::KeptSong, true, 4, "KEPT/band.mid"},
                      PathCase{"RequestWithItsSeed", "copy/request", OpenedKind::Request, true, 0, ""},
                      PathCase{"FolderOfARequestAndSeed", "copy", OpenedKind::Request, true, 0, ""},
                      PathCase{"KeptFolderWithoutItsReport", "noreport", OpenedKind::Request, true, 0, ""},
                      PathCase{"RequestOfAFolderWithoutReport", "noreport/request", OpenedKind::Request, true, 0, ""},
                      PathCase{"RequestAlone", "alone/my request", OpenedKind::Request, false, 0, ""},
                      PathCase{"RequestWithAnUnreadableSeed", "badseed/request", OpenedKind::Request, false, 0, ""},
                      PathCase{"SongFileInCapitals", "mine.MID", OpenedKind::SongFile, false, 0, "mine.MID"},
                      PathCase{"SongFileWithItsBand", "banded/mine.mid", OpenedKind::SongFile, false, 4,
                               "banded/mine-band.mid"},
                      PathCase{"ForeignFile", "theirs.mid", OpenedKind::ForeignFile, false, 0, "theirs.mid"}),
    CaseName{});

struct RefusedCase {
    const char* name;
    const char* path;  ///< in the working folder, made by the fixture and the test
    const char* why;   ///< a part of the message
};

class RefusedPathTest : public OpenSongPathTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPathTest, SaysWhyAndWhatToChoose) {
    std::filesystem::create_directories(folder / "empty");
    std::filesystem::create_directories(folder / "no seed");
    std::filesystem::copy_file(kept.folder / kKeptSongName, folder / "no seed" / kKeptSongName);
    std::filesystem::copy_file(kept.folder / kKeptRequestName, folder / "no seed" / kKeptRequestName);
    folder.Write("broken.mid", Bytes{'M', 'T', 'h', 'd', 0});
    folder.Write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    std::filesystem::create_symlink(folder / "gone.mid", folder / "dangling.mid");
    ASSERT_EQ(::mkfifo((folder / "pipe.mid").c_str(), 0600), 0);
    try {
        OpenSongPath(folder / GetParam().path);
        FAIL() << "opened " << GetParam().path;
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(GetParam().why), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().path), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    ::testing::Values(RefusedCase{"Missing", "missing.mid", "does not exist. Choose a song folder"},
                      RefusedCase{"FolderOfNoSong", "empty", "holds no kept song"},
                      RefusedCase{"KeptFolderWithoutItsSeed", "no seed", "holds no kept song"},
                      RefusedCase{"NoMidiFile", "broken.mid", "is no MIDI file that can be played"},
                      RefusedCase{"LinkToNothing", "dangling.mid", "leads nowhere"},
                      RefusedCase{"Fifo", "pipe.mid", "not a song. Choose a song folder"},
                      RefusedCase{"TextThatIsNoRequest", "notes.txt", "notes.txt"}),
    CaseName{});

}  // namespace
}  // namespace vorella::testing
