#include "app/RunProgress.h"

#include <QProgressBar>

namespace vorella {

RunProgress::RunProgress(QProgressBar& bar, Clock clock) : m_bar(bar), m_clock(std::move(clock)) {}

void RunProgress::Show(int percent) {
    if (percent == m_bar.value()) return;
    // setValue only schedules a paint, which the running song would hold
    // back to its end; the first value and those a frame apart are drawn now.
    m_bar.setValue(percent);
    const auto now = m_clock();
    if (m_painted && now - m_lastPaint < kFrame) return;
    m_bar.repaint();
    m_lastPaint = now;
    m_painted = true;
}

}  // namespace vorella
