// The reader and writer of files outside the working folder: what stands at
// a path (links, FIFOs, folders, devices, huge files) and what a failure or a
// killed writer leaves behind.

#include "base/SafeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "base/FolderFiles.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

/// What a test puts at a path.
enum class Thing { Nothing, Regular, LinkToOutside, DanglingLink, Fifo, Folder, LinkToFifo };

// Every link target lies in the parent folder of outside, so the tested folder itself gets at most
// one entry. The name "nowhere" is never created, which makes that link dangle. The ASSERT macros
// need a function returning void, and a failure leaves only Put, not the calling test.
void Put(Thing thing, const fs::path& path, const fs::path& outside) {
    switch (thing) {
        case Thing::Nothing: break;
        case Thing::Regular: WriteBytes(path, Bytes{'o', 'l', 'd'}); break;
        case Thing::LinkToOutside: fs::create_symlink(outside, path); break;
        case Thing::DanglingLink: fs::create_symlink(outside.parent_path() / "nowhere", path); break;
        case Thing::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Thing::Folder: fs::create_directory(path); break;
        case Thing::LinkToFifo:
            ASSERT_EQ(::mkfifo((outside.parent_path() / "pipe").c_str(), 0600), 0);
            fs::create_symlink(outside.parent_path() / "pipe", path);
            break;
    }
}

// Hidden names count too, as directory_iterator skips only "." and "..", so a leftover temporary
// starting with a dot shows up. The set makes comparisons independent of the order in which the
// folder is listed.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct ReadCase {
    const char* name;
    Thing thing;
    LinkRule links;
    const char* expected;  ///< the bytes read; nullptr: missing; starting with '!': refused with this text
};

class ReadUserFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadUserFileTest, ReadsRegularFilesOnlyAndNeverWaits) {
    const ReadCase& c = GetParam();
    TempFolder folder, elsewhere;
    WriteBytes(elsewhere / "mine", Bytes{'m', 'i', 'n', 'e'});
    Put(c.thing, folder / "seed", elsewhere / "mine");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here; the
    // time taken bounds the whole read to two seconds.
    const auto started = std::chrono::steady_clock::now();
    try {
        const std::optional<Bytes> bytes = ReadUserFile(folder / "seed", 100, "is too long", c.links);
        // Getting here means nothing was thrown, so a case that expects a refusal fails at this
        // line. The nullptr test comes first because expected[0] must not be read through a null
        // pointer.
        ASSERT_TRUE(c.expected == nullptr || c.expected[0] != '!') << "read";
        if (c.expected == nullptr) {
            EXPECT_FALSE(bytes.has_value());
        } else {
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.expected);
        }
    } catch (const VorellaError& error) {
        ASSERT_TRUE(c.expected != nullptr && c.expected[0] == '!') << error.what();
        // The + 1 steps over the '!' mark: "!is a FIFO" looks for "is a FIFO" in the message.
        EXPECT_NE(std::string(error.what()).find(c.expected + 1), std::string::npos) << error.what();
        // The message must name the path that was asked for, also when a followed link led to the
        // FIFO elsewhere.
        EXPECT_NE(std::string(error.what()).find((folder / "seed").string()), std::string::npos) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

// The link rule decides what a dangling link is: under Follow its absent target makes the file
// missing, under Refuse the link itself is the reason to throw. A followed link is still judged by
// its target, so one to a FIFO is refused.
INSTANTIATE_TEST_SUITE_P(
    Things, ReadUserFileTest,
    ::testing::Values(ReadCase{"Missing", Thing::Nothing, LinkRule::Refuse, nullptr},
                      ReadCase{"Regular", Thing::Regular, LinkRule::Refuse, "old"},
                      ReadCase{"LinkRefused", Thing::LinkToOutside, LinkRule::Refuse, "!is a symbolic link"},
                      ReadCase{"LinkFollowed", Thing::LinkToOutside, LinkRule::Follow, "mine"},
                      ReadCase{"DanglingLinkRefused", Thing::DanglingLink, LinkRule::Refuse, "!is a symbolic link"},
                      ReadCase{"DanglingLinkFollowedIsMissing", Thing::DanglingLink, LinkRule::Follow, nullptr},
                      ReadCase{"Fifo", Thing::Fifo, LinkRule::Refuse, "!is a FIFO"},
                      ReadCase{"LinkToAFifoFollowed", Thing::LinkToFifo, LinkRule::Follow, "!is a FIFO"},
                      ReadCase{"Folder", Thing::Folder, LinkRule::Refuse, "!is a folder"}),
    testing::CaseName{});

TEST(ReadUserFileSizeTest, RefusesAHugeFileByItsSizeOrReadsOnlyItsStart) {
    TempFolder folder;
    WriteBytes(folder / "song.mid", Bytes{'M', 'T', 'h', 'd'});
    fs::resize_file(folder / "song.mid", 4ull << 30);  // sparse: no disk, but 4 GiB if read
    try {
        // The limit 1 << 20 is the 1048576 in the expected message, far below the 4 GiB of the
        // file.
        ReadUserFile(folder / "song.mid", 1 << 20, "is larger than any song");
        FAIL() << "read";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("is larger than any song (more than 1048576 bytes)"),
                  std::string::npos)
            << error.what();
    }
    // The same file with a limit of 4 and no text for a refusal is cut instead of refused: the
    // four bytes of "MThd" come back.
    EXPECT_EQ(ReadUserFile(folder / "song.mid", 4)->size(), 4u) << "without a reason, only the start is read";
}

