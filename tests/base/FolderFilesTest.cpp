/*
 * Puts regular files, links, FIFOs, folders and devices where the folder code expects its own
 * files, and checks what is read, written or refused. Most tables share one helper that places the
 * thing, and a second temporary folder holds a file that must come through unchanged, which shows
 * that no link was followed. Other tests bring about a full disk, left-over temporaries and two
 * holders of the folder lock. The last table covers how text with control characters is made
 * printable.
 */
#include "base/FolderFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "base/Printable.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

/// What a test puts at a file's place.
enum class Thing { Nothing, Regular, LinkToOutside, DanglingLink, Fifo, Folder, LinkToDevice };

/// Puts thing at folder/name; outside is a file elsewhere that links may point to.
void Put(Thing thing, const fs::path& path, const fs::path& outside) {
    switch (thing) {
        case Thing::Nothing: break;
        case Thing::Regular: WriteBytes(path, Bytes{'o', 'l', 'd'}); break;
        case Thing::LinkToOutside: fs::create_symlink(outside, path); break;
        // The target lies in the same folder as outside, under a name that does not exist. A write
        // that followed the link would create it there, where the test can look for it.
        case Thing::DanglingLink: fs::create_symlink(outside.parent_path() / "nowhere", path); break;
        // A failed ASSERT returns from this helper only. The calling test goes on, with the
        // failure recorded.
        case Thing::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Thing::Folder: fs::create_directory(path); break;
        // /dev/zero never ends, so code that followed this link would get as many bytes as it
        // asked for.
        case Thing::LinkToDevice: fs::create_symlink("/dev/zero", path); break;
    }
}

struct ReadCase {
    const char* name;
    Thing thing;
    bool present;         ///< a value comes back
    const char* refusal;  ///< "" when read; otherwise in the message
};

class ReadFolderFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFolderFileTest, ReadsOnlyRegularFilesAndNeverFollowsALink) {
    const ReadCase& c = GetParam();
    TempFolder folder, elsewhere;
    WriteBytes(elsewhere / "notes.txt", Bytes{'m', 'i', 'n', 'e'});
    Put(c.thing, folder / "prev-intro.dat", elsewhere / "notes.txt");
    try {
        const std::optional<Bytes> bytes = ReadFolderFile(folder / "prev-intro.dat", 30000);
        // Reached only when nothing was thrown, so a case that expects a refusal fails here.
        EXPECT_STREQ(c.refusal, "") << "read " << c.name;
        EXPECT_EQ(bytes.has_value(), c.present);
        if (bytes) {
            EXPECT_EQ(*bytes, (Bytes{'o', 'l', 'd'}));
        }
    } catch (const VorellaError& error) {
        // The counterpart for the other outcome: an error in a case that should have been read
        // fails here and shows its message.
        ASSERT_STRNE(c.refusal, "") << error.what();
        const std::string message = error.what();
        EXPECT_NE(message.find("prev-intro.dat' is " + std::string(c.refusal)), std::string::npos) << message;
        EXPECT_NE(message.find("remove or rename it"), std::string::npos) << message;
    }
    EXPECT_EQ(elsewhere.Read("notes.txt"), (Bytes{'m', 'i', 'n', 'e'}));
}

// Opening a FIFO for reading normally waits for a writer, and none ever comes here. A reader that
// did not guard against that would hang in this case instead of failing it.
INSTANTIATE_TEST_SUITE_P(
    Things, ReadFolderFileTest,
    ::testing::Values(ReadCase{"Missing", Thing::Nothing, false, ""}, ReadCase{"Regular", Thing::Regular, true, ""},
                      ReadCase{"LinkToAFileOutside", Thing::LinkToOutside, false, "a symbolic link"},
                      ReadCase{"DanglingLink", Thing::DanglingLink, false, "a symbolic link"},
                      ReadCase{"FifoDoesNotHang", Thing::Fifo, false, "a FIFO (named pipe)"},
                      ReadCase{"Folder", Thing::Folder, false, "a folder"},
                      ReadCase{"LinkToADevice", Thing::LinkToDevice, false, "a symbolic link"}),
    testing::CaseName{});

