#include "app/SameItemsComboBox.h"

#include <QEvent>

#include <utility>

namespace vorella {

SameItemsComboBox::SameItemsComboBox(std::shared_ptr<SameItemsHints> hints, QWidget* parent)
    : QComboBox(parent), m_hints(std::move(hints)) {}

QSize SameItemsComboBox::sizeHint() const {
    if (!m_hints->hint) m_hints->hint = QComboBox::sizeHint();
    return *m_hints->hint;
}

QSize SameItemsComboBox::minimumSizeHint() const {
    if (!m_hints->minimum) m_hints->minimum = QComboBox::minimumSizeHint();
    return *m_hints->minimum;
}

void SameItemsComboBox::changeEvent(QEvent* event) {
    // A box whose text no longer looks like the others' measures anew, and
    // so does the rest of the group after it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) *m_hints = SameItemsHints{};
    QComboBox::changeEvent(event);
}

}  // namespace vorella