struct WriteCase {
    const char* name;
    Thing thing;
    const char* refusal;  ///< "" when written
};

class ReplacingFileTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ReplacingFileTest, ReplacesOnlyARegularFileAndWritesNothingElsewhere) {
    const WriteCase& c = GetParam();
    TempFolder folder, elsewhere;
    WriteBytes(elsewhere / "victim", Bytes{'v'});
    Put(c.thing, folder / "song.wav", elsewhere / "victim");
    // Taken before the write so that the catch branch can show that a refused target is still the
    // same kind of thing.
    const FileKind before = KindOf(folder / "song.wav");
    try {
        WriteFileSafely(folder / "song.wav", Bytes{'n', 'e', 'w'}, "WAV file");
        // Only a write that did not throw gets here, so a case with a refusal text fails on this
        // comparison.
        EXPECT_STREQ(c.refusal, "") << "written";
        EXPECT_EQ(KindOf(folder / "song.wav"), FileKind::Regular);
        EXPECT_EQ(ReadUserFile(folder / "song.wav", 100), (Bytes{'n', 'e', 'w'}));
    } catch (const VorellaError& error) {
        ASSERT_STRNE(c.refusal, "") << error.what();
        EXPECT_NE(std::string(error.what())
                      .find("The WAV file '" + (folder / "song.wav").string() + "' cannot be written: " + c.refusal),
                  std::string::npos)
            << error.what();
        EXPECT_EQ(KindOf(folder / "song.wav"), before);
    }
    // The victim is what LinkToOutside points to; its old byte shows that the write did not go
    // through the link.
    EXPECT_EQ(ReadUserFile(elsewhere / "victim", 100), (Bytes{'v'}));
    // LinkToFifo puts "pipe" beside the victim, hence two names. In the other cases a second name
    // would mean that a write went through a link, such as one creating "nowhere".
    EXPECT_EQ(Names(elsewhere.Path()).size(), c.thing == Thing::LinkToFifo ? 2u : 1u);
    // One entry is right for every case: "New" starts empty and gains the song, the others start
    // with one thing that is either replaced or kept.
    EXPECT_EQ(Names(folder.Path()).size(), 1u) << "a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(Targets, ReplacingFileTest,
                         ::testing::Values(WriteCase{"New", Thing::Nothing, ""},
                                           WriteCase{"Regular", Thing::Regular, ""},
                                           WriteCase{"Link", Thing::LinkToOutside, "it is a symbolic link"},
                                           WriteCase{"DanglingLink", Thing::DanglingLink, "it is a symbolic link"},
                                           WriteCase{"Fifo", Thing::Fifo, "it is a FIFO"},
                                           WriteCase{"LinkToAFifo", Thing::LinkToFifo, "it is a symbolic link"},
                                           WriteCase{"Folder", Thing::Folder, "it is a folder"}),
                         testing::CaseName{});

TEST(ReplacingFileDropTest, DroppedWithoutCommitLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    WriteBytes(folder / "song.wav", Bytes{'o', 'l', 'd'});
    {
        // The inner scope destroys the writer without a commit, so its cleanup has run before the
        // folder is looked at below.
        ReplacingFile file(folder / "song.wav");
        file.Write(Bytes(100000, 7));
    }
    EXPECT_EQ(ReadUserFile(folder / "song.wav", 100), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"song.wav"}));
}

