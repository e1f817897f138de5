#pragma once

#include <ostream>

#include "harmony/ChordTimeline.h"

namespace vorella {

/// Chords in a failed expectation read "{degree 4, 16}" instead of raw bytes.
inline void PrintTo(const ChordEntry& chord, std::ostream* out) {
    *out << "{degree " << chord.degree << ", " << chord.lengthSixteenths << "}";
}

}  // namespace vorella
