#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace vorella {

/// Tap tempo: the tempo of the last taps, as a user taps the beat on a
/// button or a key.
class TapTempo {
public:
    using Clock = std::chrono::steady_clock;
    /// A pause longer than this between two taps starts a new count.
    static constexpr std::chrono::milliseconds kNewCountAfter{2000};
    /// The taps the tempo is taken from; their intervals are averaged.
    static constexpr std::size_t kTapsCounted = 4;

    /// A tap at time. From the second tap of a count on, returns the tempo
    /// of the intervals between the last four taps (or fewer, while the count
    /// has fewer): their average, rounded to whole beats per minute and
    /// clamped to 40 .. 320. Returns std::nullopt for the first tap of a count.
    std::optional<int> Tap(Clock::time_point time);

private:
    std::vector<Clock::time_point> m_taps;  ///< of the count, oldest first, at most kTapsCounted
};

}  // namespace vorella
