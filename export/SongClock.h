#pragma once

#include <cstdint>
#include <vector>

#include "midi/MidiReader.h"

namespace vorella {

/// Microseconds, either on a monotonic clock or from the start of a song.
using Microseconds = std::int64_t;

/// A song's tempo map: where each tick of a Standard MIDI File falls in time,
/// from the file's tempo events (120 beats per minute before the first).
class SongClock {
public:
    /// @param events the song's events; only its division and tempo events are read
    explicit SongClock(const MidiEventList& events);

    /// The time of tick from the start of the song.
    /// @param tick 0 .. any; ticks of the file's division
    Microseconds TimeOf(std::uint64_t tick) const;
    /// The last tick at or before a time from the start of the song; 0 for a negative time.
    std::uint64_t TickAt(Microseconds time) const;

private:
    /// A stretch of one tempo from its first tick on.
    struct Segment {
        std::uint64_t tick = 0;
        Microseconds time = 0;
        std::uint32_t microsPerQuarter = 0;
    };
    std::int64_t m_division = 1;
    std::vector<Segment> m_segments;  ///< by tick, the first at tick 0
};

}  // namespace vorella
