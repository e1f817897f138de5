#pragma once

class QAction;
class QMainWindow;

namespace vorella {

/// The commands of the menu bar, each with its shortcut.
struct WindowActions {
    QAction* newSong = nullptr;     ///< Song > New Song (Ctrl+N): "Create My New Song"
    QAction* makeAgain = nullptr;   ///< Song > Make Again (Ctrl+R): the song of the seed field again
    QAction* saveAs = nullptr;      ///< Song > Save Song As... (Ctrl+S)
    QAction* exportWav = nullptr;   ///< Song > Export WAV... (Ctrl+E)
    QAction* quit = nullptr;        ///< Song > Quit (Ctrl+Q)
    QAction* playPause = nullptr;   ///< Playback > Play / Pause (Space)
    QAction* stop = nullptr;        ///< Playback > Stop (Ctrl+.)
    QAction* fitSong = nullptr;     ///< View > Fit Whole Song (Ctrl+0)
    QAction* zoomIn = nullptr;      ///< View > Zoom In (Ctrl++)
    QAction* zoomOut = nullptr;     ///< View > Zoom Out (Ctrl+-)
    QAction* showSong = nullptr;    ///< View > Song View (Ctrl+1)
    QAction* showReport = nullptr;  ///< View > Report (Ctrl+2)
    QAction* sound = nullptr;       ///< Sound > Sound Settings...
    QAction* keys = nullptr;        ///< Help > Keyboard Shortcuts
    QAction* about = nullptr;       ///< Help > About Vorella
};

/// Builds the menu bar of window (Song, Playback, View, Sound, Help) and
/// returns its actions, not yet connected. Every shortcut works anywhere in
/// the window; Space gives way to a control that has a use for it.
WindowActions BuildMenus(QMainWindow& window);

/// The keyboard help: every shortcut and what it does, one per line.
const char* KeyboardHelpText();

}  // namespace vorella
