// The shipped drum pattern library: every file is read here with a reader of
// its own, independent of the program's, and held against the rules the
// program relies on; and the maker must reproduce the library exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "midi/DrumUnit.h"
#include "midi/MidiFile.h"
#include "song/DrumPatternSearch.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

namespace fs = std::filesystem;

// Three tests guard the shipped patterns. One runs the maker into a temporary folder and compares
// both folders file by file, the next looks up each expected name and compares the drum parts with
// each other, and the last runs once per name and walks the file from header to end of track.
// LibraryNames supplies the expected names to all three. In the walk, Reader carries the position,
// so each check depends on the reads before it, and the results are finally compared with
// ReadDrumPatternHints, DrumUnit and DrumUnitTicks.
const fs::path kShipped = VORELLA_SOURCE_PATTERNS_DIR;

std::vector<std::string> LibraryNames() {
    std::vector<std::string> names;
    // Both bounds are inclusive: 6 kinds times 151 emotion numbers gives 906 names.
    for (int kind = 0; kind <= 5; ++kind)
        for (int emotion = 0; emotion <= 150; ++emotion) names.push_back(DrumPatternFileName(kind, emotion));
    return names;
}

std::map<std::string, Bytes> MidFilesIn(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mid") files[entry.path().filename().string()] = *ReadBytes(entry.path());
    return files;
}

TEST(PatternLibraryTest, TheMakerReproducesTheShippedFilesByteForByte) {
    testing::TempFolder out;
    const std::string command =
        std::string("\"") + VORELLA_MAKE_PATTERNS + "\" \"" + out.Path().string() + "\" > /dev/null";
    // The command goes through the shell, so the quotes keep paths with spaces whole. A non-zero
    // exit stops the test before a half-filled folder is compared.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::map<std::string, Bytes> made = MidFilesIn(out.Path());
    const std::map<std::string, Bytes> shipped = MidFilesIn(kShipped);
    // The union of both folders lets a file that exists on one side only show up by name.
    std::set<std::string> names;
    for (const auto& [name, bytes] : made) names.insert(name);
    for (const auto& [name, bytes] : shipped) names.insert(name);
    for (const std::string& name : names) {
        ASSERT_TRUE(made.contains(name)) << name << " is shipped but no longer made";
        ASSERT_TRUE(shipped.contains(name))
            << name << " is made but not shipped: run the target vorella-update-patterns";
        // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message; the name is
        // enough.
        EXPECT_TRUE(made.at(name) == shipped.at(name))
            << name << " differs from a fresh run: run the target vorella-update-patterns";
    }
    EXPECT_EQ(names.size(), LibraryNames().size());
}

TEST(PatternLibraryTest, EveryKindHasItsSeventyFiveAndAllDrumsDiffer) {
    // Only the drum parts go in here, so two files that differ merely in track name or tempo still
    // count as a repeat.
    std::set<Bytes> units;
    for (const std::string& name : LibraryNames()) {
        const std::optional<Bytes> bytes = ReadBytes(kShipped / name, kMaxPatternBytes + 1);
        ASSERT_TRUE(bytes) << name << " is missing";
        const std::optional<Bytes> unit = DrumUnit(*bytes);
        ASSERT_TRUE(unit) << name;
        EXPECT_TRUE(units.insert(*unit).second) << name << " repeats another pattern's drums";
    }
    for (int kind = 0; kind <= 5; ++kind) EXPECT_TRUE(fs::exists(kShipped / DrumPatternFileName(kind, 75)));
}

// ---------------------------------------------------------------------------
// One file against the rules, read event by event

