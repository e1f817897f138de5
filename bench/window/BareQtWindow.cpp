// vorella-bare-window: a main window holding one label and nothing else.
// With VORELLA_QUIT_AFTER_FIRST_FRAME set it quits with status 0 once the
// window has been painted for the first time, like vorella does, so that
// the two can be timed side by side.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QTimer>

namespace {

/// At the window's first paint, queues the quit behind it and stops watching.
class FirstFrameWatcher final : public QObject {
public:
    explicit FirstFrameWatcher(QWidget& window) : QObject(&window), m_window(window) {
        m_window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget& m_window;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare Qt window"), &window));
    if (qEnvironmentVariableIsSet("VORELLA_QUIT_AFTER_FIRST_FRAME")) new FirstFrameWatcher(window);
    window.resize(892, 748);
    window.show();
    return QApplication::exec();
}
