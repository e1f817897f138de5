#pragma once

#include <QPoint>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace vorella {

class SongUndo;

/// The four parts a section can be made again in, in menu order.
inline constexpr int kAgainParts = 4;

/// The commands of the Edit menu, each an edit of the song in view. The
/// section edits work on the section under the mouse in the song view, or
/// else the one at the playhead; their keys work while the song view has
/// the focus. Not yet connected.
struct EditActions {
    QAction* undo = nullptr;  ///< Undo NAME (Ctrl+Z)
    QAction* redo = nullptr;  ///< Redo NAME (Ctrl+Shift+Z, Ctrl+Y)
    /// This section's chords, melody, drums, everything again (C, M, D, A).
    std::array<QAction*, kAgainParts> again{};
    /// The same in every section of its kind (Shift+C, Shift+M, Shift+D, Shift+A).
    std::array<QAction*, kAgainParts> againEvery{};
    std::vector<QAction*> bandRoleAgain;     ///< one per kEditBandRoleNames, in its order
    QMenu* bandRoleMenu = nullptr;           ///< Band Role Again, the submenu holding bandRoleAgain
    QAction* transposeUp = nullptr;          ///< a semitone up (Ctrl+Up)
    QAction* transposeDown = nullptr;        ///< a semitone down (Ctrl+Down)
    QAction* transposeBy = nullptr;          ///< by an interval asked for (Ctrl+T)
    QAction* tempoFromControl = nullptr;     ///< the tempo control's tempo, every note kept
    QAction* tempoAsk = nullptr;             ///< a tempo asked for (Ctrl+Shift+T)
    std::array<QAction*, 2> lastChorusUp{};  ///< the band's last chorus up 1 or 2 semitones
    QMenu* menu = nullptr;                   ///< Edit
    QMenu* sectionMenu = nullptr;            ///< the song view's context menu on a section
};

/// Builds the Edit menu into window's menu bar, second after Song, with
/// undo's actions first; the section edits' keys go to songView.
EditActions BuildEditMenu(QMainWindow& window, SongUndo& undo, QWidget& songView);

/// Calls open with the canvas position of every context menu asked for on
/// canvas: a right click (byMouse), or the menu key.
void OnContextMenu(QWidget& canvas, std::function<void(QPoint position, QPoint globalPosition, bool byMouse)> open);

}  // namespace vorella
