// vorella: the desktop window. Start it from the folder that should hold
// out.mid and the keep files; every song is also kept in the song history
// under the user's data folder. --help and --version print and exit before
// any window. It ends with status 1 when it cannot start;
// VORELLA_QUIT_AFTER_FIRST_FRAME makes it quit with 0 once the window has
// been painted, for timing the start (tools/first-frame.sh).

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "app/AdjustConsole.h"
#include "app/CommandLine.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "app/ScreenshotTour.h"
#include "app/SoundPanel.h"
#include "app/Startup.h"
#include "base/VorellaError.h"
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

QIcon WindowIcon() {
    QIcon icon;
    for (const char* size : {"16", "32", "48", "64", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(size)));
    return icon;
}

std::filesystem::path StandardFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? std::filesystem::path() : std::filesystem::path(folder.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    const vorella::WindowOptions options = vorella::ReadWindowOptions(argc, argv, std::cout, std::cerr);
    if (options.exitStatus) return *options.exitStatus;
    const QString screenshot = qEnvironmentVariable("VORELLA_SCREENSHOT");
    std::unique_ptr<vorella::Dialogs> dialogs;
    if (screenshot.isEmpty())
        dialogs = std::make_unique<vorella::Dialogs>();
    else
        dialogs = std::make_unique<vorella::UnattendedDialogs>();

    VorellaApplication application(argc, argv, *dialogs);
    QApplication::setApplicationName(QStringLiteral("Vorella"));
    QApplication::setApplicationVersion(QStringLiteral(VORELLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.vorella.Vorella"));
    QApplication::setWindowIcon(WindowIcon());

    vorella::StartupSteps steps;
    steps.setup = [&options] {
        vorella::WindowSetup setup;
        setup.workFolder = QDir::currentPath().toStdString();
        if (!options.workFolder.empty()) {
            std::error_code error;
            std::filesystem::create_directories(options.workFolder, error);
            if (error)
                throw vorella::VorellaError("The working folder '" + options.workFolder.string() +
                                            "' cannot be made: " + error.message() + ". Choose another with --dir.");
            setup.workFolder = std::filesystem::absolute(options.workFolder, error);
        }
        setup.patternFolders =
            vorella::ShippedPatternFolders(QCoreApplication::applicationFilePath().toStdString());
        // ~/.local/share/Vorella/songs and ~/.config/Vorella/vorella.conf
        if (const auto data = StandardFolder(QStandardPaths::AppDataLocation); !data.empty())
            setup.historyFolder = data / "songs";
        if (const auto config = StandardFolder(QStandardPaths::AppConfigLocation); !config.empty())
            setup.settingsFile = config / "vorella.conf";
        setup.soundFontFolders = vorella::DefaultSoundFontFolders();
        return setup;
    };
    if (!screenshot.isEmpty())
        steps.shown = [&screenshot](vorella::MainWindow& window) { vorella::ScheduleScreenshotTour(window, screenshot); };
    return vorella::RunWindow(*dialogs, steps);
}
