// The song history: entries written whole and listed newest first across
// restarts, the oldest dropped beyond the capacity, other files left alone,
// and a folder that cannot be written.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/VorellaError.h"
#include "history/RequestText.h"
#include "history/SongHistory.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"
#include "support/UnwritableFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;
using namespace std::chrono_literals;

/// A clock that stands at a fixed second and moves only when told.
struct SteppedClock {
    std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1798000000);
    SongHistory::Clock Clock() {
        // The function holds a pointer to this clock and reads the time at each call. Moving now
        // therefore affects a history already built, and the clock must outlive that history.
        return [this] { return now; };
    }
};

// The seed goes into the song's last byte and the report, so songs can be told apart by content.
// Only its low eight bits reach the song file, so seeds 256 apart would give equal files. The
// emotion decides the mood word but does not change the file, which lets a test compare with
// MakeSong(2) whatever emotion was kept.
KeptSong MakeSong(std::uint32_t seed, int emotion = 90) {
    KeptSong song;
    song.songFile = {'M', 'T', 'h', 'd', 0, 0, 0, 6, static_cast<std::uint8_t>(seed & 0xFF)};
    song.report = "Measure: 1 & 2\tDrum 0 : calm\n" + std::to_string(seed);
    song.request.emotions = {emotion};
    song.request.tempo = 100;
    song.seed = seed;
    return song;
}

// Builds the expected name by the same conversion to local time, so the tests hold in any time
// zone. Sequence 1 adds no number to the name.
std::string LocalName(std::chrono::system_clock::time_point when, const std::string& mood, int sequence = 1) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&time, &local);
    return EntryName(local, mood, sequence);
}

class SongHistoryTest : public ::testing::Test {
protected:
    // The fixture does not create this folder, so the first Add has to.
    std::filesystem::path Folder() const { return m_temp / "songs"; }

    TempFolder m_temp;
    SteppedClock m_clock;
};

TEST_F(SongHistoryTest, AnEntryHoldsEveryFileByteForByte) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    // 4000000000 is above 2147483647, so a seed written or parsed as a signed 32-bit number would
    // not come back.
    KeptSong song = MakeSong(4000000000u, 91);
    // The leading space has to survive, since counts are kept as typed.
    song.request.rows[3].countText = " 2.5";
    const HistoryEntry entry = history.Add(song);

    EXPECT_EQ(entry.name, LocalName(m_clock.now, "calm"));
    EXPECT_EQ(entry.folder, Folder() / entry.name);
    EXPECT_EQ(entry.seed, 4000000000u);
    EXPECT_FALSE(entry.hasBand);
    EXPECT_EQ(ReadBytes(entry.SongFile()), song.songFile);
    const Bytes report = *ReadBytes(entry.folder / "report.txt");
    EXPECT_EQ(std::string(report.begin(), report.end()), song.report);
    const Bytes request = *ReadBytes(entry.folder / "request");
    EXPECT_EQ(std::string(request.begin(), request.end()), RequestText(song.request));
    // The seed file is decimal text with a newline at the end, not four binary bytes.
    EXPECT_EQ(ReadBytes(entry.folder / "seed"), (Bytes{'4', '0', '0', '0', '0', '0', '0', '0', '0', '0', '\n'}));
    EXPECT_FALSE(std::filesystem::exists(entry.BandFile()));

    // Reads the entry back through the history, after the checks above have looked at the files
    // directly; a mistake shared by writer and reader would pass here but not there.
    const KeptSong read = history.Read(entry);
    EXPECT_EQ(read.songFile, song.songFile);
    EXPECT_FALSE(read.bandFile.has_value());
    EXPECT_EQ(read.report, song.report);
    EXPECT_EQ(read.request.emotions, song.request.emotions);
    EXPECT_EQ(read.request.rows[3].countText, " 2.5");
    EXPECT_EQ(read.seed, song.seed);
}

