#pragma once

#include <QRect>
#include <QSize>

class QSettings;
class QMainWindow;

namespace vorella {

class AdjustConsole;
struct WindowControls;

/// The window's size at its first start: 1280 x 960 where the screen has
/// room, else as much of the screen's available area (what the panels leave)
/// as a window frame leaves free.
QSize DefaultWindowSize(const QRect& available);

/// Keeps the controls of a request in settings, under "controls/" and
/// "arrangement/": key, minor mode, tempo, vocal range, moods, the 26
/// arrangement rows, the melodic activity, band, genre, composer and
/// Average Emotions; and the window's geometry under "window/geometry".
void SaveWindowControls(QSettings& settings, const WindowControls& controls, const AdjustConsole& console,
                        const QMainWindow& window);

/// Sets the controls and the console from what SaveWindowControls kept.
/// Every value is checked alone: one missing, damaged or out of range leaves
/// its control as it is (the default at start), and the others still apply.
/// A geometry that cannot be restored leaves the window's size as it is.
void LoadWindowControls(const QSettings& settings, WindowControls& controls, AdjustConsole& console,
                        QMainWindow& window);

}  // namespace vorella
