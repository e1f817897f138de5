// The desktop's recently used files: a song is added to a new or an existing
// list, other programs' bookmarks stay byte for byte, a file listed before
// (by any program) is updated rather than listed twice, and a list that is
// not one, or cannot be written, is left alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "history/RecentlyUsed.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;
using namespace std::chrono_literals;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

/// A list as GTK writes it, with two bookmarks of other programs.
const std::string kOthers =
    "  <bookmark href=\"file:///home/u/letter.odt\" added=\"2026-01-01T10:00:00.000000Z\" "
    "modified=\"2026-01-01T10:00:00.000000Z\" visited=\"2026-01-01T10:00:00.000000Z\">\n"
    "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
    "        <mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/>\n"
    "        <bookmark:applications>\n"
    "          <bookmark:application name=\"LibreOffice\" exec=\"&apos;soffice %u&apos;\" "
    "modified=\"2026-01-01T10:00:00.000000Z\" count=\"3\"/>\n"
    "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n"
    "  <bookmark href=\"file:///home/u/a&amp;b.png\" added=\"2026-02-01T10:00:00Z\" modified=\"2026-02-01T10:00:00Z\" "
    "visited=\"2026-02-01T10:00:00Z\"/>\n";

std::string ListWith(const std::string& bookmarks) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
           "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
           "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n" +
           bookmarks + "</xbel>\n";
}

class RecentlyUsedTest : public ::testing::Test {
protected:
    std::filesystem::path List() const { return m_temp / "data" / "recently-used.xbel"; }
    std::string ListText() const { return Text(m_temp.Read("data/recently-used.xbel")); }

    TempFolder m_temp;
    std::chrono::system_clock::time_point m_when = std::chrono::system_clock::from_time_t(1798000000);
};

TEST_F(RecentlyUsedTest, AMissingListIsMadeWithTheSong) {
    ASSERT_TRUE(AddRecentlyUsed(List(), "/home/u/My Songs/calm é.mid", "audio/midi", m_when));
    const std::string text = ListText();
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"")) << text;
    EXPECT_TRUE(text.ends_with("</xbel>\n"));
    EXPECT_NE(text.find("<bookmark href=\"file:///home/u/My%20Songs/calm%20%C3%A9.mid\" "
                        "added=\"2026-12-23T04:26:40.000000Z\" modified=\"2026-12-23T04:26:40.000000Z\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<mime:mime-type type=\"audio/midi\"/>"), std::string::npos);
    EXPECT_NE(text.find("<bookmark:application name=\"Vorella\" exec=\"&apos;vorella %u&apos;\" "
                        "modified=\"2026-12-23T04:26:40.000000Z\" count=\"1\"/>"),
              std::string::npos)
        << text;
}

TEST_F(RecentlyUsedTest, OtherProgramsBookmarksStayByteForByte) {
    std::filesystem::create_directories(m_temp / "data");
    m_temp.Write("data/recently-used.xbel", BytesOf(ListWith(kOthers)));
    ASSERT_TRUE(AddRecentlyUsed(List(), "/home/u/song.mid", "audio/midi", m_when));
    const std::string text = ListText();
    EXPECT_NE(text.find(kOthers), std::string::npos) << text;
    EXPECT_LT(text.find(kOthers), text.find("file:///home/u/song.mid")) << "the new one goes last";
    EXPECT_EQ(Count(text, "<bookmark "), 3u);
    EXPECT_TRUE(text.ends_with("</bookmark>\n</xbel>\n")) << text;
}

TEST_F(RecentlyUsedTest, AFileListedBeforeIsUpdatedNotListedTwice) {
    // GTK leaves "(" as it is; the same file added here is found all the same.
    const std::string gtk =
        "  <bookmark href=\"file:///home/u/take%20(1).mid\" added=\"2026-03-01T10:00:00Z\" "
        "modified=\"2026-03-01T10:00:00Z\" visited=\"2026-03-01T10:00:00Z\">\n"
        "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
        "        <mime:mime-type type=\"audio/midi\"/>\n        <bookmark:applications>\n"
        "          <bookmark:application name=\"Files\" exec=\"&apos;nautilus %u&apos;\" "
        "modified=\"2026-03-01T10:00:00Z\" count=\"1\"/>\n"
        "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n";
    std::filesystem::create_directories(m_temp / "data");
    m_temp.Write("data/recently-used.xbel", BytesOf(ListWith(kOthers + gtk)));

    ASSERT_TRUE(AddRecentlyUsed(List(), "/home/u/take (1).mid", "audio/midi", m_when));
    ASSERT_TRUE(AddRecentlyUsed(List(), "/home/u/take (1).mid", "audio/midi", m_when + 60s));
    const std::string text = ListText();
    EXPECT_EQ(Count(text, "<bookmark "), 3u) << text;
    EXPECT_NE(text.find(kOthers), std::string::npos);
    EXPECT_NE(text.find("added=\"2026-03-01T10:00:00Z\" modified=\"2026-12-23T04:27:40.000000Z\""), std::string::npos)
        << "first added kept, modified new: " << text;
    EXPECT_NE(text.find("name=\"Vorella\" exec=\"&apos;vorella %u&apos;\" modified=\"2026-12-23T04:27:40.000000Z\" "
                        "count=\"2\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<bookmark:application name=\"Files\" exec=\"&apos;nautilus %u&apos;\" "
                        "modified=\"2026-03-01T10:00:00Z\" count=\"1\"/>"),
              std::string::npos)
        << "the other program's record stays: " << text;
}

TEST_F(RecentlyUsedTest, AListThatIsNoListIsLeftAlone) {
    std::filesystem::create_directories(m_temp / "data");
    m_temp.Write("data/recently-used.xbel", BytesOf("not a bookmark file"));
    EXPECT_FALSE(AddRecentlyUsed(List(), "/home/u/song.mid", "audio/midi", m_when));
    EXPECT_EQ(ListText(), "not a bookmark file");
}

TEST_F(RecentlyUsedTest, AListThatCannotBeWrittenIsSkipped) {
    m_temp.Write("data", Bytes{1});  // the data folder is a file
    EXPECT_FALSE(AddRecentlyUsed(List(), "/home/u/song.mid", "audio/midi", m_when));
    std::filesystem::remove(m_temp / "data");
    std::filesystem::create_directories(m_temp / "data");
    std::filesystem::create_symlink(m_temp / "elsewhere", List());
    EXPECT_FALSE(AddRecentlyUsed(List(), "/home/u/song.mid", "audio/midi", m_when));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "elsewhere")) << "never written through a link";
    EXPECT_FALSE(AddRecentlyUsed({}, "/home/u/song.mid", "audio/midi", m_when));
}

}  // namespace
}  // namespace vorella
