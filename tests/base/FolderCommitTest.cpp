// How FolderWriter moves a set of files into place: the order of its steps,
// targets it cannot replace, files that would not change, the batch flush and
// its fallback, and what the next run makes of a run killed at any step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/FolderFiles.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The order matters to the tests: "drum.dat" comes first and is the file named when the folder
// itself is at fault, and "out.mid" is the one that must be renamed last.
const std::vector<std::string> kSet = {"drum.dat", "prev-verse.dat", "m_prev-verse.dat", "out.mid"};

// The old content of a file is its own name, so no two files hold the same bytes and content that
// ends up under the wrong name is noticed.
Bytes Old(const std::string& name) { return Bytes(name.begin(), name.end()); }
Bytes New(const std::string& name) {
    // New content is the old with "-new" behind it, as in "out.mid-new", so it can never equal the
    // old content of the same file.
    Bytes bytes = Old(name);
    bytes.insert(bytes.end(), {'-', 'n', 'e', 'w'});
    return bytes;
}

void WriteOldSet(const TempFolder& folder) {
    for (const std::string& name : kSet) WriteBytes(folder / name, Old(name));
}

// The writer comes back with the set added but not committed, which leaves room to set a trace or
// to fork before anything is written.
FolderWriter NewSetWriter(const TempFolder& folder) {
    FolderWriter writer(folder.Path());
    for (const std::string& name : kSet) writer.Add(name, New(name));
    return writer;
}

/// Every name in the folder but the lock file.
std::set<std::string> Names(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.insert(entry.path().filename().string());
    // Erasing a name that is not there does nothing, so this also works on a folder that has never
    // been locked.
    names.erase(FolderLock::kFileName);
    return names;
}

/// "old", "new" or "mixed" for the set as the folder holds it; "debris" when
/// anything but the set's own files is there.
std::string SetState(const TempFolder& folder) {
    // The names are compared before any content, so a left-over temporary or record gives "debris"
    // even when all four files are right. A missing file gives "debris" too, and the reads below
    // can rely on every file being there.
    if (Names(folder) != std::set<std::string>(kSet.begin(), kSet.end())) return "debris";
    int olds = 0, news = 0;
    for (const std::string& name : kSet) {
        const Bytes bytes = folder.Read(name);
        // Each comparison adds 0 or 1, and a file can match at most one of the two. Content that
        // is neither old nor new adds to neither count and ends as "mixed".
        olds += bytes == Old(name);
        news += bytes == New(name);
    }
    if (olds == static_cast<int>(kSet.size())) return "old";
    if (news == static_cast<int>(kSet.size())) return "new";
    return "mixed";
}

TEST(FolderCommitTest, EveryFileIsFlushedBeforeTheRecordAndTheRecordBeforeTheFirstRename) {
    TempFolder folder;
    WriteOldSet(folder);
    FolderWriter writer = NewSetWriter(folder);
    std::vector<std::pair<std::string, std::string>> steps;
    // The trace gets the step as a view, so the text is copied into the list before the call
    // returns. The list is examined once Commit is over.
    writer.SetTrace([&](std::string_view step, const std::string& name) { steps.emplace_back(step, name); });
    writer.Commit();

    std::map<std::string, std::size_t> flushed, renamed;
    // Starts one past the last index. If no record step ever comes, no rename can have a greater
    // index, so the checks below fail instead of passing by default.
    std::size_t record = steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& [step, name] = steps[i];
        // A file may be flushed on its own or as part of a batch, and either one must precede the
        // record.
        if (step == "flush" || step == "flush-batch") flushed[name] = i;
        if (step == "rename") renamed[name] = i;
        if (step == "record") record = i;
    }
    // Both sizes are asserted before the loops, since a loop over an empty map would check
    // nothing.
    ASSERT_EQ(flushed.size(), kSet.size());
    ASSERT_EQ(renamed.size(), kSet.size());
    for (const auto& [name, at] : flushed) EXPECT_LT(at, record) << name << " flushed after the record";
    // The record is what lets a later run finish the renames. A rename ahead of it could leave a
    // mixed set with nothing to tell how to complete it.
    for (const auto& [name, at] : renamed) EXPECT_GT(at, record) << name << " renamed before the record";
    EXPECT_EQ(steps[renamed["out.mid"]].second, "out.mid");
    for (const auto& [name, at] : renamed) EXPECT_LE(at, renamed["out.mid"]) << "out.mid is renamed last";
    EXPECT_EQ(steps.back().first, "done");
    EXPECT_EQ(SetState(folder), "new");
