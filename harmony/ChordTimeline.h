#pragma once

#include <vector>

namespace vorella {

/// Degrees of the key's scale a chord can stand on: 0 .. 6, and 7 for the tonic
/// an octave up.
inline constexpr int kMaxChordDegree = 7;

/// One chord of the song.
struct ChordEntry {
    int degree = 0;            ///< ChordDegree 0 .. 7
    int lengthSixteenths = 0;  ///< 1 .. 64

    bool operator==(const ChordEntry&) const = default;
};

/// Every chord of the song in playing order; entry k starts where entry k - 1 ends.
struct ChordTimeline {
    std::vector<ChordEntry> entries;

    int Count() const { return static_cast<int>(entries.size()); }

    /// Where each chord starts, in sixteenths from the start of the song.
    std::vector<int> StartsSixteenths() const {
        std::vector<int> starts;
        starts.reserve(entries.size());
        int start = 0;
        for (const ChordEntry& entry : entries) {
            starts.push_back(start);
            start += entry.lengthSixteenths;
        }
        return starts;
    }
};

}  // namespace vorella
