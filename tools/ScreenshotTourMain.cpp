// vorella-screenshot-tour: the vorella window with a scripted tour that saves
// screenshots (tools/screenshot-window.sh runs it under a virtual display).
// VORELLA_SCREENSHOT=FILE.png names the first picture; the window's command
// line and environment are those of vorella. Never installed.

#include <QString>
#include <QtGlobal>

#include <iostream>

#include "app/WindowProgram.h"
#include "tools/ScreenshotTour.h"

int main(int argc, char** argv) {
    const QString screenshot = qEnvironmentVariable("VORELLA_SCREENSHOT");
    if (screenshot.isEmpty()) {
        std::cerr << "vorella-screenshot-tour: set VORELLA_SCREENSHOT to the picture to write, e.g. "
                     "VORELLA_SCREENSHOT=window.png (tools/screenshot-window.sh does this)\n";
        return 2;
    }
    vorella::WindowProgramHooks hooks;
    hooks.unattended = true;
    hooks.shown = [&screenshot](vorella::MainWindow& window) { vorella::ScheduleScreenshotTour(window, screenshot); };
    return vorella::RunWindowProgram(argc, argv, hooks);
}
