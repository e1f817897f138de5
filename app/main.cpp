// vorella: the desktop window. Start it from the folder that should hold
// out.mid and the keep files. It ends with status 1 when it cannot start;
// VORELLA_QUIT_AFTER_FIRST_FRAME makes it quit with 0 once the window has
// been painted, for timing the start (tools/first-frame.sh).

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "app/AdjustConsole.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "song/PatternFolders.h"

namespace {

/// Shows an error that escaped an event handler in the error box; the event
/// loop goes on.
class VorellaApplication final : public QApplication {
public:
    VorellaApplication(int& argc, char** argv, vorella::Dialogs& dialogs)
        : QApplication(argc, argv), m_dialogs(dialogs) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            m_dialogs.ShowError(activeWindow(), QString::fromStdString(error.what()));
        } catch (...) {
            m_dialogs.ShowError(activeWindow(), QStringLiteral("Unexpected error of unknown kind."));
        }
        return false;
    }

private:
    vorella::Dialogs& m_dialogs;
};

/// VORELLA_SCREENSHOT=file.png: once the window is up, press "Create My New
/// Song", save the window as file.png, the window with the report scrolled to
/// its chord layout as file-chords.png and the console as file-console.png,
/// and quit. For the documentation's pictures and layout checks.
void ScheduleScreenshot(vorella::MainWindow& window, const QString& file) {
    QTimer::singleShot(300, &window, [&window, file] {
        window.Controls().createSong->click();
        QTimer::singleShot(300, &window, [&window, file] {
            QString stem = file;
            stem.replace(QRegularExpression(QStringLiteral("\\.png$")), QString());
            int status = window.grab().save(file) ? 0 : 1;
            QPlainTextEdit* report = window.Controls().report;
            report->moveCursor(QTextCursor::End);
            report->ensureCursorVisible();
            if (!window.grab().save(stem + QStringLiteral("-chords.png"))) status = 1;
            window.Button2Click();
            if (!window.Console().grab().save(stem + QStringLiteral("-console.png"))) status = 1;
            QCoreApplication::exit(status);
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    const QString screenshot = qEnvironmentVariable("VORELLA_SCREENSHOT");
    std::unique_ptr<vorella::Dialogs> dialogs;
    if (screenshot.isEmpty())
        dialogs = std::make_unique<vorella::Dialogs>();
    else
        dialogs = std::make_unique<vorella::UnattendedDialogs>();

    VorellaApplication application(argc, argv, *dialogs);
    QApplication::setApplicationName(QStringLiteral("Vorella"));

    vorella::StartupSteps steps;
    steps.setup = [] {
        vorella::WindowSetup setup;
        setup.workFolder = QDir::currentPath().toStdString();
        setup.patternFolders =
            vorella::ShippedPatternFolders(QCoreApplication::applicationFilePath().toStdString());
        return setup;
    };
    if (!screenshot.isEmpty())
        steps.shown = [&screenshot](vorella::MainWindow& window) { ScheduleScreenshot(window, screenshot); };
    return vorella::RunWindow(*dialogs, steps);
}
