#include "export/SongClock.h"

#include <algorithm>

namespace vorella {
namespace {

/// A Standard MIDI File plays at 120 beats per minute until its first tempo event.
constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;

}  // namespace

SongClock::SongClock(const MidiEventList& events) : m_division(std::max(events.division, 1)) {
    m_segments.push_back(Segment{0, 0, kDefaultMicrosPerQuarter});
    for (const MidiTimedEvent& event : events.events) {
        // A tempo of zero would stop time; it is passed over.
        if (event.size != 0 || event.tempo == 0) continue;
        if (event.tick == m_segments.back().tick) {
            m_segments.back().microsPerQuarter = event.tempo;
            continue;
        }
        m_segments.push_back(Segment{event.tick, TimeOf(event.tick), event.tempo});
    }
}

Microseconds SongClock::TimeOf(std::uint64_t tick) const {
    const auto after =
        std::upper_bound(m_segments.begin(), m_segments.end(), tick,
                         [](std::uint64_t value, const Segment& segment) { return value < segment.tick; });
    const Segment& segment = *std::prev(after);
    const auto ticks = static_cast<std::int64_t>(tick - segment.tick);
    return segment.time + ticks * static_cast<std::int64_t>(segment.microsPerQuarter) / m_division;
}

std::uint64_t SongClock::TickAt(Microseconds time) const {
    if (time <= 0) return 0;
    const auto after =
        std::upper_bound(m_segments.begin(), m_segments.end(), time,
                         [](Microseconds value, const Segment& segment) { return value < segment.time; });
    const Segment& segment = *std::prev(after);
    return segment.tick + static_cast<std::uint64_t>((time - segment.time) * m_division /
                                                     static_cast<std::int64_t>(segment.microsPerQuarter));
}

}  // namespace vorella
