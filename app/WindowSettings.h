#pragma once

#include <QRect>
#include <QSize>

class QSettings;
class QMainWindow;

namespace vorella {

class AdjustConsole;
struct WindowControls;

/// The window's size at its first start: the screen's whole available area
/// (what the desktop's panels leave) less what a window frame takes; 1280 x
/// 960 without a screen.
QSize DefaultWindowSize(const QRect& available);

/// Keeps the controls of a request in settings, under "controls/" and
/// "arrangement/": key, minor mode, tempo, vocal range, moods, the 26
/// arrangement rows, the melodic activity, band, genre, composer and
/// Average Emotions; the window's geometry under "window/geometry" and its
/// splitters' states (the side panels' widths, collapsed or not, and the
/// history's) under "window/panels" and "window/songPanels".
void SaveWindowControls(QSettings& settings, const WindowControls& controls, const AdjustConsole& console,
                        const QMainWindow& window);

/// Sets the controls and the console from what SaveWindowControls kept.
/// Every value is checked alone: one missing, damaged or out of range leaves
/// its control as it is (the default at start), and the others still apply.
/// A geometry that cannot be restored leaves the window's size as it is.
void LoadWindowControls(const QSettings& settings, WindowControls& controls, AdjustConsole& console,
                        QMainWindow& window);

}  // namespace vorella
