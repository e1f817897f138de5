/*
 * Writes files of known size and content and reads them back under a byte cap, expecting the
 * shorter of the two lengths, counted from the start of the file. A missing file must give no
 * value at all, which differs from an empty file, where a value with no bytes comes back.
 */
#include "base/ByteFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "support/TempFolder.h"

namespace vorella {
namespace {

// A capped read of a file of some size returns at most the cap, whichever of
// the two is smaller, across the reader's own buffer size.
struct CapCase {
    const char* name;
    std::size_t fileBytes;
    std::size_t maxBytes;
    std::size_t read;
};

void PrintTo(const CapCase& c, std::ostream* out) { *out << c.name; }

class ReadBytesCapTest : public ::testing::TestWithParam<CapCase> {};

TEST_P(ReadBytesCapTest, ReadsUpToTheCapFromTheStart) {
    testing::TempFolder folder;
    Bytes bytes(GetParam().fileBytes);
    // The values climb by 7 and wrap at 256, so index 37 holds 259 - 256 = 3. Neighbouring bytes
    // differ, so a read that starts a few bytes late does not compare equal.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    WriteBytes(folder / "file", bytes);
    const std::optional<Bytes> read = ReadBytes(folder / "file", GetParam().maxBytes);
    ASSERT_TRUE(read);
    // The whole content is compared with the first bytes written, so this checks the length and
    // the place together.
    EXPECT_EQ(*read, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(GetParam().read)));
}

INSTANTIATE_TEST_SUITE_P(Caps, ReadBytesCapTest,
                         ::testing::Values(CapCase{"SmallFileUnderTheCap", 10, 32, 10},
                                           CapCase{"SeedSizedCap", 10000, 32, 32},
                                           CapCase{"CapOfOneBuffer", 10000, 4096, 4096},
                                           CapCase{"CapPastOneBuffer", 10000, 4097, 4097},
                                           CapCase{"EmptyFile", 0, 32, 0}, CapCase{"ExactlyTheCap", 32, 32, 32}),
                         [](const ::testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST(ReadBytes, AMissingFileIsAbsent) {
    testing::TempFolder folder;
    EXPECT_EQ(ReadBytes(folder / "missing", 32), std::nullopt);
}

}  // namespace
}  // namespace vorella
