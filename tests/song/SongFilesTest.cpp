// A song's files as one set: the lock before anything of the folder is
// touched, a killed run's leftovers, the check of the assembled song, the
// keep files' limits, the patterns' folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/FolderFiles.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "harmony/ChordVoicing.h"
#include "melody/MelodyWriter.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"
#include "song/DrumPatternSearch.h"
#include "song/PatternFolders.h"
#include "song/SongFiles.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

SongFolders FoldersIn(const TempFolder& folder) { return SongFolders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}}; }

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

/// The temporary of out.mid that a killed run, process 999999, left.
const std::string kKilledTemporary = TemporaryFileName("out.mid", 999999, 0);

/// What a run killed between its record and its renames leaves: the new
/// out.mid under its temporary name and the record that names it.
void PlantKilledRun(const TempFolder& folder, bool withRecord) {
    folder.Write(kKilledTemporary, Text("killed run's song"));
    if (withRecord)
        folder.Write(FolderWriter::kCommitRecordName,
                     Text("vorella commit 1\n" + kKilledTemporary + "\tout.mid\nend\n"));
}

TEST(SongFilesTest, ARunTouchesNothingOfTheFolderUntilItHoldsTheLock) {
    TempFolder folder;
    folder.Write("out.mid", Text("old"));
    PlantKilledRun(folder, true);
    auto holder = std::make_unique<FolderLock>(folder.Path());
    SongState state;
    Song song;
    MersenneSource random(3);
    std::thread run([&] { CreateSong(SongRequest{}, state, random, FoldersIn(folder), song); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Another run holds the folder: its files are its own, even its temporaries.
    EXPECT_TRUE(folder.Exists(kKilledTemporary)) << "removed while another run held the lock";
    EXPECT_TRUE(folder.Exists(FolderWriter::kCommitRecordName));
    EXPECT_EQ(folder.Read("out.mid"), Text("old"));
    EXPECT_FALSE(song.complete) << "the lock did not keep the second run out";
    holder.reset();
    run.join();
    EXPECT_TRUE(song.complete);
    EXPECT_FALSE(folder.Exists(kKilledTemporary));
    EXPECT_FALSE(folder.Exists(FolderWriter::kCommitRecordName));
}

struct LeftoverCase {
    const char* name;
    bool withRecord;
};

class KilledRunLeftoverTest : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(KilledRunLeftoverTest, TheNextRunLeavesNoneOfItBehind) {
    TempFolder folder;
    folder.Write("out.mid", Text("old"));
    PlantKilledRun(folder, GetParam().withRecord);
    SongRequest request;
    request.keepChords.fill(true);
    SongState state;
    Song song;
    MersenneSource random(3);
    // A missing pattern folder stops the run after the lock and before any write.
    EXPECT_THROW(CreateSong(request, state, random, SongFolders{folder.Path(), {}}, song), VorellaError);
    EXPECT_FALSE(folder.Exists(kKilledTemporary));
    EXPECT_FALSE(folder.Exists(FolderWriter::kCommitRecordName));
    // With its record the killed run's song is finished; without, the old one stays.
    EXPECT_EQ(folder.Read("out.mid"), Text(GetParam().withRecord ? "killed run's song" : "old"));
}

INSTANTIATE_TEST_SUITE_P(Leftovers, KilledRunLeftoverTest,
                         ::testing::Values(LeftoverCase{"TemporaryWithItsRecord", true},
                                           LeftoverCase{"TemporaryAlone", false}),
                         testing::CaseName{});

/// The inode of a file of the folder: a replaced file has a new one.
ino_t InodeOf(const TempFolder& folder, const std::string& name) {
    struct stat status {};
    EXPECT_EQ(::stat((folder / name).c_str(), &status), 0) << name;
    return status.st_ino;
}

TEST(SongFilesTest, KeepFilesThatComeOutAsTheyWentInAreNotReplaced) {
    TempFolder folder;
    const std::vector<std::string> keepFiles = {"prev-verse.dat", "prev-chorus.dat", "m_prev-verse.dat",
                                                "m_prev-chorus.dat"};
    std::map<std::string, ino_t> before;
    for (int run = 0; run < 2; ++run) {
        // The same seed again: every keep file is made anew with the same bytes.
        SongState state;
        Song song;
        MersenneSource random(8);
        CreateSong(SongRequest{}, state, random, FoldersIn(folder), song);
        if (run == 0) {
            for (const std::string& name : keepFiles) before[name] = InodeOf(folder, name);
            before["out.mid"] = InodeOf(folder, "out.mid");
        }
    }
    for (const std::string& name : keepFiles) EXPECT_EQ(InodeOf(folder, name), before[name]) << name << " replaced";
    EXPECT_NE(InodeOf(folder, "out.mid"), before["out.mid"]) << "the song itself is always written";
}

// --- The check of the assembled song ----------------------------------------

/// A song made in memory (no file), to be broken by a case.
Song MadeSong() {
    SongRequest request;
    SongState state;
    Song song;
    MersenneSource random(4);
    DrumPatternLibrary patterns({VORELLA_SOURCE_PATTERNS_DIR});
    MakeSong(request, state, random, patterns, song, {});
    return song;
}

/// The song file with one track built from less than the song: the drums of
/// every block but the last, the chords but the last, the melody but its last note.
enum class Short { Drums, Chords, Melody };
void Reassemble(Song& s, Short which) {
    Bytes drums;
    for (std::size_t b = 0; b + (which == Short::Drums ? 1 : 0) < s.drums.size(); ++b)
        drums.insert(drums.end(), s.drums[b]->unit.begin(), s.drums[b]->unit.end());
    ChordTimeline chords = s.chords;
    if (which == Short::Chords) chords.entries.pop_back();
    std::vector<MelodyNote> melody = s.melody;
    if (which == Short::Melody) melody.pop_back();
    s.songFile = AssembleSongFile(s.request.tempo, drums, ChordScratchBytes(chords, s.request.key, s.request.Mode()),
                                  MelodyScratchBytes(melody));
}

struct BrokenSongCase {
    const char* name;
    void (*breakIt)(Song&);
    const char* fault;
};

class BrokenSongTest : public ::testing::TestWithParam<BrokenSongCase> {};

TEST_P(BrokenSongTest, IsRefusedWithItsFaultNamed) {
    Song song = MadeSong();
    ASSERT_NO_THROW(CheckSongFile(song)) << "the song as made passes";
    GetParam().breakIt(song);
    try {
        CheckSongFile(song);
        EXPECT_STREQ(GetParam().fault, "") << "a broken song passed";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().fault), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenSongTest,
    ::testing::Values(BrokenSongCase{"CutShort", [](Song& s) { s.songFile.resize(s.songFile.size() / 2); },
                                     "The song came out broken"},
                      BrokenSongCase{"NotAMidiFile",
                                     [](Song& s) {
                                         s.songFile = Bytes{'R', 'I', 'F', 'F'};
                                     },
                                     "The song came out broken"},
                      BrokenSongCase{"NoTrackShort", [](Song& s) { Reassemble(s, static_cast<Short>(-1)); }, ""},
                      BrokenSongCase{"DrumTrackShort", [](Song& s) { Reassemble(s, Short::Drums); },
                                     "the drum track ends at tick"},
                      BrokenSongCase{"ChordTrackShort", [](Song& s) { Reassemble(s, Short::Chords); },
                                     "the chord track ends at tick"},
                      BrokenSongCase{"MelodyTrackShort", [](Song& s) { Reassemble(s, Short::Melody); },
                                     "the melody track ends at tick"}),
    testing::CaseName{});

// --- Keep files and patterns --------------------------------------------------

TEST(SongFilesTest, AMelodyKeepFileLongerThanAnyKeptMelodyIsRefusedNotCut) {
    TempFolder folder;
    fs::resize_file((folder.Write("m_prev-chorus.dat", Text("x")), folder / "m_prev-chorus.dat"), (16u << 20) + 1);
    std::array<bool, kSectionKindCount> keep{};
    keep[KindIndex(SectionKind::Chorus)] = true;
    try {
        ReadMelodyKeepFiles(folder.Path(), keep);
        FAIL() << "an over-long melody keep file was read";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("m_prev-chorus.dat' is far longer than any kept melody"),
                  std::string::npos)
            << error.what();
    }
    fs::resize_file(folder / "m_prev-chorus.dat", 16u << 20);
    EXPECT_EQ(ReadMelodyKeepFiles(folder.Path(), keep)[SectionKind::Chorus].bytes.size(), 16u << 20)
        << "the longest allowed is read whole";
}

TEST(SongFilesTest, ALinkedPatternInTheWorkingFolderIsSkippedNotFollowed) {
    TempFolder work, outside;
    const fs::path shipped = VORELLA_SOURCE_PATTERNS_DIR;
    // A valid pattern, other than the shipped one of the same name.
    fs::copy_file(shipped / "drum1-75.mid", outside / "drum1-90.mid");
    fs::create_symlink(outside / "drum1-90.mid", work / "drum1-90.mid");
    DrumPatternLibrary library({work.Path(), shipped}, work.Path());
    const DrumPatternSearch search = library.Find(1, 90);
    ASSERT_TRUE(search.pattern);
    EXPECT_EQ(search.pattern->file, shipped / "drum1-90.mid");
    ASSERT_EQ(search.unusable.size(), 1u);
    EXPECT_EQ(search.unusable[0].first, work / "drum1-90.mid");
    EXPECT_NE(search.unusable[0].second.find("a symbolic link"), std::string::npos) << search.unusable[0].second;
}

TEST(SongFilesTest, AnInstalledProgramLooksInItsOwnPrefixFirst) {
    TempFolder prefix;
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/vorella/patterns");
    prefix.Write("bin/vorella-cli", Text("#!"));
    const std::vector<fs::path> folders = ShippedPatternFolders(prefix / "bin/vorella-cli");
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(fs::weakly_canonical(folders.front()), fs::weakly_canonical(prefix / "share/vorella/patterns"));
    // A program whose prefix holds no patterns falls back to the source tree's.
    TempFolder bare;
    fs::create_directories(bare / "bin");
    const std::vector<fs::path> fallback = ShippedPatternFolders(bare / "bin/vorella-cli");
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback.front(), fs::path(VORELLA_SOURCE_PATTERNS_DIR));
}

