#pragma once

#include <QList>

class QWidget;

namespace vorella {

/// Whether keys typed while widget has the focus are text: a line edit (the
/// count fields, the seed, a spin box's field), an editable text box or an
/// editable combo box.
bool IsTextField(const QWidget* widget);

/// Gives keys (Qt::Key values pressed without modifiers) to window's
/// shortcuts wherever in window the focus is, except in a text field: a check
/// box, a list or a button that would take the key itself lets it pass. For
/// Space (play and pause) and the tap tempo key. Popups and other windows
/// keep their keys.
void GiveKeysToShortcuts(QWidget& window, const QList<int>& keys);

}  // namespace vorella
