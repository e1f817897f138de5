#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace vorella {

/// Lets widget have keys that are window shortcuts elsewhere: while widget
/// has the focus, a press of one of keys (Qt::Key values, without modifiers)
/// goes to it instead of to the shortcut. For check boxes and lists that
/// toggle with Space, and buttons and lists that act on Return and Enter.
void KeepKeys(QWidget* widget, const QList<int>& keys);

/// Return and Enter (without modifiers, or on the keypad) left unused by the
/// focused control of window run action: a control that acts on them (a
/// button, an open drop-down list, a completer, an editor in a list) keeps
/// them, and so do the controls of keepers and everything inside them.
/// No shortcut is involved: the key reaches the window only when the focused
/// control and its parents let it go, and never while a popup is open.
void RouteReturn(QWidget* window, std::function<void()> action, QList<QWidget*> keepers);

}  // namespace vorella