TEST_F(SongHistoryTest, ABandFileIsKeptWithItsSong) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    KeptSong song = MakeSong(7);
    song.bandFile = Bytes{'M', 'T', 'h', 'd', 1, 2, 3};
    const HistoryEntry entry = history.Add(song);
    EXPECT_TRUE(entry.hasBand);
    // Asserted because front() on an empty vector is undefined.
    ASSERT_EQ(history.List().size(), 1u);
    EXPECT_TRUE(history.List().front().hasBand);
    EXPECT_EQ(history.Read(entry).bandFile, song.bandFile);
}

TEST_F(SongHistoryTest, ARestartedHistoryListsTheSameEntriesNewestFirst) {
    {
        SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
        history.Add(MakeSong(1));
        m_clock.now += 61s;
        history.Add(MakeSong(2, 150));
        m_clock.now += 3600s;
        history.Add(MakeSong(3, 0));
    }
    // Takes the default capacity and clock: listing depends on the names in the folder, not on the
    // current time.
    const SongHistory restarted(Folder());
    const std::vector<HistoryEntry> entries = restarted.List();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].seed, 3u);
    EXPECT_EQ(entries[0].name, LocalName(m_clock.now, "suicidal"));
    EXPECT_EQ(entries[1].seed, 2u);
    EXPECT_EQ(entries[1].name, LocalName(m_clock.now - 3600s, "euphoria"));
    EXPECT_EQ(entries[2].seed, 1u);
    // The first song came 61 s before the second and 3661 s before the third, whose time the clock
    // still shows.
    EXPECT_EQ(entries[2].name, LocalName(m_clock.now - 3661s, "indifferent"));
    EXPECT_EQ(restarted.Read(entries[1]).songFile, MakeSong(2).songFile);
}

TEST_F(SongHistoryTest, SongsOfOneSecondAreNumberedInTheOrderTheyCame) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    // The clock stands still, so all three songs fall in one second. The sequence counts across
    // moods: joy gets 2 although no other joy exists, and the second calm gets 3.
    history.Add(MakeSong(1, 91));
    history.Add(MakeSong(2, 133));
    history.Add(MakeSong(3, 91));
    const std::vector<HistoryEntry> entries = history.List();
    ASSERT_EQ(entries.size(), 3u);
    // Newest first follows the sequence number. Sorting by the whole name would bring joy before
    // both calm entries or after them.
    EXPECT_EQ(entries[0].name, LocalName(m_clock.now, "calm", 3));
    EXPECT_EQ(entries[1].name, LocalName(m_clock.now, "joy", 2));
    EXPECT_EQ(entries[2].name, LocalName(m_clock.now, "calm"));
}

TEST_F(SongHistoryTest, TheOldestGoesWhenThe201stComes) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    std::string oldest;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        const HistoryEntry entry = history.Add(MakeSong(seed));
        if (seed == 1) oldest = entry.name;
        // One second per song, so each name is free of a sequence number and the age is plain from
        // the time.
        m_clock.now += 1s;
    }
    // The 200th song must not push anything out yet; the drop comes with the one after it.
    ASSERT_EQ(history.List().size(), 200u);
    EXPECT_EQ(history.List().back().name, oldest);

    history.Add(MakeSong(201));
    const std::vector<HistoryEntry> entries = history.List();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front().seed, 201u);
    // Exactly one entry went: seed 1 is gone and seed 2 is now the oldest.
    EXPECT_EQ(entries.back().seed, 2u);
    EXPECT_FALSE(std::filesystem::exists(Folder() / oldest));
}

