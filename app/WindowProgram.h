#pragma once

#include <functional>

namespace vorella {

class MainWindow;

/// What a program built on the window may add to the plain `vorella`.
struct WindowProgramHooks {
    /// Dialogs that never wait for a person (errors go to standard error,
    /// file choosers answer with no file): for programs that run unattended.
    bool unattended = false;
    /// Runs once the window is shown, before the event loop; may be empty.
    std::function<void(MainWindow&)> shown;
};

/// The whole `vorella` program: reads the command line (--help, --version
/// and --dir print or exit before any window), makes the application, sets
/// up the working folder, the song history, the settings and the SoundFont
/// folders and runs the window until it closes.
/// @return the program's exit status: 0, or 1 when it could not start
int RunWindowProgram(int argc, char** argv, const WindowProgramHooks& hooks = {});

}  // namespace vorella