#ifdef VORELLA_HAVE_LIBURING
    EXPECT_EQ(steps[flushed["out.mid"]].first, "flush-batch") << "one io_uring submission flushes the set";
#endif
}

TEST(FolderCommitTest, AFileThatWouldNotChangeStaysInPlace) {
    TempFolder folder;
    WriteOldSet(folder);
    struct stat before {};
    // The inode number is taken before the commit. Replacing a file by renaming another over it
    // changes the inode behind the name, even when the bytes are equal, so this detects a needless
    // replacement that reading the file would miss.
    ASSERT_EQ(::stat((folder / "prev-verse.dat").c_str(), &before), 0);
    FolderWriter writer(folder.Path());
    // With true as the third argument a file is left alone when the folder already holds the same
    // bytes. Without it the file is written in any case, as "drum.dat" shows.
    writer.Add("prev-verse.dat", Old("prev-verse.dat"), true);      // the same bytes
    writer.Add("m_prev-verse.dat", New("m_prev-verse.dat"), true);  // changed
    writer.Add("drum.dat", Old("drum.dat"));                        // the same bytes, but always written
    std::vector<std::string> written;
    writer.SetTrace([&](std::string_view step, const std::string& name) {
        if (step == "write") written.push_back(name);
    });
    writer.Commit();
    EXPECT_EQ(written, (std::vector<std::string>{"m_prev-verse.dat", "drum.dat"}));
    struct stat after {};
    ASSERT_EQ(::stat((folder / "prev-verse.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged file is not replaced";
    EXPECT_EQ(folder.Read("m_prev-verse.dat"), New("m_prev-verse.dat"));
}

TEST(FolderCommitTest, NothingToChangeWritesNothing) {
    TempFolder folder;
    WriteOldSet(folder);
    // An empty file set against empty new content must count as unchanged too.
    WriteBytes(folder / "prev-intro.dat", {});
    FolderWriter writer(folder.Path());
    writer.Add("prev-verse.dat", Old("prev-verse.dat"), true);
    writer.Add("prev-intro.dat", {}, true);
    std::vector<std::string> steps;
    writer.SetTrace([&](std::string_view step, const std::string&) { steps.emplace_back(step); });
    writer.Commit();
    // Not one step is traced, not even the "done" that ends a commit with work to do.
    EXPECT_TRUE(steps.empty());
}

// --- Targets that cannot be replaced -------------------------------------

/// Sets or clears a file attribute (FS_IMMUTABLE_FL, FS_APPEND_FL) for the
/// length of a test; Set() is false where the file system or the user may not.
class Attribute {
public:
    Attribute(fs::path path, int flag) : m_path(std::move(path)), m_flag(flag) {}
    // The flag has to be gone before the folder is removed, since an immutable file or folder
    // cannot be deleted. An Attribute is therefore declared after its TempFolder, so that it is
    // destroyed first.
    ~Attribute() {
        if (m_set) Change(false);
    }
    // The assignment is meant: the outcome is kept so that the destructor clears the flag only if
    // it was really set here.
    bool Set() { return m_set = Change(true); }

private:
    bool Change(bool on) {
        // Reading rights are enough for the flag calls, and O_NONBLOCK keeps the open from waiting
        // if the path is a FIFO.
        const int file = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) return false;
        int flags = 0;
        bool done = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        // The other flags of the file are kept and only this one bit changes. The && on the next
        // line skips the write when reading the flags failed, so a made-up value is never stored.
        flags = on ? flags | m_flag : flags & ~m_flag;
        done = done && ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(file);
        return done;
    }
    fs::path m_path;
    int m_flag;
    bool m_set = false;
};

struct LockedCase {
    const char* name;
    const char* file;  ///< "" for the folder itself
    int flag;
    const char* reason;
};

class UnreplaceableTargetTest : public ::testing::TestWithParam<LockedCase> {};

TEST_P(UnreplaceableTargetTest, StopsTheRunBeforeAnyFileChanges) {
    const LockedCase& c = GetParam();
    TempFolder folder;
    WriteOldSet(folder);
    // An empty name in the case puts the flag on the folder itself.
    Attribute attribute(*c.file ? folder / c.file : folder.Path(), c.flag);
    if (!attribute.Set()) GTEST_SKIP() << "cannot set file attributes here (needs root on ext4, xfs, btrfs or tmpfs)";
    try {
        NewSetWriter(folder).Commit();
        FAIL() << "the set was written";
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        // When the folder is at fault the message still names a file, the first of the set, which
        // is "drum.dat".
        EXPECT_NE(message.find(std::string(*c.file ? c.file : "drum.dat") + "' cannot be replaced: " + c.reason),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("Nothing was changed"), std::string::npos) << message;
    }
    // Checked while the flag is still set. "old" also rules out temporaries, so the refusal has to
    // leave nothing new beside the lock file.
    EXPECT_EQ(SetState(folder), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, UnreplaceableTargetTest,
    ::testing::Values(LockedCase{"ImmutableSongFile", "out.mid", FS_IMMUTABLE_FL, "it is immutable"},
                      LockedCase{"AppendOnlyKeepFile", "m_prev-verse.dat", FS_APPEND_FL, "it may only be appended to"},
                      LockedCase{"ImmutableFolder", "", FS_IMMUTABLE_FL, "its folder is immutable or append-only"}),
    testing::CaseName{});

/// Runs body as the user nobody in a child process and returns its exit
/// status; -1 when this process cannot change its user (not root).
int AsNobody(const std::function<int()>& body) {
    if (::geteuid() != 0) return -1;
    const pid_t child = ::fork();
    // The child leaves through _exit, which runs no destructors. An ordinary return would let its
    // copy of the caller's TempFolder clean up the folder while the parent still needs it.
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change its
        // group. 90 reports that the switch itself failed.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 91 stands for a child ended by a signal. Both 90 and 91 lie outside the codes that the
    // bodies below return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
}

TEST(FolderCommitTest, AnotherUsersFileInAStickyFolderStopsTheRunBeforeAnyFileChanges) {
    TempFolder folder;
    WriteOldSet(folder);  // owned by root
    // Everyone may create files here, so a plain check for write permission would pass. The sticky
    // bit is what keeps a user from replacing a file owned by someone else.
    fs::permissions(folder.Path(), fs::perms::all | fs::perms::sticky_bit);
    std::string message;
    // The body runs in another process, so nothing it stores in variables reaches this one. The
    // exit status carries the result instead.
    const int status = AsNobody([&] {
        try {
            NewSetWriter(folder).Commit();
            return 1;
        } catch (const VorellaError& error) {
            const std::string text = error.what();
            return text.find("drum.dat' cannot be replaced: it belongs to another user") != std::string::npos ? 0 : 2;
        }
    });
    if (status == -1) GTEST_SKIP() << "needs root to run as another user";
    EXPECT_EQ(status, 0) << "1: written; 2: another message";
    EXPECT_EQ(SetState(folder), "old");
}

TEST(FolderCommitTest, AFolderTheUserMayNotWriteStopsTheRunBeforeAnyFileChanges) {
    TempFolder folder;
    WriteOldSet(folder);
    // This is mode 0755: the other user can list and read the folder, but cannot create or rename
    // anything in it.
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const int status = AsNobody([&] {
        try {
            NewSetWriter(folder).Commit();
            return 1;
        } catch (const VorellaError& error) {
            const std::string text = error.what();
            return text.find("cannot be replaced: its folder is not writable") != std::string::npos ? 0 : 2;
        }
    });
    if (status == -1) GTEST_SKIP() << "needs root to run as another user";
    EXPECT_EQ(status, 0) << "1: written; 2: another message";
    EXPECT_EQ(SetState(folder), "old");
}

// --- The batch flush and its fallback ------------------------------------

/// Makes io_uring_setup fail with ENOSYS for this process, as a container's
/// seccomp filter does. False when the filter cannot be installed.
bool RefuseIoUring() {
    // The program loads the number of the system call and compares it. On io_uring_setup it goes
    // on to the next instruction, which returns ENOSYS; for any other call it skips that one and
    // reaches the instruction that allows it.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // PR_SET_NO_NEW_PRIVS has to come first, since the kernel lets an unprivileged process install
    // a filter only after it. A filter cannot be taken off again, so this must be called in a
    // child process and never in the test process itself.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(FolderCommitTest, WhereIoUringIsRefusedEveryFileIsFlushedOnItsOwn) {
    TempFolder folder;
    WriteOldSet(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!RefuseIoUring()) ::_exit(77);
        // A set counts each name once, so a file flushed twice cannot make up for one that was not
        // flushed.
        std::set<std::string> flushedAlone;
        bool batched = false;
        FolderWriter writer = NewSetWriter(folder);
        writer.SetTrace([&](std::string_view step, const std::string& name) {
            if (step == "flush") flushedAlone.insert(name);
            if (step == "flush-batch") batched = true;
        });
        try {
            writer.Commit();
        } catch (const VorellaError&) {
            ::_exit(3);
        }
        ::_exit(batched ? 1 : flushedAlone.size() == kSet.size() ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 77 says that the filter could not be installed. That tells nothing about the writer, so the
    // test is skipped and not failed.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot install a seccomp filter here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: batched anyway; 2: a file not flushed; 3: the commit failed";
    EXPECT_EQ(SetState(folder), "new");
}

// --- A run killed at any step ---------------------------------------------

struct KillCase {
    const char* name;
    // Only the start of the step is compared, so "flush" also matches "flush-batch" and the case
    // works whether or not the set is flushed in one batch.
    const char* step;  ///< the run is killed just after the n-th step that starts so
    int n;
    const char* after;  ///< the set once the next run has started: "old" or "new"
};

class KilledCommitTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledCommitTest, TheNextRunFindsTheWholeOldOrTheWholeNewSet) {
    const KillCase& c = GetParam();
    TempFolder folder;
    WriteOldSet(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        FolderWriter writer = NewSetWriter(folder);
        writer.SetTrace([&](std::string_view step, const std::string&) {
            // The count goes up only on a matching step, because && stops at the first false. With
            // "rename" and 3, the writes, links and record pass by, and the child ends at the
            // third rename with one file still to go.
            if (step.starts_with(c.step) && ++seen == c.n) ::_exit(0);  // as abrupt as SIGKILL: no unwinding
        });
        writer.Commit();
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that commits to the end returns 1. Without this check a renamed or missing step
    // would let the "new" cases pass although nothing was interrupted.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run was not stopped at its step";

    {
        // Recovery runs with the lock held, and the block lets go of it before the folder is
        // examined.
        FolderLock lock(folder.Path());
        RecoverInterruptedCommit(folder.Path());
    }
    // "debris" would fail as well, so recovery has to clear away the temporaries and the record
    // besides settling the contents.
    EXPECT_EQ(SetState(folder), c.after);
}

// The record is the turning point. Killed at the fourth link, all the new content is on disk but
// no record tells of it, so the old set stays. Killed just after the record, no target has been
// renamed yet, and recovery must still bring the whole new set into place.
INSTANTIATE_TEST_SUITE_P(Steps, KilledCommitTest,
                         ::testing::Values(KillCase{"WhileWriting", "write", 2, "old"},
                                           KillCase{"AfterTheFlushes", "flush", 4, "old"},
                                           KillCase{"WhileLinking", "link", 2, "old"},
                                           KillCase{"AfterLinking", "link", 4, "old"},
                                           KillCase{"AfterTheRecord", "record", 1, "new"},
                                           KillCase{"AfterTheFirstRename", "rename", 1, "new"},
                                           KillCase{"BeforeTheLastRename", "rename", 3, "new"},
                                           KillCase{"AfterTheLastRename", "rename", 4, "new"},
                                           KillCase{"BeforeTheRecordIsRemoved", "sync-folder", 1, "new"}),
                         testing::CaseName{});

/// A commit record as a killed run leaves it, with the temporaries it lists.
void PlantRecord(const TempFolder& folder, const std::string& record) {
    WriteBytes(folder / FolderWriter::kCommitRecordName, Bytes(record.begin(), record.end()));
}

struct RecordCase {
    const char* name;
    std::string record;
    // Either a result of SetState or "partly new", which the test checks by itself.
    const char* after;
};

class CommitRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CommitRecordTest, OnlyACompleteRecordOfOurOwnTemporariesIsFinished) {
    const RecordCase& c = GetParam();
    TempFolder folder;
    WriteOldSet(folder);
    // Both temporaries are there in every case, also where the record does not list them. A
    // refused record must still end with them removed, as "old" allows no extra names.
    WriteBytes(folder / ".vorella-drum.dat-7-0.tmp", New("drum.dat"));
    WriteBytes(folder / ".vorella-out.mid-7-1.tmp", New("out.mid"));
    WriteBytes(folder / "notes.txt", Old("notes.txt"));
    PlantRecord(folder, c.record);
    RecoverInterruptedCommit(folder.Path());
    EXPECT_EQ(folder.Read("notes.txt"), Old("notes.txt")) << "a file of the user's is never a target or a source";
    // The user's file has done its part and would make SetState answer "debris".
    fs::remove(folder / "notes.txt");
    // Only two of the four files have a temporary, so a finished record leaves a set that SetState
    // would call "mixed". The files are checked one by one instead.
    if (std::string(c.after) == "partly new") {
        EXPECT_EQ(folder.Read("drum.dat"), New("drum.dat"));
        EXPECT_EQ(folder.Read("out.mid"), New("out.mid"));
        EXPECT_EQ(folder.Read("prev-verse.dat"), Old("prev-verse.dat"));
        EXPECT_EQ(Names(folder).size(), kSet.size()) << "no temporary and no record left";
    } else {
        EXPECT_EQ(SetState(folder), c.after);
    }
}

// WithoutItsLastLine lists both renames in full and still changes nothing, because only the
// closing "end" marks a record as complete. AUsersFileAsTheSource and ATargetOutsideTheFolder are
// complete, but one takes its content from a file not named like a temporary and the other has a
// path as its target.
INSTANTIATE_TEST_SUITE_P(
    Records, CommitRecordTest,
    ::testing::Values(
        RecordCase{"Complete",
                   "vorella commit 1\n.vorella-drum.dat-7-0.tmp\tdrum.dat\n.vorella-out.mid-7-1.tmp\tout.mid\nend\n",
                   "partly new"},
        RecordCase{"CutShort", "vorella commit 1\n.vorella-drum.dat-7-0.tmp\tdrum.dat\n.vorella-out.mid-7-1.tmp\tou",
                   "old"},
        RecordCase{"WithoutItsLastLine",
                   "vorella commit 1\n.vorella-drum.dat-7-0.tmp\tdrum.dat\n.vorella-out.mid-7-1.tmp\tout.mid\n", "old"},
        RecordCase{"AnotherFirstLine", "vorella commit 9\n.vorella-drum.dat-7-0.tmp\tdrum.dat\nend\n", "old"},
        RecordCase{"AUsersFileAsTheSource", "vorella commit 1\nnotes.txt\tdrum.dat\nend\n", "old"},
        RecordCase{"ATargetOutsideTheFolder", "vorella commit 1\n.vorella-drum.dat-7-0.tmp\t../drum.dat\nend\n", "old"},
        RecordCase{"Empty", "", "old"}),
    testing::CaseName{});

TEST(CommitRecordTest, ALinkInPlaceOfTheRecordIsRemovedAndNothingFollowsIt) {
    TempFolder folder, elsewhere;
    WriteOldSet(folder);
    WriteBytes(elsewhere / "record", Bytes{'v'});
    fs::create_symlink(elsewhere / "record", folder / FolderWriter::kCommitRecordName);
    WriteBytes(folder / ".vorella-out.mid-7-1.tmp", New("out.mid"));
    RecoverInterruptedCommit(folder.Path());
    // "old" means that the link and the stray temporary are both gone and that the temporary was
    // not moved into place.
    EXPECT_EQ(SetState(folder), "old");
    // Removing the record must take away the link and leave the file it points to as it was.
    EXPECT_EQ(elsewhere.Read("record"), Bytes{'v'});
}

}  // namespace
}  // namespace vorella
