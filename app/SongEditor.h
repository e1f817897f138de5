#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/EditActions.h"
#include "app/SongInView.h"
#include "session/Session.h"
#include "view/CommandStates.h"

class QMainWindow;

namespace vorella {

class Dialogs;
class SongUndo;
class WindowHistory;
struct WindowControls;

/// What the edits need of the window they edit in.
struct EditHooks {
    std::function<SongInView*()> inView;  ///< the song in view; null when there is none
    /// Puts an edited, undone or redone song in view; written is the out.mid its files went to.
    std::function<void(const SessionSong& song, const std::filesystem::path& written, bool editStep)> show;
    /// Runs a handler; an error it throws goes to the error box.
    std::function<void(const std::function<void()>& handler)> guarded;
};

/// The edits of the song in view: the Edit menu and the song view's context
/// menu. Each edit goes through the session, which writes the new song's
/// files and keeps it as a new song; Undo and Redo put the songs before and
/// after back byte for byte.
class SongEditor final : public QObject {
    Q_OBJECT

public:
    /// Builds the Edit menu into window's menu bar and the section menu of the song view.
    SongEditor(QMainWindow& window, Session& session, WindowHistory& history, Dialogs& dialogs,
               WindowControls& controls, EditHooks hooks);
    ~SongEditor() override;

    /// The Edit menu's commands.
    const EditActions& Edits() const { return m_edits; }
    /// Where the song view's context menu was opened, while it is open.
    std::optional<long> MenuTick() const { return m_menuTick; }
    /// Enables the edits as states says (the window's one rule).
    void Stabilize(const CommandStates& states);
    /// Forgets every undo step: a new song is in view.
    void ClearUndo();

private:
    void ConnectSectionEdits();  ///< a part of a section (or of its kind) again
    void ConnectSongEdits();     ///< transpose and tempo
    void ConnectBandEdits();     ///< a band role again, the last chorus up
    /// Edits the song in view and shows the new song; Undo then goes back to the song before.
    /// @param name the edit's name in the Undo item, e.g. "Transpose +2"
    void ApplyEdit(const SongEdit& edit, const QString& name);
    /// Writes song's files into the working folder and shows it (Undo, Redo).
    void Restore(const SessionSong& song);
    /// The song in view as the session holds it, made again in memory when
    /// it was loaded from the history.
    SessionSong SongToEdit();
    /// The section of the song in view an edit works on: the one under the
    /// context menu, else the selected one, else the one under the mouse,
    /// else the one at the playhead; -1: none.
    int EditSection(const Song& song) const;

    QMainWindow& m_window;
    Session& m_session;
    WindowHistory& m_history;
    Dialogs& m_dialogs;
    WindowControls& m_controls;
    EditHooks m_hooks;
    std::unique_ptr<SongUndo> m_undo;
    EditActions m_edits;
    std::optional<long> m_menuTick;
};

}  // namespace vorella
