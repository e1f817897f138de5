// A working folder as a hostile or careless user may leave it: links to files
// elsewhere, FIFOs, devices and folders where the song's files go, broken drum
// patterns, a full disk. Every case ends with a complete song or a clear error
// naming the file; nothing outside the folder changes, and after an error
// every earlier file of the folder is as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "base/FolderFiles.h"
#include "base/VorellaError.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/MidiBytes.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

namespace fs = std::filesystem;

/// Every regular file of a folder with its bytes; links, FIFOs and the like
/// are listed by kind only, never opened.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // A sorted map, so two snapshots compare equal whatever order the directory iterator lists the
    // entries in. An added or vanished name makes them differ just as changed bytes do.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The kind is asked before any open: opening a FIFO for reading would wait for a writer,
        // and a link to /dev/zero would never reach its end.
        const FileKind kind = KindOf(entry.path());
        if (kind == FileKind::Regular) {
            const Bytes bytes = ReadFolderFile(entry.path(), 64u << 20).value_or(Bytes{});
            files[name] = std::string(bytes.begin(), bytes.end());
        } else {
            // A link is recorded without its target, so a write through it does not show here; the
            // separate snapshot of the outside folder catches that.
            files[name] = "<" + std::string(KindText(kind)) + ">";
        }
    }
    return files;
}

/// A drum pattern file around a unit, with a track name in front.
Bytes PatternFile(const Bytes& unit) {
    // The track name is an ordinary meta event at tick 0. The final 0x99 is already the status
    // byte of the first drum event, so a well-formed unit starts with its note number and
    // continues in running status.
    Bytes track{0x00, 0xFF, 0x03, 0x04, 'T', 'e', 's', 't', 0x00, 0x99};
    track.insert(track.end(), unit.begin(), unit.end());
    // End of track without a delta time of its own: the unit's last byte has to be that delta,
    // which is why the units below end in an extra 0x00.
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return testing::Format0File(track);
}

struct Places {
    fs::path work;
    fs::path outside;  ///< a folder beside the working folder, with notes.txt in it
};

// One hostile change and its outcome. inError is searched for as a part of the error's text, so it
// holds the end of the file name, its closing quote and the reason.
struct HostileCase {
    const char* name;
    std::function<void(const Places&)> setUp;
    std::function<void(SongRequest&)> request;  ///< may tick keep boxes; empty: the default request
    const char* inError;                        ///< "" when a complete song is expected
};

/// Replaces the folder's file name by a link to a file outside.
void LinkToNotes(const Places& places, const char* name) {
    // Removing a name that does not exist is no error, so this works whether or not the earlier
    // song left such a file. Creating the link would fail if the name were still taken.
    fs::remove(places.work / name);
    fs::create_symlink(places.outside / "notes.txt", places.work / name);
}

// mkfifo fails on an existing name, so a caller must first remove any file of that name. The
// assertion returns from this helper only, not from the test that called it.
void Fifo(const Places& places, const char* name) { ASSERT_EQ(::mkfifo((places.work / name).c_str(), 0600), 0); }

void TickEverything(SongRequest& request) {
    request.keepChords.fill(true);
    request.keepMelody.fill(true);
}

class HostileFolderTest : public ::testing::TestWithParam<HostileCase> {};