TEST(ReadFolderFileTest, ReadsAtMostTheFormatsSizeOrRefusesALongerFile) {
    TempFolder folder;
    WriteBytes(folder / "m_prev-verse.dat", Bytes(40, 0x01));
    // Without a third argument a longer file is cut: 30 of its 40 bytes come back and there is no
    // error.
    EXPECT_EQ(ReadFolderFile(folder / "m_prev-verse.dat", 30)->size(), 30u);
    // The limit itself is allowed: 40 bytes under a limit of 40 are read whole, while the same
    // file under 39 is refused. The text passed in becomes part of the message, followed by the
    // limit.
    EXPECT_EQ(ReadFolderFile(folder / "m_prev-verse.dat", 40, "is too long")->size(), 40u);
    try {
        ReadFolderFile(folder / "m_prev-verse.dat", 39, "is far longer than any kept melody");
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("is far longer than any kept melody (more than 39 bytes)"),
                  std::string::npos)
            << error.what();
    }
}

TEST(ReadOutsideFileTest, FollowsLinksButTellsSpecialFilesApart) {
    TempFolder folder;
    WriteBytes(folder / "drum1-75.mid", Bytes{1, 2, 3});
    fs::create_symlink(folder / "drum1-75.mid", folder / "drum1-80.mid");
    ASSERT_EQ(::mkfifo((folder / "drum1-90.mid").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "drum1-100.mid");

    // A missing file gives no value, while a special file gives a value that carries its kind. The
    // caller can tell the two apart without catching an error.
    EXPECT_FALSE(ReadOutsideFile(folder / "drum1-0.mid", 3001).has_value());
    // Here the link is followed, unlike in ReadFolderFile, and the bytes of its target come back.
    EXPECT_EQ(ReadOutsideFile(folder / "drum1-80.mid", 3001)->bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadOutsideFile(folder / "drum1-90.mid", 3001)->kind, FileKind::Fifo);
    const auto device = ReadOutsideFile(folder / "drum1-100.mid", 3001);
    EXPECT_EQ(device->kind, FileKind::Device);
    // The device is recognised before its content is used; otherwise 3001 zero bytes would be
    // here.
    EXPECT_TRUE(device->bytes.empty());
}

struct WriteCase {
    const char* name;
    // The second place is chosen so that one file of the set comes before the obstacle and one
    // after it. The test can then see that neither of them was written.
    Thing inTheWay;       ///< at the second file's place
    const char* refusal;  ///< "" when the set is written
};

class FolderWriterTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FolderWriterTest, WritesEveryFileOrNone) {
    const WriteCase& c = GetParam();
    TempFolder folder, elsewhere;
    WriteBytes(elsewhere / "notes.txt", Bytes{'m', 'i', 'n', 'e'});
    WriteBytes(folder / "drum.dat", Bytes{'o', 'l', 'd'});
    // Put under the name of the second file, before the writer exists, so it is Commit that has to
    // find it.
    Put(c.inTheWay, folder / "prev-verse.dat", elsewhere / "notes.txt");

