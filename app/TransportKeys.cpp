#include "app/TransportKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vorella {

namespace {

/// Watches every shortcut override of the application for the window's keys.
class ShortcutKeys final : public QObject {
public:
    ShortcutKeys(QWidget& window, QList<int> keys) : QObject(&window), m_window(window), m_keys(std::move(keys)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::NoModifier || !m_keys.contains(key->key())) return false;
        const auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->window() != &m_window || IsTextField(widget)) return false;
        // Unanswered, the override lets the shortcut have the key.
        event->ignore();
        return true;
    }

private:
    QWidget& m_window;
    QList<int> m_keys;
};

/// Watches every shortcut override of the application for the window's Ctrl shortcuts.
class CtrlKeys final : public QObject {
public:
    CtrlKeys(QWidget& window, QList<QKeySequence> textKeys)
        : QObject(&window), m_window(window), m_textKeys(std::move(textKeys)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier)) return false;
        const auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->window() != &m_window) return false;
        const QKeySequence pressed(key->keyCombination());
        if (IsTextField(widget) && m_textKeys.contains(pressed)) return false;
        for (const QAction* action : m_window.findChildren<QAction*>())
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                // Unanswered, the override lets the shortcut have the key.
                event->ignore();
                return true;
            }
        return false;
    }

private:
    QWidget& m_window;
    QList<QKeySequence> m_textKeys;
};

}  // namespace

bool IsTextField(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) return box->isEditable();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
    return false;
}

void GiveKeysToShortcuts(QWidget& window, const QList<int>& keys) { new ShortcutKeys(window, keys); }

void GiveCtrlKeysToShortcuts(QWidget& window, const QList<QKeySequence>& textKeys) { new CtrlKeys(window, textKeys); }

}  // namespace vorella
