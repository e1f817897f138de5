/*
 * Lets a widget claim certain plain keys ahead of window shortcuts, through an event filter that
 * is the widget's child and goes away with it.
 */
#include "app/KeyboardRules.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace vorella {

namespace {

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

}  // namespace

void KeepKeys(QWidget* widget, const QList<int>& keys) { new KeyKeeper(widget, keys); }

}  // namespace vorella
