#pragma once

#include <chrono>
#include <functional>

class QProgressBar;

namespace vorella {

/// Shows a run's progress on a bar while the run holds the event loop: a
/// new value is drawn at once, but at most once per frame, so that a long
/// song's thousand steps do not cost a thousand paints. A value the bar
/// already shows is not drawn again; a value held back by the frame limit
/// is drawn by the next paint (the next step's, or the event loop's).
class RunProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// The shortest time between two paints: one frame at 60 per second.
    static constexpr std::chrono::milliseconds kFrame{16};

    /// @param bar   the bar, which must outlive this
    /// @param clock the time paints are spaced by
    explicit RunProgress(QProgressBar& bar, Clock clock = &std::chrono::steady_clock::now);

    /// Shows percent (0 .. 100) on the bar.
    void Show(int percent);

private:
    QProgressBar& m_bar;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_lastPaint{};
    bool m_painted = false;
};

}  // namespace vorella
