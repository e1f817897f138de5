#pragma once

#include <QString>

namespace vorella {

class MainWindow;

/// VORELLA_SCREENSHOT=file.png: once the window is up, makes two songs and
/// saves the window as file.png (the song view and the history),
/// file-chords.png (the report at its chord layout), file-playhead.png (the
/// song playing from its middle), file-zoomed.png (zoomed in at the
/// playhead), file-history.png (the older song chosen in the history),
/// file-sound.png (the sound panel) and file-console.png (the melodic
/// adjustment console), then quits with 0, or 1 when a picture could not be
/// saved. VORELLA_SCREENSHOT_SIZE=WIDTHxHEIGHT sizes the window first. For
/// the documentation's pictures and layout checks.
void ScheduleScreenshotTour(MainWindow& window, const QString& file);

}  // namespace vorella
