#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "base/ByteFile.h"
#include "melody/MelodyWriter.h"

namespace vorella {

/// Notes in a failed expectation read "{60, 16}" and "{60 at 32, 16, section 2}".
inline void PrintTo(const MelodyRecord& record, std::ostream* out) {
    *out << "{" << record.note << ", " << record.lengthSixteenths << "}";
}
inline void PrintTo(const MelodyNote& note, std::ostream* out) {
    *out << "{" << note.note << " at " << note.startSixteenths << ", " << note.lengthSixteenths << ", section "
         << note.section << "}";
}

}  // namespace vorella

namespace vorella::testing {

/// Sixteenths of a two-byte delta field, checked to be whole sixteenths.
inline int DeltaSixteenths(std::uint8_t high, std::uint8_t low) {
    const int ticks = ((high & 0x7F) << 7) | low;
    EXPECT_EQ(ticks % 240, 0);
    return ticks / 240;
}

/// The (note, length) pairs of a melody.dat, checked unit by unit.
inline std::vector<MelodyRecord> MelodyNotes(const Bytes& bytes) {
    std::vector<MelodyRecord> notes;
    EXPECT_EQ(bytes.size() % 7, 0u);
    for (std::size_t i = 0; i + 7 <= bytes.size(); i += 7) {
        EXPECT_EQ(bytes[i + 1], 0x7F);
        EXPECT_EQ(bytes[i + 4], bytes[i]);
        EXPECT_EQ(bytes[i + 5], 0x00);
        EXPECT_EQ(bytes[i + 6], 0x00);
        notes.push_back(MelodyRecord{bytes[i], DeltaSixteenths(bytes[i + 2], bytes[i + 3])});
    }
    return notes;
}

}  // namespace vorella::testing