// Makes a good song, spoils the folder, then runs again with the same state and another seed.
// Whichever way the second run ends, the checks after the try block hold for both outcomes.
TEST_P(HostileFolderTest, ACompleteSongOrAClearErrorAndNothingElseChanges) {
    const HostileCase& c = GetParam();
    testing::TempFolder root;
    const Places places{root / "work", root / "outside"};
    fs::create_directories(places.work);
    fs::create_directories(places.outside);
    WriteBytes(places.outside / "notes.txt", Bytes{'m', 'y', ' ', 'n', 'o', 't', 'e', 's'});
    const SongFolders folders{places.work, {VORELLA_SOURCE_PATTERNS_DIR}};

    // An earlier song in the folder, then the hostile change.
    SongState state;
    Song earlier;
    MersenneSource firstRandom(1);
    // Outside the try block, so a failure here fails the test instead of passing for the expected
    // error. It also leaves the files that a later request with ticked boxes keeps.
    CreateSong(SongRequest{}, state, firstRandom, folders, earlier);
    c.setUp(places);
    // Taken after the hostile change, so that the planted link, FIFO or folder counts as part of
    // what must stay as it is.
    const auto before = Snapshot(places.work);
    const auto outsideBefore = Snapshot(places.outside);

    SongRequest request;
    // Calling an empty std::function would throw std::bad_function_call.
    if (c.request) c.request(request);
    Song song;
    MersenneSource random(2);
    try {
        CreateSong(request, state, random, folders, song);
        // Reached only when no error was thrown, so it fails for each case that names one.
        EXPECT_STREQ(c.inError, "") << "made a song";
        EXPECT_TRUE(song.complete);
        // Seed 2 instead of 1 makes a different song, so equal bytes would mean that out.mid was
        // not replaced.
        EXPECT_NE(Snapshot(places.work)["out.mid"], before.at("out.mid"));
    } catch (const VorellaError& error) {
        ASSERT_STRNE(c.inError, "") << error.what();
        EXPECT_NE(std::string(error.what()).find(c.inError), std::string::npos) << error.what();
        EXPECT_FALSE(song.complete);
        EXPECT_EQ(Snapshot(places.work), before) << "an earlier file changed";
    }
    EXPECT_EQ(Snapshot(places.outside), outsideBefore) << "a file outside the folder changed";
    // Catches temporaries left behind by either outcome. The lock file's name, .vorella.lock, has
    // a dot where the prefix has a hyphen, so it may stay.
    for (const auto& [name, content] : Snapshot(places.work)) EXPECT_FALSE(name.starts_with(".vorella-")) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFolderTest,
    ::testing::Values(
        HostileCase{"LinkedChordKeepFileTicked", [](const Places& p) { LinkToNotes(p, "prev-intro.dat"); },
                    TickEverything, "prev-intro.dat' is a symbolic link"},
        HostileCase{"LinkedChordKeepFileUnticked",
                    [](const Places& p) { LinkToNotes(p, "prev-intro.dat"); },
                    {},
                    "prev-intro.dat' is a symbolic link"},
        HostileCase{"LinkedMelodyKeepFile", [](const Places& p) { LinkToNotes(p, "m_prev-verse.dat"); }, TickEverything,
                    "m_prev-verse.dat' is a symbolic link"},
        HostileCase{"LinkedDrumScratch",
                    [](const Places& p) { LinkToNotes(p, "drum.dat"); },
                    {},
                    "drum.dat' is a symbolic link"},
        HostileCase{"DanglingLinkInPlaceOfTheSong",
                    [](const Places& p) {
                        fs::remove(p.work / "out.mid");
                        // The target does not exist. A write that followed the link would create
                        // created.mid in the outside folder, where the second snapshot would show
                        // it.
                        fs::create_symlink(p.outside / "created.mid", p.work / "out.mid");
                    },
                    {},
                    "out.mid' is a symbolic link"},
        HostileCase{"DeviceLinkedAsDrumScratch",
                    [](const Places& p) {
                        fs::remove(p.work / "drum.dat");
                        fs::create_symlink("/dev/zero", p.work / "drum.dat");
                    },
                    {},
                    "drum.dat' is a symbolic link"},
        HostileCase{"DeviceLinkedAsKeepFile",
                    [](const Places& p) {
                        fs::remove(p.work / "prev-chorus.dat");
                        fs::create_symlink("/dev/zero", p.work / "prev-chorus.dat");
                    },
                    TickEverything, "prev-chorus.dat' is a symbolic link"},
        HostileCase{"FifoAsTickedKeepFile",
                    [](const Places& p) {
                        fs::remove(p.work / "prev-chorus.dat");
                        Fifo(p, "prev-chorus.dat");
                    },
                    TickEverything, "prev-chorus.dat' is a FIFO (named pipe)"},
        HostileCase{"FifoAsUntickedKeepFile",
                    [](const Places& p) {
                        fs::remove(p.work / "m_prev-outro.dat");
                        // The box is not ticked here, yet the FIFO still has to be refused by
                        // name.
                        Fifo(p, "m_prev-outro.dat");
                    },
                    {},
                    "m_prev-outro.dat' is a FIFO (named pipe)"},
        HostileCase{"FolderInPlaceOfTheChordScratch",
                    [](const Places& p) {
                        fs::remove(p.work / "chords.dat");
                        fs::create_directory(p.work / "chords.dat");
                    },
                    {},
                    "chords.dat' is a folder"},
        HostileCase{"LinkInPlaceOfTheLockFile",
                    [](const Places& p) { LinkToNotes(p, FolderLock::kFileName); },
                    {},
                    ".vorella.lock' is a symbolic link"},
        // Patterns in the working folder that cannot be used are skipped: the
        // shipped ones play instead.
        HostileCase{"FifoOfAPatternsName", [](const Places& p) { Fifo(p, "drum1-90.mid"); }, {}, ""},
        HostileCase{"LinkedPatternIsNotFollowed",
                    [](const Places& p) {
                        fs::create_symlink(fs::path(VORELLA_SOURCE_PATTERNS_DIR) / "drum1-90.mid",
                                           p.work / "drum1-90.mid");
                    },
                    {},
                    ""},
        HostileCase{
            "PatternRepeatingTheStatusByte",
            [](const Places& p) {
                // The delta 0xBC 0x00 is 0x3C * 128 + 0 = 7680 ticks, exactly one block, so the
                // length is right and the second 0x99 is the only thing wrong.
                WriteBytes(p.work / "drum1-90.mid", PatternFile({0x99, 0x24, 0x64, 0xBC, 0x00, 0x24, 0x00, 0x00}));
            },
            {},
            ""},
        HostileCase{"PatternOneTickLong",
                    [](const Places& p) {
                        WriteBytes(p.work / "drum3-90.mid", PatternFile({0x24, 0x64, 0x01, 0x24, 0x00, 0x00}));
                    },
                    {},
                    ""},
        HostileCase{"PatternOf268MillionTicks",
                    [](const Places& p) {
                        // 0xFF 0xFF 0xFF 0x7F is the largest delta time a MIDI file can hold, 2^28
                        // - 1 = 268435455 ticks, in a file of a few dozen bytes.
                        WriteBytes(p.work / "drum3-90.mid",
                                   PatternFile({0x24, 0x64, 0xFF, 0xFF, 0xFF, 0x7F, 0x24, 0x00, 0x00}));
                    },
                    {},
                    ""}),
    testing::CaseName{});

