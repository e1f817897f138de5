#include "app/RunProgress.h"

#include <QProgressBar>

namespace vorella {

RunProgress::RunProgress(QProgressBar& bar, Clock clock) : m_bar(bar), m_clock(std::move(clock)) {}

RunProgress::~RunProgress() {
    if (m_heldBack >= 0) m_bar.setValue(m_heldBack);
}

void RunProgress::Show(int percent) {
    // setValue paints at once when the bar moves: give it one value a frame.
    const auto now = m_clock();
    if (m_shown && now - m_lastShown < kFrame) {
        m_heldBack = percent;
        return;
    }
    m_heldBack = -1;
    m_lastShown = now;
    m_shown = true;
    m_bar.setValue(percent);
}

}  // namespace vorella
