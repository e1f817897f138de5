#pragma once

#include <QList>

class QWidget;

namespace vorella {

/// Lets widget have keys that are window shortcuts elsewhere: while widget
/// has the focus, a press of one of keys (Qt::Key values, without modifiers)
/// goes to it instead of to the shortcut. For check boxes and lists that
/// toggle with Space, and buttons and lists that act on Return and Enter.
void KeepKeys(QWidget* widget, const QList<int>& keys);

}  // namespace vorella
