#pragma once

#include <QScrollBar>

namespace vorella {

/// The tempo bar (TempoSelect): a horizontal scroll bar whose handle, when
/// dragged, moves one step every kPixelsPerStep pixels the pointer moves,
/// whatever the bar's width, so a tempo can be set to the beat per minute
/// with the mouse. Clicks beside the handle, the arrow keys and Page Up and
/// Page Down work as on any scroll bar; it takes the focus from Tab.
class TempoBar final : public QScrollBar {
    Q_OBJECT

public:
    /// Pointer pixels per step of the value while dragging the handle.
    static constexpr int kPixelsPerStep = 3;

    explicit TempoBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressValue = 0;
};

}  // namespace vorella