// With no shipped pattern folder given, there is nothing to fall back on, and the error has to
// list each unusable file with its own reason.
TEST(HostileFolderTest, BrokenPatternsAreNamedWithTheirReasonsWhenNothingElseIsLeft) {
    testing::TempFolder folder;
    WriteBytes(folder / "drum0-75.mid", PatternFile({0x24, 0x64, 0x01, 0x24, 0x00, 0x00}));
    WriteBytes(folder / "drum0-76.mid", PatternFile({0x99, 0x24, 0x64, 0xBC, 0x00, 0x24, 0x00, 0x00}));
    SongRequest request;
    request.rows = {};
    request.rows[0] = ArrangementRow{"1", SectionKind::Intro};
    request.emotions = {76};
    SongState state;
    Song song;
    // Parentheses, not braces: 20000 draws that are all 0, which makes the run's choices the same
    // each time.
    ScriptedSource random(std::vector<std::uint32_t>(20000, 0));
    try {
        CreateSong(request, state, random, SongFolders{folder.Path(), {}}, song);
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        // The request asks for 76, yet the file for 75 must be named as well. Its unit has a
        // single delta of 0x01, hence 1 tick.
        EXPECT_NE(message.find("drum0-75.mid' (1 ticks long instead of one block of 7680)"), std::string::npos)
            << message;
        EXPECT_NE(message.find("drum0-76.mid' (its first drum event repeats the status byte (99 99))"),
                  std::string::npos)
            << message;
    }
    EXPECT_FALSE(folder.Exists("out.mid"));
}

TEST(HostileFolderTest, AFullDiskLeavesTheEarlierSongWhole) {
    testing::SmallDisk disk(96 * 1024);
    // Mounting usually needs privileges that a test run may lack, so the test is skipped rather
    // than failed.
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const SongFolders folders{disk.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    SongState state;
    Song earlier, song;
    MersenneSource firstRandom(1), random(2);
    CreateSong(SongRequest{}, state, firstRandom, folders, earlier);
    const auto before = Snapshot(disk.Path());

    SongRequest longSong;
    // Only the second song is this long; the default one before it must fit on the disk, or there
    // would be no earlier song to protect.
    for (auto& row : longSong.rows) row = ArrangementRow{"38", SectionKind::Chorus};  // far more than 96 KiB
    try {
        CreateSong(longSong, state, random, folders, song);
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
    }
    // Equal snapshots also mean that no partly written temporary remains, since Snapshot lists
    // every name in the folder.
    EXPECT_EQ(Snapshot(disk.Path()), before);
}

TEST(HostileFolderTest, AFolderWithoutWriteAccessGivesAClearErrorAndKeepsTheSong) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    testing::TempFolder folder;
    const SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    SongState state;
    Song earlier, song;
    MersenneSource firstRandom(1), random(2);
    CreateSong(SongRequest{}, state, firstRandom, folders, earlier);
    const auto before = Snapshot(folder.Path());
    // Read and search only: files can still be listed and opened, but no name can be created,
    // renamed or removed in the folder.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(CreateSong(SongRequest{}, state, random, folders, song), VorellaError);
    // Write access is given back before the comparison, so that the temporary folder can be
    // emptied even if a check fails. EXPECT_THROW does not leave the test, so this line is reached
    // whatever the run did.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

}  // namespace
}  // namespace vorella
