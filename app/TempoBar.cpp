/*
 * Replaces the scroll bar's own handle dragging with one at a fixed number of pixels per step,
 * leaving the rest to QScrollBar. A press on the handle records pointer and value, moves are
 * measured from that start, and the release ends the drag.
 */
#include "app/TempoBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

namespace vorella {

TempoBar::TempoBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    // A scroll bar's arrow keys move the view it scrolls; the tempo moves the
    // way the arrow points.
    setInvertedControls(false);
}

void TempoBar::mousePressEvent(QMouseEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl hit =
        style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
    if (event->button() == Qt::LeftButton && hit == QStyle::SC_ScrollBarSlider) {
        m_dragging = true;
        m_pressX = event->position().toPoint().x();
        m_pressValue = value();
        setSliderDown(true);
        event->accept();
        return;
    }
    QScrollBar::mousePressEvent(event);
}

void TempoBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return QScrollBar::mouseMoveEvent(event);
    const int moved = event->position().toPoint().x() - m_pressX;
    // Counts from the press, so rounding errors do not add up: 7 pixels give 7 / 3 = 2.33, so 2
    // steps, and -5 pixels give -2. setValue holds the result within the range.
    setValue(m_pressValue + static_cast<int>(std::lround(static_cast<double>(moved) / kPixelsPerStep)));
    event->accept();
}

void TempoBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) return QScrollBar::mouseReleaseEvent(event);
    m_dragging = false;
    setSliderDown(false);
    event->accept();
}

}  // namespace vorella
