/*
 * Runs the caller's steps in order, seed, setup, window, shown, event loop, and turns an exception
 * from them into an error box and exit status 1.
 */
#include "app/Startup.h"

#include <QApplication>
#include <QString>

#include <exception>

#include "app/Dialogs.h"
#include "app/FirstFrame.h"

namespace vorella {

int RunWindow(Dialogs& dialogs, const StartupSteps& steps) {
    try {
        const std::uint32_t seed = steps.seed();
        MainWindow window(seed, dialogs, steps.setup ? steps.setup() : WindowSetup{});
        if (qEnvironmentVariableIsSet(kQuitAfterFirstFrameVariable)) QuitAfterFirstFrame(window);
        // The slot refers to steps, which outlives the event loop because exec runs inside this
        // call.
        if (steps.started)
            QObject::connect(&window, &MainWindow::Started, &window, [&window, &steps] { steps.started(window); });
        window.show();
        if (steps.shown) steps.shown(window);
        return QApplication::exec();
    } catch (const std::exception& error) {
        // Unwinding has already destroyed the window here, so the box gets no parent.
        dialogs.ShowError(nullptr, QString::fromStdString(error.what()));
    } catch (...) {
        dialogs.ShowError(nullptr, QStringLiteral("Unexpected error of unknown kind."));
    }
    return 1;
}

}  // namespace vorella
