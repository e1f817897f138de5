#include "app/WindowProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#include "app/AdjustConsole.h"
#include "app/CommandLine.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "app/SoundPanel.h"
#include "app/Startup.h"
#include "app/WorkFolder.h"
#include "base/VorellaError.h"
#include "history/RecentlyUsed.h"
#include "history/Trash.h"
#include "song/PatternFolders.h"

namespace vorella {
namespace {

/// Shows an error that escaped an event handler in the error box; the event
/// loop goes on.
class VorellaApplication final : public QApplication {
public:
    // QApplication keeps references to argc and argv, and this class keeps one to dialogs, so all
    // three must outlive the application.
    VorellaApplication(int& argc, char** argv, Dialogs& dialogs) : QApplication(argc, argv), m_dialogs(dialogs) {}

    // Qt delivers events through here, and exceptions must not travel through its event loop. Both
    // handlers therefore end in false, which reports the event as not handled.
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
    Dialogs& m_dialogs;
};

QIcon WindowIcon() {
    QIcon icon;
    for (const char* size : {"16", "32", "48", "64", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(size)));
    return icon;
}

// Qt answers with an empty string when it knows no such folder. That becomes an empty path, and
// the callers then leave their WindowSetup field at its default.
std::filesystem::path StandardFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? std::filesystem::path() : std::filesystem::path(folder.toStdString());
}

}  // namespace

int RunWindowProgram(int argc, char** argv, const WindowProgramHooks& hooks) {
    const WindowOptions options = ReadWindowOptions(argc, argv, std::cout, std::cerr);
    if (options.exitStatus) return *options.exitStatus;
    std::unique_ptr<Dialogs> dialogs;
    if (hooks.unattended)
        dialogs = std::make_unique<UnattendedDialogs>();
    else
        dialogs = std::make_unique<Dialogs>();

    VorellaApplication application(argc, argv, *dialogs);
    QApplication::setApplicationName(QStringLiteral("Vorella"));
    QApplication::setApplicationVersion(QStringLiteral(VORELLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.vorella.Vorella"));

    StartupSteps steps;
    steps.setup = [&options, &dialogs] {
        WindowSetup setup;
        setup.workFolder = QDir::currentPath().toStdString();
        if (!options.workFolder.empty())
            setup.workFolder = MakeWorkFolder(options.workFolder, *dialogs, QDir::homePath().toStdString());
        setup.patternFolders = ShippedPatternFolders(QCoreApplication::applicationFilePath().toStdString());
        // ~/.local/share/Vorella/songs and ~/.config/Vorella/vorella.conf
        if (const auto data = StandardFolder(QStandardPaths::AppDataLocation); !data.empty())
            setup.historyFolder = data / "songs";
        if (const auto config = StandardFolder(QStandardPaths::AppConfigLocation); !config.empty())
            setup.settingsFile = config / "vorella.conf";
        setup.trashFolder = HomeTrashFolder();
        setup.recentlyUsedFile = RecentlyUsedFile();
        setup.soundFontFolders = DefaultSoundFontFolders();
        // The shipped styles and the working folder's styles/, which add to or replace them.
        const std::vector<std::filesystem::path> userStyles{WorkingStyleFolder(setup.workFolder)};
        setup.styles =
            LoadStyles(ShippedStyleFolders(QCoreApplication::applicationFilePath().toStdString()), userStyles);
        return setup;
    };
    steps.shown = hooks.shown;
    // Decoding the icon's six PNGs costs about as much as laying out the
    // whole window; the window manager shows it, not the first frame.
    steps.started = [&options](MainWindow& window) {
        QApplication::setWindowIcon(WindowIcon());
        // vorella FILE, as a file manager's "Open With" starts it.
        if (!options.openFile.empty()) window.OpenPath(options.openFile);
    };
    return RunWindow(*dialogs, steps);
}

}  // namespace vorella
