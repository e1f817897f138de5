#include "app/FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace vorella {

namespace {

/// Watches the window it belongs to; at the first paint it queues the quit
/// and removes itself.
class FirstFrameWatcher final : public QObject {
public:
    explicit FirstFrameWatcher(QWidget& window) : QObject(&window), m_window(window) {
        m_window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_window;
};

}  // namespace

void QuitAfterFirstFrame(QWidget& window) { new FirstFrameWatcher(window); }

}  // namespace vorella