TEST(ReplacingFileDropTest, ADeviceIsNeverReplaced) {
    const FileKind before = KindOf("/dev/full");
    // An ASSERT, so that nothing is written to this path on a machine where it is not a device.
    ASSERT_EQ(before, FileKind::Device);
    EXPECT_THROW(WriteFileSafely("/dev/full", Bytes{1}), VorellaError);
    EXPECT_EQ(KindOf("/dev/full"), FileKind::Device);
}

// A killed run's commit record names its temporaries, and the next run (maybe
// of a later build) reads those names back: the form must not drift.
TEST(TemporaryFileNameTest, IsTheFormTheRecordsAndTheCleanUpRead) {
    EXPECT_EQ(TemporaryFileName("out.mid", 4242, 0), ".vorella-out.mid-4242-0.tmp");
    EXPECT_EQ(TemporaryFileName("x-y.wav", 7, 31), ".vorella-x-y.wav-7-31.tmp");
}

TEST(RemoveDeadTemporaryFilesTest, RemovesOnlyThoseOfProcessesThatAreGone) {
    TempFolder folder;
    // Yields a process id that has just ended. The child leaves by _exit, which skips the exit
    // handlers and buffered output it shares with the test program. The waitpid matters: until it
    // is reaped, a finished child remains a zombie and its id still counts as a process.
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    // The process id is the second number from the end. The file name "x-y.wav" has a dash of its
    // own, so splitting the name at its first dashes would find the wrong part.
    const std::string dead = ".vorella-x-y.wav-" + std::to_string(gone) + "-3.tmp";
    const std::string mine = ".vorella-x.wav-" + std::to_string(::getpid()) + "-0.tmp";
    // Process 1 runs as long as the system does, so this stands for a living process other than
    // the test.
    const std::string living = ".vorella-x.wav-1-0.tmp";
    const std::string notOurs = ".vorella-x.wav.tmp";
    // Its name matches and its process is gone, yet it must stay, because only files are removed
    // and this is a folder.
    const std::string deadFolder = ".vorella-f.wav-" + std::to_string(gone) + "-4.tmp";
    for (const std::string& name : {dead, mine, living, notOurs}) WriteBytes(folder / name, Bytes{1});
    fs::create_directory(folder / deadFolder);
    RemoveDeadTemporaryFiles(folder.Path());
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{mine, living, notOurs, deadFolder}));
}

TEST(RemoveDeadTemporaryFilesTest, LeavesAKilledSongRunsSetToItsCommitRecord) {
    // The record names temporaries the next song run still moves into place.
    TempFolder folder;
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    // The name alone marks this file as a dead process's temporary, like the one removed in the
    // test above. What must keep it is the commit record beside it, which has to be there before
    // WriteFileSafely works in the same folder.
    const std::string staged = ".vorella-out.mid-" + std::to_string(gone) + "-0.tmp";
    WriteBytes(folder / staged, Bytes{1});
    WriteBytes(folder / FolderWriter::kCommitRecordName, Bytes{1});
    WriteFileSafely(folder / "song.wav", Bytes{2});
    EXPECT_TRUE(fs::exists(folder / staged));
}

TEST(ScratchFileTest, HoldsWhatIsAppendedAndHasNoName) {
    TempFolder folder;
    {
        ScratchFile scratch(folder.Path());
        scratch.Append(Bytes{1, 2, 3});
        scratch.Append(Bytes{4, 5});
        EXPECT_EQ(scratch.Size(), 5u);
        Bytes back(3);
        // Three bytes from offset 2 are 3, 4 and 5, a read that crosses the border between the two
        // appends.
        scratch.ReadAt(2, back);
        EXPECT_EQ(back, (Bytes{3, 4, 5}));
        Bytes tooFar(4);
        // Offset 2 plus 4 bytes ends at 6, past the size of 5; this throws instead of giving a
        // short read.
        EXPECT_THROW(scratch.ReadAt(2, tooFar), VorellaError);
        // Checked while the scratch file is still open, so it has no name even during use.
        EXPECT_TRUE(Names(folder.Path()).empty());
    }
    EXPECT_THROW(ScratchFile(folder / "missing"), VorellaError);
}

}  // namespace
}  // namespace vorella
