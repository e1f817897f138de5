#include "app/KeyboardRules.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace vorella {

namespace {

bool IsPlainReturn(const QKeyEvent& key) {
    const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

/// Accepts the shortcut override of its widget's kept keys.
class KeyKeeper final : public QObject {
public:
    KeyKeeper(QWidget* widget, QList<int> keys) : QObject(widget), m_keys(std::move(keys)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the number pad arrives with KeypadModifier, so that modifier is let through
            // as well.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
                if (m_keys.contains(key->key())) event->accept();
        }
        return false;
    }

private:
    QList<int> m_keys;
};

/// Catches the Return and Enter presses that travel up to its window
/// unused, and runs the action for them.
class ReturnRouter final : public QObject {
public:
    ReturnRouter(QWidget* window, std::function<void()> action, QList<QWidget*> keepers)
        : QObject(window), m_window(window), m_action(std::move(action)) {
        for (QWidget* keeper : keepers) m_keepers << QPointer<QWidget>(keeper);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (target != m_window || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsPlainReturn(*key) || key->isAutoRepeat()) return false;
        if (!Routed()) return false;
        event->accept();
        m_action();
        return true;
    }

private:
    /// The press belongs to the window's default action: no popup is open,
    /// the window is the active one, and the focus is in none of the keepers.
    bool Routed() const {
        if (QApplication::activePopupWidget() != nullptr) return false;
        if (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != m_window) return false;
        const QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || focus->window() != m_window) return false;
        for (const QPointer<QWidget>& keeper : m_keepers)
            if (keeper && (keeper == focus || keeper->isAncestorOf(focus))) return false;
        return true;
    }

    QWidget* m_window;
    std::function<void()> m_action;
    QList<QPointer<QWidget>> m_keepers;
};

}  // namespace

void KeepKeys(QWidget* widget, const QList<int>& keys) { new KeyKeeper(widget, keys); }

void RouteReturn(QWidget* window, std::function<void()> action, QList<QWidget*> keepers) {
    new ReturnRouter(window, std::move(action), std::move(keepers));
}

}  // namespace vorella
