// The working folder of a start: made when missing, and when it cannot be
// made, another chosen in a folder window rather than sent to --dir.

#include "WindowFixture.h"
#include "app/WorkFolder.h"
#include "base/VorellaError.h"

namespace vorella::testing {
namespace {

class StartFolderTest : public ::testing::Test {
protected:
    TempFolder folder;
    RecordingDialogs dialogs;
};

TEST_F(StartFolderTest, AMissingFolderIsMade) {
    const std::filesystem::path asked = folder / "songs" / "new";
    EXPECT_EQ(MakeWorkFolder(asked, dialogs, folder.Path()), asked);
    EXPECT_TRUE(std::filesystem::is_directory(asked));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(StartFolderTest, AFolderThatCannotBeMadeAsksForAnother) {
    folder.Write("a file", Bytes{1});
    const std::filesystem::path other = folder / "other";
    std::filesystem::create_directory(other);
    dialogs.folderAnswer = QString::fromStdString(other.string());
    EXPECT_EQ(MakeWorkFolder(folder / "a file" / "songs", dialogs, folder.Path()), other);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("Choose another folder")) << dialogs.errors.front().toStdString();
    EXPECT_FALSE(dialogs.errors.front().contains("--dir"));
    EXPECT_EQ(dialogs.folderStart.toStdString(), folder.Path().string());
}

TEST_F(StartFolderTest, NoFolderChosenEndsTheStartWithAReason) {
    folder.Write("a file", Bytes{1});
    EXPECT_THROW(MakeWorkFolder(folder / "a file" / "songs", dialogs, folder.Path()), VorellaError);
}

}  // namespace
}  // namespace vorella::testing
