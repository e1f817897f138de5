// The desktop's trash: a kept song's folder moves into TRASH/files with an
// info file that names where it was (percent-encoded) and when, a taken
// name gets a number, and a trash that cannot be used moves nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "history/Trash.h"
#include "history/internal/FileUri.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// The local time "2026-12-19T10:00:00" of when, as the info file says it.
std::string LocalStamp(std::chrono::system_clock::time_point when) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&time, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

class TrashTest : public ::testing::Test {
protected:
    /// An entry folder with a song file in it.
    std::filesystem::path MakeEntry(const std::string& name) {
        const std::filesystem::path folder = m_temp / "songs" / name;
        std::filesystem::create_directories(folder);
        m_temp.Write("songs/" + name + "/song.mid", Bytes{'M', 'T'});
        return folder;
    }
    std::filesystem::path Trash() const { return m_temp / "data" / "Trash"; }

    TempFolder m_temp;
    std::chrono::system_clock::time_point m_when = std::chrono::system_clock::from_time_t(1798000000);
};

TEST_F(TrashTest, AFolderMovesIntoFilesWithItsOriginalPathAndTime) {
    const std::string name = "2026-12-18 17-40-05 calm 100%";
    const std::filesystem::path entry = MakeEntry(name);
    const TrashOutcome outcome = MoveToTrash(entry, Trash(), m_when);
    ASSERT_TRUE(outcome.trashed) << outcome.whyNot;
    EXPECT_EQ(outcome.trashedAs, Trash() / "files" / name);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(m_temp.Read("data/Trash/files/" + name + "/song.mid"), (Bytes{'M', 'T'}));
    const std::string expectedPath =
        PercentEncodedPath((m_temp / "songs").string()) + "/2026-12-18%2017-40-05%20calm%20100%25";
    EXPECT_EQ(Text(m_temp.Read("data/Trash/info/" + name + ".trashinfo")),
              "[Trash Info]\nPath=" + expectedPath + "\nDeletionDate=" + LocalStamp(m_when) + "\n");
    struct stat status {};
    ASSERT_EQ(::stat(Trash().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "a new trash is the user's alone";
}

TEST_F(TrashTest, ATakenNameGetsTheNextNumber) {
    ASSERT_TRUE(MoveToTrash(MakeEntry("song"), Trash(), m_when).trashed);
    // A file in files/ without its info file takes its name as well.
    std::filesystem::create_directories(Trash() / "files" / "song 2");
    const TrashOutcome outcome = MoveToTrash(MakeEntry("song"), Trash(), m_when);
    ASSERT_TRUE(outcome.trashed) << outcome.whyNot;
    EXPECT_EQ(outcome.trashedAs, Trash() / "files" / "song 3");
    EXPECT_TRUE(std::filesystem::exists(Trash() / "info" / "song.trashinfo"));
    EXPECT_FALSE(std::filesystem::exists(Trash() / "info" / "song 2.trashinfo")) << "its reservation is undone";
    EXPECT_TRUE(std::filesystem::exists(Trash() / "info" / "song 3.trashinfo"));
    EXPECT_TRUE(std::filesystem::is_empty(Trash() / "files" / "song 2"));
}

TEST_F(TrashTest, ATrashThatCannotBeMadeMovesNothing) {
    const std::filesystem::path entry = MakeEntry("song");
    m_temp.Write("file", Bytes{1});
    const TrashOutcome outcome = MoveToTrash(entry, m_temp / "file" / "Trash", m_when);
    EXPECT_FALSE(outcome.trashed);
    EXPECT_NE(outcome.whyNot.find("cannot be made"), std::string::npos) << outcome.whyNot;
    EXPECT_TRUE(std::filesystem::exists(entry / "song.mid"));
}

TEST_F(TrashTest, ATrashOnAnotherDiskMovesNothingAndSaysSo) {
    // /dev/shm is a file system of its own where there is one.
    const std::filesystem::path shm = "/dev/shm";
    struct stat here {
    }, there{};
    if (::stat(m_temp.Path().c_str(), &here) != 0 || ::stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to trash across";
    const std::filesystem::path trash = shm / ("vorella-trash-" + m_temp.Path().filename().string());
    const std::filesystem::path entry = MakeEntry("song");
    const TrashOutcome outcome = MoveToTrash(entry, trash, m_when);
    std::error_code ignored;
    const bool leftInfo = std::filesystem::exists(trash / "info" / "song.trashinfo");
    std::filesystem::remove_all(trash, ignored);
    EXPECT_FALSE(outcome.trashed);
    EXPECT_NE(outcome.whyNot.find("another disk"), std::string::npos) << outcome.whyNot;
    EXPECT_TRUE(std::filesystem::exists(entry / "song.mid"));
    EXPECT_FALSE(leftInfo);
}

struct HomeCase {
    const char* name;
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    std::string trash;
};

class HomeTrashTest : public ::testing::TestWithParam<HomeCase> {
protected:
    void SetUp() override {
        Save("XDG_DATA_HOME", m_savedData);
        Save("HOME", m_savedHome);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", m_savedData);
        Restore("HOME", m_savedHome);
    }
    static void Save(const char* name, std::optional<std::string>& into) {
        if (const char* value = std::getenv(name)) into = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> m_savedData, m_savedHome;
};

TEST_P(HomeTrashTest, FollowsTheDataHome) {
    Restore("XDG_DATA_HOME", GetParam().dataHome);
    Restore("HOME", GetParam().home);
    EXPECT_EQ(HomeTrashFolder().string(), GetParam().trash);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, HomeTrashTest,
    ::testing::Values(HomeCase{"DataHome", "/data", "/home/u", "/data/Trash"},
                      HomeCase{"NoDataHome", std::nullopt, "/home/u", "/home/u/.local/share/Trash"},
                      HomeCase{"RelativeDataHome", "data", "/home/u", "/home/u/.local/share/Trash"},
                      HomeCase{"Nothing", std::nullopt, std::nullopt, ""}),
    testing::CaseName{});

}  // namespace
}  // namespace vorella
