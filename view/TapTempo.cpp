#include "view/TapTempo.h"

#include <algorithm>
#include <cmath>

#include "plan/SongRequest.h"

namespace vorella {

std::optional<int> TapTempo::Tap(Clock::time_point time) {
    // A clock that went back counts as a pause: the taps before are no beat.
    if (!m_taps.empty() && (time - m_taps.back() > kNewCountAfter || time <= m_taps.back())) m_taps.clear();
    m_taps.push_back(time);
    if (m_taps.size() > kTapsCounted) m_taps.erase(m_taps.begin());
    if (m_taps.size() < 2) return std::nullopt;
    const std::chrono::duration<double> span = m_taps.back() - m_taps.front();
    const double beatSeconds = span.count() / static_cast<double>(m_taps.size() - 1);
    const auto tempo = static_cast<int>(std::lround(60.0 / beatSeconds));
    return std::clamp(tempo, kMinTempo, kMaxTempo);
}

}  // namespace vorella
