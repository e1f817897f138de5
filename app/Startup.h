#pragma once

#include <cstdint>
#include <functional>

#include "app/MainWindow.h"
#include "view/ProgramSeed.h"

namespace vorella {

class Dialogs;

/// The steps of one program start that depend on the machine it runs on.
struct StartupSteps {
    /// The seed of the program's first song; throws VorellaError when it
    /// cannot be had.
    std::function<std::uint32_t()> seed = ProgramSeed;
    /// Where the window works and how it plays; may throw.
    std::function<WindowSetup()> setup;
    /// Runs once the window is shown, before the event loop; may be empty.
    std::function<void(MainWindow&)> shown;
    /// Runs once, after the window's first frame, with the work deferred
    /// behind it (MainWindow::Started); may be empty.
    std::function<void(MainWindow&)> started;
};

/// Starts the window in the running QApplication and runs its event loop:
/// seeds the random source, builds the window from the setup, shows it and
/// waits until the application quits. With VORELLA_QUIT_AFTER_FIRST_FRAME
/// set, the application quits with status 0 once the window has been painted
/// for the first time. When a step throws, the error goes to dialogs'
/// error box with no parent window, and the program ends unsuccessfully.
/// @return the event loop's exit status, or 1 when start-up failed
int RunWindow(Dialogs& dialogs, const StartupSteps& steps);

}  // namespace vorella