TEST_F(SongHistoryTest, OnlyEntriesAreListedAndRemoved) {
    // With a capacity of 2, the songs with seeds 3 and 4 each force a removal, which is when a
    // wrong choice would hit the other items.
    SongHistory history(Folder(), 2, m_clock.Clock());
    history.Add(MakeSong(1));
    // Things of the user's, and an entry-like folder that has no song.
    std::filesystem::create_directories(Folder() / "my notes");
    // Each item misses the form of an entry in one way: no song inside, a file instead of a
    // folder, a capital in the mood, an underscore for the space. All are dated 2020, before the
    // clock's time, so if they counted as entries they would be the first to be removed.
    std::filesystem::create_directories(Folder() / "2020-01-01 00-00-00 calm");
    WriteBytes(Folder() / "2020-01-01 00-00-01 calm", Bytes{1});
    std::filesystem::create_directories(Folder() / "2020-01-01 00-00-02 Calm");
    WriteBytes(Folder() / "2020-01-01 00-00-02 Calm" / "song.mid", Bytes{1});
    std::filesystem::create_directories(Folder() / "2020-01-01 00-00-03_calm");
    WriteBytes(Folder() / "2020-01-01 00-00-03_calm" / "song.mid", Bytes{1});
    for (std::uint32_t seed = 2; seed <= 4; ++seed) {
        m_clock.now += 1s;
        history.Add(MakeSong(seed));
    }
    const std::vector<HistoryEntry> entries = history.List();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].seed, 4u);
    EXPECT_EQ(entries[1].seed, 3u);
    for (const char* name : {"my notes", "2020-01-01 00-00-00 calm", "2020-01-01 00-00-01 calm",
                             "2020-01-01 00-00-02 Calm", "2020-01-01 00-00-03_calm"})
        EXPECT_TRUE(std::filesystem::exists(Folder() / name)) << name;
}

TEST_F(SongHistoryTest, AListingKeptInMemoryStaysTheFoldersListing) {
    SongHistory history(Folder(), 3, m_clock.Clock());
    // The listing handed to Add must start out as the folder's own; Add then keeps it up to date.
    std::vector<HistoryEntry> listing = history.List();
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        // Odd seeds are calm and even ones joy, and three songs share each second, so the order
        // depends on the sequence and not on the mood. From the fourth song on, the oldest entry
        // also has to leave the listing.
        const HistoryEntry added = history.Add(MakeSong(seed, seed % 2 ? 91 : 133), listing);
        ASSERT_FALSE(listing.empty());
        EXPECT_EQ(listing.front(), added);
        // Compares the updated copy with a fresh listing after each song, so a difference is
        // caught at the step that causes it.
        EXPECT_EQ(listing, history.List()) << "after song " << seed;
        if (seed % 3 == 0) m_clock.now += 1s;
    }
    ASSERT_EQ(listing.size(), 3u);
    // Songs 6, 5 and 4 remain.
    EXPECT_EQ(listing.back().seed, 4u);
}

TEST_F(SongHistoryTest, ANameTakenSinceTheListingIsNotReplaced) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    // This listing is empty and turns stale as soon as the other history adds its song.
    std::vector<HistoryEntry> listing = history.List();
    // Another window keeps a song of the same second meanwhile.
    SongHistory other(Folder(), kHistoryCapacity, m_clock.Clock());
    const HistoryEntry theirs = other.Add(MakeSong(1, 91));
    const HistoryEntry mine = history.Add(MakeSong(2, 91), listing);
    // Going by the listing alone, the name without a number would look free. The folder decides,
    // so the second song becomes number 2 and the first one's file stays as it was.
    EXPECT_EQ(mine.name, LocalName(m_clock.now, "calm", 2));
    EXPECT_EQ(ReadBytes(theirs.SongFile()), MakeSong(1).songFile);
    EXPECT_EQ(history.List().size(), 2u);
}

TEST_F(SongHistoryTest, AFailedAddLeavesTheListingAsItWas) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    std::vector<HistoryEntry> listing;
    history.Add(MakeSong(1), listing);
    const std::vector<HistoryEntry> before = listing;
    std::filesystem::remove_all(Folder());
    // A plain file now stands where the folder was, so creating an entry below it fails even for
    // root, whom permissions would not stop.
    WriteBytes(Folder(), Bytes{1});
    EXPECT_THROW(history.Add(MakeSong(2), listing), VorellaError);
    // A failed Add must neither put the new entry into the caller's listing nor drop an old one
    // from it.
    EXPECT_EQ(listing, before);
}

struct UnwritableCase {
    const char* name;
    // A function rather than a path, because the temporary folder does not exist until the test
    // runs. The lambdas in the table capture nothing, so they convert to this pointer.
    std::filesystem::path (*folder)(const TempFolder& temp);
};

class UnwritableHistoryTest : public ::testing::TestWithParam<UnwritableCase> {
protected:
    TempFolder m_temp;
};

