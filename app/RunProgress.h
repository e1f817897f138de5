#pragma once

#include <chrono>
#include <functional>

class QProgressBar;

namespace vorella {

/// Shows a run's progress on a bar while the run holds the event loop: a
/// new value goes to the bar at once (which paints it then, when it moves
/// the bar by a pixel or more), but at most once per frame, so that a long
/// song's thousand steps do not cost a thousand paints. A value held back by
/// the frame limit goes to the bar with the next step a frame later, or when
/// this is destroyed.
class RunProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// The shortest time between two paints: one frame at 60 per second.
    static constexpr std::chrono::milliseconds kFrame{16};

    /// @param bar   the bar, which must outlive this
    /// @param clock the time paints are spaced by
    explicit RunProgress(QProgressBar& bar, Clock clock = &std::chrono::steady_clock::now);
    /// Gives the bar the last value held back.
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    /// Shows percent (0 .. 100) on the bar.
    void Show(int percent);

private:
    QProgressBar& m_bar;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_lastShown{};
    bool m_shown = false;  ///< a value went to the bar
    int m_heldBack = -1;   ///< the last value not given to the bar yet; -1: none
};

}  // namespace vorella