class Reader {
public:
    explicit Reader(const Bytes& bytes) : m_bytes(bytes) {}
    bool AtEnd() const { return m_at >= m_bytes.size(); }
    std::size_t At() const { return m_at; }
    // The checked at() throws at the end of the data, so a file cut short fails its test instead
    // of being read past its end.
    std::uint8_t Peek() const { return m_bytes.at(m_at); }
    std::uint8_t Byte() { return m_bytes.at(m_at++); }
    // The most significant byte comes first: 0x03 0xC0 gives 3 * 256 + 192 = 960. More than four
    // bytes would overflow the value.
    std::uint32_t BigEndian(int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = (value << 8) | Byte();
        return value;
    }
    // Seven bits per byte, high group first, and a byte below 0x80 ends the number: 0x83 0x60
    // gives 3 * 128 + 96 = 480.
    std::uint32_t Quantity() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = Byte();
            value = (value << 7) | (byte & 0x7F);
            if (byte < 0x80) return value;
        }
        throw std::runtime_error("a variable-length quantity longer than four bytes");
    }
    std::string Text(std::size_t size) {
        std::string text(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                         m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + size));
        m_at += size;
        return text;
    }

private:
    // A reference, not a copy: the bytes must outlive the reader.
    const Bytes& m_bytes;
    std::size_t m_at = 0;
};

class ShippedPatternTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedPatternTest, MeetsEveryRuleThePatternReaderReliesOn) {
    const std::optional<Bytes> read = ReadBytes(kShipped / GetParam());
    ASSERT_TRUE(read) << "missing";
    const Bytes& bytes = *read;
    ASSERT_LE(bytes.size(), kMaxPatternBytes);

    Reader in(bytes);
    ASSERT_EQ(in.Text(4), "MThd");
    ASSERT_EQ(in.BigEndian(4), 6u);
    const std::uint32_t format = in.BigEndian(2);
    EXPECT_TRUE(format == 0 || format == 1);
    EXPECT_EQ(in.BigEndian(2), 1u) << "one track";
    EXPECT_EQ(in.BigEndian(2), 960u) << "division";
    ASSERT_EQ(in.Text(4), "MTrk");
    // The 22 bytes are the 14 of the header chunk plus the 8 of the track's own tag and length.
    ASSERT_EQ(in.BigEndian(4), bytes.size() - 22) << "the chunk length counts the rest of the file";