// The song's own files are found however their path is written: through
// "..", through a link to the working folder, and the extra names asked for;
// any other file, or one in another folder, is none of them.
TEST(SongsOwnFileAtTest, FindsTheOwnFilesHoweverTheirPathIsWritten) {
    const TempFolder work;
    const TempFolder other;
    fs::create_directories(work / "sub");
    fs::create_directory_symlink(work.Path(), other / "link");
    const std::string_view band = "out-band.mid";
    const std::vector<std::pair<fs::path, std::optional<std::string>>> cases = {
        {work / "out.mid", "out.mid"},
        {work / "sub" / ".." / "m_prev-bridge.dat", "m_prev-bridge.dat"},
        {other / "link" / "drum.dat", "drum.dat"},
        {work / "out-band.mid", "out-band.mid"},
        {work / "mysong.mid", std::nullopt},
        {other / "out.mid", std::nullopt},
        {work / "sub" / "out.mid", std::nullopt},
    };
    for (const auto& [file, own] : cases)
        EXPECT_EQ(SongsOwnFileAt(file, work.Path(), std::span(&band, 1)), own) << file;
    EXPECT_EQ(SongsOwnFileAt(work / "out-band.mid", work.Path()), std::nullopt) << "not asked for";
}

}  // namespace
}  // namespace vorella