TEST_P(UnwritableHistoryTest, AddFailsNamingTheFolderAndLeavesNothing) {
    const std::filesystem::path folder = GetParam().folder(m_temp);
    // Stands outside the try block: building a history on an unusable folder must not throw, and
    // the error belongs to Add.
    SongHistory history(folder);
    try {
        history.Add(MakeSong(5));
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("The song could not be kept in the history"), std::string::npos) << message;
        EXPECT_NE(message.find(folder.string()), std::string::npos) << message;
    }
    // Listing such a folder gives an empty list instead of an error.
    EXPECT_TRUE(history.List().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableHistoryTest,
    ::testing::Values(
        UnwritableCase{"AFileInItsPlace",
                       [](const TempFolder& temp) {
                           // Covers a path that exists but is not a folder, which no permission
                           // check would reveal.
                           WriteBytes(temp / "songs", Bytes{1});
                           return temp / "songs";
                       }},
        UnwritableCase{"InsideAReadOnlyFolder",
                       [](const TempFolder& temp) { return testing::UnwritableFolder(temp) / "Vorella" / "songs"; }},
        UnwritableCase{"ReadOnlyItself", [](const TempFolder& temp) { return testing::UnwritableFolder(temp); }}),
    testing::CaseName{});

TEST_F(SongHistoryTest, AKilledAddsIncomingFolderIsRemovedByTheNextAdd) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    history.Add(MakeSong(1));
    // Gets the id of a process that has certainly ended. The wait matters, as an ended child that
    // was not waited for still holds its id and would look alive.
    const pid_t gone = [] {
        const pid_t child = ::fork();
        // _exit skips the exit handlers and buffered output that the child inherited from the test
        // program.
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    // The name of an unfinished entry carries the id of the process writing it, between the
    // .incoming prefix and the final name.
    const std::filesystem::path dead = Folder() / (".incoming " + std::to_string(gone) + " 2026-12-18 17-40-05 calm");
    // Process 1 runs as long as the system does, so this one stands for an entry still being
    // written.
    const std::filesystem::path living = Folder() / ".incoming 1 2026-12-18 17-40-05 calm";
    for (const auto& folder : {dead, living}) {
        std::filesystem::create_directory(folder);
        WriteBytes(folder / "song.mid", Bytes(1000, 1));
    }
    m_clock.now += 1s;
    history.Add(MakeSong(2));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(living)) << "a living process's entry is still being written";
    // Both leftovers held a song.mid, yet the remaining one is not listed, because its name is not
    // that of an entry.
    EXPECT_EQ(history.List().size(), 2u);
}

TEST_F(SongHistoryTest, ADamagedSeedOrRequestIsNamedWhenRead) {
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    const HistoryEntry entry = history.Add(MakeSong(9));
    WriteBytes(entry.folder / "seed", Bytes{'x'});
    // Listing tolerates the damage and shows seed 0, so the song can still be found; reading the
    // entry is what reports it.
    EXPECT_EQ(history.List().front().seed, 0u);
    EXPECT_THROW(history.Read(entry), VorellaError);
    // The seed is a number again, so the next error no longer comes from the x.
    WriteBytes(entry.folder / "seed", Bytes{'9'});
    WriteBytes(entry.folder / "request", Bytes{'?'});
    EXPECT_THROW(history.Read(entry), VorellaError);
    std::filesystem::remove(entry.folder / "report.txt");
    EXPECT_THROW(history.Read(entry), VorellaError);
}

TEST(SaveSongFiles, WritesTheSongAndItsBandBesideIt) {
    TempFolder folder;
    const std::filesystem::path target = folder / "my song.mid";
    // The band's name is the song's with -band put before the extension.
    EXPECT_EQ(BandFileBeside(target), folder / "my song-band.mid");
    SaveSongFiles(target, Bytes{1, 2, 3}, Bytes{4, 5});
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(folder / "my song-band.mid"), (Bytes{4, 5}));
    // Saved again over them, without a band: the song is replaced, no temporary file is left.
    SaveSongFiles(target, Bytes{9}, std::nullopt);
    EXPECT_EQ(ReadBytes(target), (Bytes{9}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename());
    // Directory iteration has no defined order, so the names are sorted. A hyphen sorts before a
    // dot, which puts the band first.
    std::sort(names.begin(), names.end());
    // The earlier band file is still there: saving without a band does not delete it.
    EXPECT_EQ(names, (std::vector<std::string>{"my song-band.mid", "my song.mid"}));
}