    // The prologue: meta events only, a name and a tempo among them.
    std::set<std::uint8_t> metas;
    std::optional<int> tempoBpm;
    std::optional<int> fillTicks;
    std::size_t firstStatus = 0;
    for (;;) {
        const std::uint32_t delta = in.Quantity();
        if (in.Peek() == 0x99) {
            EXPECT_EQ(delta, 0u) << "the first drum event starts where the prologue ends";
            // Taken before the status byte is consumed, so this is the offset of 0x99 itself; the
            // comparisons with DrumUnit below count from it.
            firstStatus = in.At();
            in.Byte();
            break;
        }
        ASSERT_EQ(in.Byte(), 0xFF) << "only meta events in front of the drums";
        const std::uint8_t type = in.Byte();
        ASSERT_NE(type, 0x2F) << "end of track in front of the drums";
        metas.insert(type);
        const std::uint32_t size = in.Quantity();
        const std::string data = in.Text(size);
        if (type == 0x51 && size == 3) {
            // Where char is signed, a byte such as 0xD0 would widen to 0xFFFFFFD0 and spoil the
            // sum, hence the step through unsigned char.
            const auto byte = [&](std::size_t i) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]));
            };
            const std::uint32_t micros = (byte(0) << 16) | (byte(1) << 8) | byte(2);
            // Adding half the divisor rounds to the nearest tempo. For 97 bpm stored as 618557
            // microseconds, plain division would give 96.
            tempoBpm = static_cast<int>((60000000u + micros / 2) / micros);
        }
        if (type == 0x06 && data.starts_with("fill ")) fillTicks = std::stoi(data.substr(5));
    }
    EXPECT_TRUE(metas.contains(0x03)) << "track name";
    EXPECT_TRUE(metas.contains(0x51)) << "tempo";
    // No 0x99 may occur earlier, not even inside a length or a text, so the first such byte in the
    // file is the first drum event.
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(firstStatus), 0x99), 0);
    EXPECT_NE(in.Peek(), 0x99) << "the first drum event repeats the status byte";

    // The hints in front of the drums, as the program reads them: the tempo
    // rises with the emotion number, and a fill marker lies inside the block.
    const int emotion = std::stoi(GetParam().substr(GetParam().find('-') + 1));
    // The division drops the half, so neighbouring numbers share a tempo: 74 and 75 both give 97.
    EXPECT_EQ(tempoBpm, 60 + emotion / 2);
    const DrumPatternHints hints = ReadDrumPatternHints(bytes);
    EXPECT_EQ(hints.tempoBpm, tempoBpm);
    // Both sides are optional, so a file without a fill marker must also yield no hint.
    EXPECT_EQ(hints.fillStartTicks, fillTicks);
    if (fillTicks) {
        EXPECT_GE(*fillTicks, 0);
        EXPECT_LT(*fillTicks, kTicksPerBlock);
        EXPECT_EQ(*fillTicks % 240, 0) << "a fill starts on a sixteenth";
    }

    // The drums: note events of channel 10 under running status, then the end.
    long tick = 0;
    // A count rather than a flag, so the same note may be struck again before its first note-off;
    // each note-on then needs its own.
    std::map<int, int> sounding;  // note -> open note-ons
    std::set<int> velocities;
    int noteOns = 0;
    std::uint32_t lastDelta = 1;
    for (;;) {
        // The status byte may be repeated or left out; either way the next byte must be a note
        // number.
        if (in.Peek() == 0x99) in.Byte();
        ASSERT_LT(in.Peek(), 0x80) << "a status or meta byte at " << in.At();
        const int note = in.Byte();
        ASSERT_LT(in.Peek(), 0x80);
        const int velocity = in.Byte();
        if (velocity > 0) {
            ++sounding[note];
            ++noteOns;
            velocities.insert(velocity);
        } else {
            ASSERT_GT(sounding[note], 0) << "note " << note << " switched off at tick " << tick << " without being on";
            --sounding[note];
        }
        // The delta before the first note was read with the prologue, so here each delta follows
        // its event and leads to the next one, or to the end of track.
        lastDelta = in.Quantity();
        tick += lastDelta;
        if (in.Peek() == 0xFF) break;
    }
    EXPECT_EQ(lastDelta, 0u) << "the end of track follows delta 0";
    EXPECT_EQ(tick, kTicksPerBlock) << "one block of two 4/4 measures";
    ASSERT_EQ(in.Byte(), 0xFF);
    ASSERT_EQ(in.Byte(), 0x2F);
    ASSERT_EQ(in.Byte(), 0x00);
    EXPECT_TRUE(in.AtEnd()) << "bytes behind the end of track";
    for (const auto& [note, open] : sounding) EXPECT_EQ(open, 0) << "note " << note << " left on";

    // Musical sanity: something to hear, with dynamics.
    EXPECT_GE(noteOns, 2);
    EXPECT_GE(velocities.size(), 3u) << "velocities that breathe";

    // The program's own reader takes exactly the drum events.
    const std::optional<Bytes> unit = DrumUnit(bytes);
    ASSERT_TRUE(unit);
    EXPECT_TRUE(std::equal(unit->begin(), unit->end(), bytes.begin() + static_cast<std::ptrdiff_t>(firstStatus) + 1));
    // The unit leaves out the first status byte and the three end-of-track bytes, but keeps the
    // final delta 0.
    EXPECT_EQ(unit->size(), bytes.size() - firstStatus - 1 - 3);
    EXPECT_EQ(DrumUnitTicks(*unit), kTicksPerBlock);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the dash and the dot
// are replaced.
INSTANTIATE_TEST_SUITE_P(Library, ShippedPatternTest, ::testing::ValuesIn(LibraryNames()), [](const auto& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

}  // namespace
}  // namespace vorella