    FolderWriter writer(folder.Path());
    writer.Add("drum.dat", Bytes{'n', 'e', 'w'});
    writer.Add("prev-verse.dat", Bytes{0x04, 0x01});
    writer.Add("out.mid", Bytes{'M', 'T', 'h', 'd'});
    writer.Add("drum.dat", Bytes{'n', 'e', 'w', '2'});  // a later addition replaces an earlier one
    try {
        writer.Commit();
        EXPECT_STREQ(c.refusal, "");
        EXPECT_EQ(folder.Read("drum.dat"), (Bytes{'n', 'e', 'w', '2'}));
        EXPECT_EQ(folder.Read("prev-verse.dat"), (Bytes{0x04, 0x01}));
        EXPECT_EQ(folder.Read("out.mid"), (Bytes{'M', 'T', 'h', 'd'}));
        EXPECT_EQ(KindOf(folder / "prev-verse.dat"), FileKind::Regular);
    } catch (const VorellaError& error) {
        ASSERT_STRNE(c.refusal, "") << error.what();
        EXPECT_NE(std::string(error.what()).find("prev-verse.dat' is " + std::string(c.refusal)), std::string::npos)
            << error.what();
        // "drum.dat" was added ahead of the refused file and nothing stands in its way, yet it
        // must keep its old content. All targets have to be checked before the first one is
        // replaced.
        EXPECT_EQ(folder.Read("drum.dat"), (Bytes{'o', 'l', 'd'})) << "a refused set replaces nothing";
        EXPECT_FALSE(folder.Exists("out.mid"));
    }
    EXPECT_EQ(elsewhere.Read("notes.txt"), (Bytes{'m', 'i', 'n', 'e'})) << "nothing is written through a link";
    // "nowhere" is the name that the dangling link of Put points to.
    EXPECT_FALSE(fs::exists(elsewhere / "nowhere")) << "a dangling link creates nothing";
    // No temporary file is left behind, written or refused.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.insert(entry.path().filename().string());
    // Runs after both outcomes, so the temporaries must be gone after a refusal as well as after a
    // full commit.
    for (const std::string& name : names) EXPECT_FALSE(name.starts_with(".vorella-")) << name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FolderWriterTest,
                         ::testing::Values(WriteCase{"NothingThere", Thing::Nothing, ""},
                                           WriteCase{"AnOldRegularFile", Thing::Regular, ""},
                                           WriteCase{"LinkToAFileOutside", Thing::LinkToOutside, "a symbolic link"},
                                           WriteCase{"DanglingLink", Thing::DanglingLink, "a symbolic link"},
                                           WriteCase{"Fifo", Thing::Fifo, "a FIFO (named pipe)"},
                                           WriteCase{"Folder", Thing::Folder, "a folder"}),
                         testing::CaseName{});

TEST(FolderWriterTest, AMissingFolderIsNamed) {
    TempFolder folder;
    // The writer is built on a folder that does not exist, and the error is expected from Commit.
    // The writer does not create the folder.
    FolderWriter writer(folder / "missing");
    writer.Add("out.mid", Bytes{1});
    try {
        writer.Commit();
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }
}

