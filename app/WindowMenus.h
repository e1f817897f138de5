#pragma once

class QAction;
class QMainWindow;
class QMenu;

namespace vorella {

/// The commands of the menu bar, each with its shortcut.
struct WindowActions {
    QAction* newSong = nullptr;           ///< File > New Song (Ctrl+N): "Create My New Song"
    QAction* makeAgain = nullptr;         ///< File > Make Again (Ctrl+R): the song of the seed field again
    QAction* open = nullptr;              ///< File > Open... (Ctrl+O): a MIDI file or a request
    QAction* openFolder = nullptr;        ///< File > Open Song Folder... (Ctrl+Shift+O)
    QAction* saveAs = nullptr;            ///< File > Save Song As... (Ctrl+S)
    QAction* exportWav = nullptr;         ///< File > Export WAV... (Ctrl+E)
    QAction* exportStems = nullptr;       ///< File > Export Stems... (Ctrl+Shift+E)
    QAction* exportLeadSheet = nullptr;   ///< File > Export Lead Sheet...
    QAction* quit = nullptr;              ///< File > Quit (Ctrl+Q)
    QAction* playPause = nullptr;         ///< Playback > Play / Pause (Space)
    QAction* stop = nullptr;              ///< Playback > Stop (Ctrl+.)
    QAction* fitSong = nullptr;           ///< View > Fit Whole Song (Ctrl+0)
    QAction* zoomIn = nullptr;            ///< View > Zoom In (Ctrl++)
    QAction* zoomOut = nullptr;           ///< View > Zoom Out (Ctrl+-)
    QAction* showSong = nullptr;          ///< View > Song View (Ctrl+1)
    QAction* showReport = nullptr;        ///< View > Report (Ctrl+2)
    QAction* requestPanel = nullptr;      ///< View > Request Panel (Ctrl+[), checkable: shows the left side panel
    QAction* arrangementPanel = nullptr;  ///< View > Arrangement Panel (Ctrl+]), checkable: the right side panel
    QAction* sound = nullptr;             ///< Sound > Sound Settings...
    QAction* keys = nullptr;              ///< Help > Keyboard Shortcuts
    QAction* about = nullptr;             ///< Help > About Vorella
    QMenu* playbackMenu = nullptr;        ///< Playback, where the loop and the clicks join
    QMenu* soundMenu = nullptr;           ///< Sound
};

/// Builds the menu bar of window (Song, Playback, View, Sound, Help) and
/// returns its actions, not yet connected. Every shortcut works anywhere in
/// the window; Space gives way to a control that has a use for it.
WindowActions BuildMenus(QMainWindow& window);

/// The keyboard help: every shortcut and what it does, one per line.
const char* KeyboardHelpText();

}  // namespace vorella