// The band goes into place first: when it cannot, the song saved before is
// still the one beside its band, not a new song beside the old band.
TEST(SaveSongFiles, ABandThatCannotBeSavedLeavesTheSongSavedBefore) {
    TempFolder folder;
    const std::filesystem::path target = folder / "my song.mid";
    SaveSongFiles(target, Bytes{7}, std::nullopt);
    // The folder is not empty, so neither a rename onto it nor a plain remove can clear the way
    // for the band.
    std::filesystem::create_directories(folder / "my song-band.mid" / "taken");
    EXPECT_THROW(SaveSongFiles(target, Bytes{1, 2, 3}, Bytes{4, 5}), VorellaError);
    EXPECT_EQ(ReadBytes(target), (Bytes{7}));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "my song-band.mid" / "taken"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // Just the two names from before, so the failed save left no temporary file behind.
    EXPECT_EQ(names, (std::vector<std::string>{"my song-band.mid", "my song.mid"}));
}

TEST(SaveSongFiles, AnUnwritableFolderOrAFolderInPlaceChangesNothing) {
    TempFolder folder;
    const std::filesystem::path unwritable = testing::UnwritableFolder(folder) / "song.mid";
    try {
        SaveSongFiles(unwritable, Bytes{1}, Bytes{2});
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        // The message gives the full path of the song, not merely the folder.
        EXPECT_NE(std::string(error.what()).find("The song file '" + unwritable.string() + "' cannot be written"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    std::filesystem::create_directory(folder / "taken.mid");
    // Here the folder can be written but the name is taken by a folder, which must be refused and
    // not replaced.
    EXPECT_THROW(SaveSongFiles(folder / "taken.mid", Bytes{1}, std::nullopt), VorellaError);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.mid"));
}

/// What a hostile user puts in place of a kept file.
enum class Hostile { Fifo, LinkToOutside, Folder, HugeSparse };

void PutHostile(Hostile thing, const std::filesystem::path& path, const std::filesystem::path& outside) {
    std::error_code ignored;
    // mkfifo, create_symlink and create_directory do not replace an existing file, so it goes
    // first. A path that does not exist yet is fine, as with a band.mid the entry never had.
    std::filesystem::remove(path, ignored);
    switch (thing) {
        // ASSERT_EQ returns from this function alone, so the calling test would carry on after a
        // failure.
        case Hostile::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Hostile::LinkToOutside: std::filesystem::create_symlink(outside, path); break;
        case Hostile::Folder: std::filesystem::create_directory(path); break;
        case Hostile::HugeSparse: {
            // 2 GiB that take no disk: read whole, they would take 2 GiB of memory.
            WriteBytes(path, Bytes{'M', 'T', 'h', 'd'});
            // 2ull << 30 is 2147483648 bytes; growing the file leaves a hole after the four header
            // bytes.
            std::filesystem::resize_file(path, 2ull << 30);
            break;
        }
    }
}

struct HostileKeptCase {
    const char* name;
    const char* file;  ///< in the entry's folder
    Hostile thing;
    bool listed;  ///< the entry is still listed (its song can be played)
};

// The folder and clock come from SongHistoryTest. WithParamInterface adds the parameter alone,
// since TestWithParam would bring in a second Test base.
class HostileKeptFileTest : public SongHistoryTest, public ::testing::WithParamInterface<HostileKeptCase> {};

// Every case must end at once: a FIFO opened for reading would wait for a
// writer forever, and the sparse file would be read to 2 GiB of memory.
TEST_P(HostileKeptFileTest, IsRefusedNamingItWithoutWaitingOrReadingItWhole) {
    const HostileKeptCase& c = GetParam();
    SongHistory history(Folder(), kHistoryCapacity, m_clock.Clock());
    // The entry is taken before the damage, so Read can be tried even when the list no longer
    // shows it.
    const HistoryEntry entry = history.Add(MakeSong(7));
    // "42" is a valid seed. If a linked seed file were followed, the entry would show 42 instead
    // of 7, and the check below would see it.
    WriteBytes(m_temp / "outside", Bytes{'4', '2', '\n'});
    PutHostile(c.thing, entry.folder / c.file, m_temp / "outside");

    const auto started = std::chrono::steady_clock::now();
    const std::vector<HistoryEntry> listed = history.List();
    EXPECT_EQ(listed.size(), c.listed ? 1u : 0u);
    if (c.listed) {
        ASSERT_FALSE(listed.empty());
        EXPECT_NE(listed.front().seed, 42u) << "a link was followed";
    }
    try {
        history.Read(entry);
        FAIL() << "read";
    } catch (const VorellaError& error) {
        // The error has to name the very file that was replaced.
        EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
    }
    // The steady clock is not moved by changes to the system time. A blocked FIFO would hang
    // before reaching this line, so the limit catches slow reading.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(ReadBytes(m_temp / "outside"), (Bytes{'4', '2', '\n'}));
}

// FifoSong is the one case that drops out of the list, as an entry needs a regular song.mid. A
// song that is far too large is still listed and is refused when read.
INSTANTIATE_TEST_SUITE_P(Entries, HostileKeptFileTest,
                         ::testing::Values(HostileKeptCase{"FifoSeed", "seed", Hostile::Fifo, true},
                                           HostileKeptCase{"LinkedSeed", "seed", Hostile::LinkToOutside, true},
                                           HostileKeptCase{"FifoRequest", "request", Hostile::Fifo, true},
                                           HostileKeptCase{"FifoReport", "report.txt", Hostile::Fifo, true},
                                           HostileKeptCase{"LinkedReport", "report.txt", Hostile::LinkToOutside, true},
                                           HostileKeptCase{"FolderAsRequest", "request", Hostile::Folder, true},
                                           HostileKeptCase{"HugeSparseSong", "song.mid", Hostile::HugeSparse, true},
                                           HostileKeptCase{"FifoBand", "band.mid", Hostile::Fifo, true},
                                           HostileKeptCase{"HugeSparseBand", "band.mid", Hostile::HugeSparse, true},
                                           HostileKeptCase{"FifoSong", "song.mid", Hostile::Fifo, false}),
                         testing::CaseName{});

struct HostileSaveCase {
    const char* name;
    const char* file;  ///< "mine.mid" or its band file "mine-band.mid"
    Hostile thing;
    // Part of the message that says what stands in the way, so a refusal for some other cause does
    // not pass.
    const char* reason;
};

class HostileSaveTest : public ::testing::TestWithParam<HostileSaveCase> {};

TEST_P(HostileSaveTest, RefusesBeforeWritingAnythingAndWritesNothingOutside) {
    const HostileSaveCase& c = GetParam();
    // The link's target lies in a second temporary folder, outside the one being saved into.
    TempFolder folder, elsewhere;
    WriteBytes(elsewhere / "victim", Bytes{'v'});
    // An old song for the band cases; when the song itself is the target, the next call replaces
    // it.
    WriteBytes(folder / "mine.mid", Bytes{'o', 'l', 'd'});
    PutHostile(c.thing, folder / c.file, elsewhere / "victim");
    std::set<std::string> before;
    // Sets compare by name whatever order the directory gives.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) before.insert(entry.path().filename());

    try {
        SaveSongFiles(folder / "mine.mid", Bytes{1, 2}, Bytes{3});
        FAIL() << "saved";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    std::set<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) after.insert(entry.path().filename());
    EXPECT_EQ(after, before) << "a temporary was left, or a file was added";
    // Writing through the link would have changed this file.
    EXPECT_EQ(ReadBytes(elsewhere / "victim"), (Bytes{'v'}));
    // With a bad band, the old song must be intact, which shows that both targets are examined
    // before either is written. When the song is the bad target its old bytes are already gone,
    // and reading a FIFO would block.
    if (std::string_view(c.file) != "mine.mid") {
        EXPECT_EQ(ReadBytes(folder / "mine.mid"), (Bytes{'o', 'l', 'd'}));
    }
}

// Both files are tried as a link, since each is written by its own step.
INSTANTIATE_TEST_SUITE_P(
    Targets, HostileSaveTest,
    ::testing::Values(HostileSaveCase{"SongIsALink", "mine.mid", Hostile::LinkToOutside, "a symbolic link"},
                      HostileSaveCase{"BandIsALink", "mine-band.mid", Hostile::LinkToOutside, "a symbolic link"},
                      HostileSaveCase{"SongIsAFifo", "mine.mid", Hostile::Fifo, "a FIFO"},
                      HostileSaveCase{"BandIsAFolder", "mine-band.mid", Hostile::Folder, "a folder"}),
    testing::CaseName{});

TEST(SaveSongFilesOrderTest, ABandThatCannotBeReplacedLeavesTheOldSong) {
    // An immutable band file passes every check and fails only at its rename:
    // the song must not have been renamed before it.
    TempFolder folder;
    WriteBytes(folder / "mine.mid", Bytes{'o', 'l', 'd'});
    WriteBytes(folder / "mine-band.mid", Bytes{'o', 'l', 'd'});
    const std::string band = (folder / "mine-band.mid").string();
    // The immutable flag blocks a rename onto the file even for root. A nonzero status means that
    // it could not be set, and the test is skipped.
    if (std::system(("chattr +i '" + band + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +i needs root and a file system that has it";
    EXPECT_THROW(SaveSongFiles(folder / "mine.mid", Bytes{1}, Bytes{2}), VorellaError);
    // The flag has to come off before the temporary folder is cleaned up, as an immutable file
    // cannot be deleted. The check above is an EXPECT so that this line is reached when it fails.
    std::system(("chattr -i '" + band + "'").c_str());
    EXPECT_EQ(ReadBytes(folder / "mine.mid"), (Bytes{'o', 'l', 'd'})) << "the song went first";
    EXPECT_EQ(ReadBytes(folder / "mine-band.mid"), (Bytes{'o', 'l', 'd'}));
}

TEST(SaveSongFiles, AFolderInPlaceOfTheSongLeavesNoBandFileBesideIt) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "taken.mid");
    try {
        // The band is put in place before the song, so the song's target must be examined ahead of
        // both; otherwise a band without its song would remain.
        SaveSongFiles(folder / "taken.mid", Bytes{1}, Bytes{2});
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("it is a folder"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "taken-band.mid"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "taken.mid"));
}

struct MoodCase {
    const char* name;
    std::vector<int> emotions;
    const char* word;
};

class MoodWordsTest : public ::testing::TestWithParam<MoodCase> {};

TEST_P(MoodWordsTest, AreUpToThreeSelectedEmotionsInLowerCase) {
    SongRequest request;
    request.emotions = GetParam().emotions;
    EXPECT_EQ(MoodWords(request), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, MoodWordsTest,
    ::testing::Values(MoodCase{"Default", {90}, "indifferent"}, MoodCase{"NothingSelected", {}, "none"},
                      MoodCase{"Hyphenated", {32}, "self-destructive"},
                      MoodCase{"Two", {10, 13}, "melancholy helplessness"},
                      MoodCase{"Three", {91, 10, 150}, "melancholy calm euphoria"},
                      MoodCase{"FiveKeepTheFirstThree", {150, 13, 120, 10, 91}, "melancholy helplessness calm"},
                      MoodCase{"RepeatsCountOnce", {13, 10, 13}, "melancholy helplessness"},
                      MoodCase{"OutOfRangeIgnored", {-1, 151, 91}, "calm"}),
    testing::CaseName{});

TEST(EntryName, IsTheTimeTheMoodAndASequenceAfterTheFirst) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 18;
    when.tm_hour = 17;
    when.tm_min = 40;
    when.tm_sec = 5;
    // The fields are padded with zeros, so second 5 becomes 05 and names sort by time as plain
    // text.
    EXPECT_EQ(EntryName(when, "calm", 1), "2026-12-18 17-40-05 calm");
    EXPECT_EQ(EntryName(when, "calm", 2), "2026-12-18 17-40-05 calm 2");
}

}  // namespace
}  // namespace vorella