TEST(FolderWriterTest, AFullDiskReplacesNothingAndLeavesNothing) {
    // The first file needs 1000 bytes and fits within the 64 KiB; the second needs 200 KiB and
    // cannot. The commit therefore runs out of space while it has work half done.
    testing::SmallDisk disk(64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    WriteBytes(disk.Path() / "drum.dat", Bytes{'o', 'l', 'd'});
    WriteBytes(disk.Path() / "out.mid", Bytes{'o', 'l', 'd'});
    FolderWriter writer(disk.Path());
    writer.Add("drum.dat", Bytes(1000, 0x24));
    writer.Add("out.mid", Bytes(200 * 1024, 0x4D));  // more than the disk holds
    try {
        writer.Commit();
        FAIL() << "no error";
    } catch (const VorellaError& error) {
        EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
    }
    // The first file would have fitted, but it keeps its old content because the set as a whole
    // failed.
    EXPECT_EQ(ReadFolderFile(disk.Path() / "drum.dat", 100), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(ReadFolderFile(disk.Path() / "out.mid", 100), (Bytes{'o', 'l', 'd'}));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(disk.Path())) ++entries;
    // Just the two old files are left: no temporary takes up space on the full disk, and no lock
    // file was made by the commit either.
    EXPECT_EQ(entries, 2u);
}

TEST(RemoveStaleTemporaryFilesTest, RemovesOnlyTheWritersOwnLeftovers) {
    TempFolder folder;
    WriteBytes(folder / ".vorella-out.mid-123-4.tmp", Bytes{1});
    // This name has the prefix but not the ".tmp" ending, and "song.tmp" has the ending but not
    // the prefix. A file must have both to be removed.
    WriteBytes(folder / ".vorella-lock-is-not-a-temporary", Bytes{1});
    WriteBytes(folder / "song.tmp", Bytes{1});
    RemoveStaleTemporaryFiles(folder.Path());
    EXPECT_FALSE(folder.Exists(".vorella-out.mid-123-4.tmp"));
    EXPECT_TRUE(folder.Exists(".vorella-lock-is-not-a-temporary"));
    EXPECT_TRUE(folder.Exists("song.tmp"));
}

TEST(FolderLockTest, ASecondHolderWaitsThenGivesUpWithTheFolderNamed) {
    TempFolder folder;
    {
        FolderLock first(folder.Path());
        const auto start = std::chrono::steady_clock::now();
        try {
            // The first lock is held by this same thread, so the lock keeps out a second holder
            // within one process too, and not only another process.
            FolderLock second(folder.Path(), std::chrono::milliseconds(120));
            FAIL() << "two holders at once";
        } catch (const VorellaError& error) {
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the text.
            EXPECT_EQ(std::string(error.what())
                          .rfind("Another Vorella is making a song in '" + folder.Path().string() + "'", 0),
                      0u)
                << error.what();
        }
        // The bound is 100 ms for a wait of 120 ms, which leaves some room for timing. A holder
        // that gave up at once would fail here.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "it waited first";
    }
    // Let go: the next one gets it at once.
    FolderLock again(folder.Path(), std::chrono::milliseconds(0));
}

TEST(FolderLockTest, AWaitingHolderGetsTheLockWhenTheFirstLetsGo) {
    TempFolder folder;
    // Held by pointer so that the other thread can let go of the lock with reset() while this
    // thread is waiting for it.
    auto first = std::make_unique<FolderLock>(folder.Path());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        first.reset();
    });
    // Five seconds is only the upper limit. The lock comes free after about 80 ms, and the second
    // holder must notice that while it waits.
    EXPECT_NO_THROW(FolderLock second(folder.Path(), std::chrono::seconds(5)));
    // The thread uses first by reference, so it has to end before the variables of this test go
    // away. Destroying a thread that was not joined would end the program.
    release.join();
}

TEST(FolderLockTest, ALinkInPlaceOfTheLockFileIsRefused) {
    TempFolder folder, elsewhere;
    WriteBytes(elsewhere / "notes.txt", Bytes{'m', 'i', 'n', 'e'});
    fs::create_symlink(elsewhere / "notes.txt", folder / FolderLock::kFileName);
    EXPECT_THROW(FolderLock lock(folder.Path()), VorellaError);
    // The error alone would not show that the target was left alone, so its content is checked as
    // well.
    EXPECT_EQ(elsewhere.Read("notes.txt"), (Bytes{'m', 'i', 'n', 'e'}));
}

struct PrintableCase {
    const char* name;
    std::string text;
    std::string shown;
};

class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

// The escaped text is compared whole, so characters that need no escape must come through
// unchanged.
TEST_P(PrintableTest, EscapesControlCharacters) { EXPECT_EQ(Printable(GetParam().text), GetParam().shown); }

// Newline, tab and return become a backslash and a letter, and other control characters become \x
// with two capital hex digits, so byte 1B gives \x1B. NulAndDel passes the length 4, since a
// string built from the literal alone would end at the NUL after "x". The UTF-8 case holds bytes
// above 7F, which are not treated as control characters.
INSTANTIATE_TEST_SUITE_P(Texts, PrintableTest,
                         ::testing::Values(PrintableCase{"Plain", "Chorus 2.5", "Chorus 2.5"},
                                           PrintableCase{"NewlineAndTab", "a\nb\tc\r", "a\\nb\\tc\\r"},
                                           PrintableCase{"EscapeSequence", "\x1b[31mred", "\\x1B[31mred"},
                                           PrintableCase{"NulAndDel", std::string("x\0y\x7f", 4), "x\\x00y\\x7F"},
                                           PrintableCase{"Utf8IsKept", "gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"}),
                         testing::CaseName{});

}  // namespace
}  // namespace vorella
