#pragma once

#include <QKeySequence>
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

/// Gives the window's Ctrl shortcuts (every action of window whose
/// shortcut holds Ctrl: Ctrl+E, Ctrl+S, Ctrl+R, ...) to the window from
/// every focus, text fields included, which would otherwise take some of
/// them as their own (a line edit takes Ctrl+E as the end of its line).
/// The keys in textKeys stay with a text field that has the focus: the
/// ones it documents as its own (Ctrl+Z, Ctrl+Y: undo and redo its typing).
void GiveCtrlKeysToShortcuts(QWidget& window, const QList<QKeySequence>& textKeys);

}  // namespace vorella
