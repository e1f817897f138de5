#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/ByteFile.h"
#include "session/Session.h"

class QAction;
class QUndoStack;

namespace vorella {

/// The edits of the song in view, to walk back and forth: a QUndoStack of
/// steps, each from one SessionSong to the next. Undo and Redo hand the song
/// to put back to the restore function, which writes its files and shows it;
/// a restore that throws leaves the stack where it was and emits Failed.
class SongUndo final : public QObject {
    Q_OBJECT

public:
    using Restore = std::function<void(const SessionSong& song)>;

    /// @param restore writes a song's files and shows it; may throw VorellaError
    SongUndo(Restore restore, QObject* parent);
    ~SongUndo() override;

    /// Records an edit already done and shown: Undo then restores before,
    /// Redo after. Every step after the current one goes.
    /// @param name the edit's name for the menu, e.g. "Transpose +2"
    void Push(const QString& name, SessionSong before, SessionSong after);
    /// Forgets every step: a new song is in view.
    void Clear();

    /// Edit > Undo NAME (Ctrl+Z) and Edit > Redo NAME (Ctrl+Shift+Z, Ctrl+Y),
    /// owned by parent and enabled while there is a step to take.
    /// Their text names the step: "Undo Transpose +2".
    QAction* MakeUndoAction(QObject* parent);
    QAction* MakeRedoAction(QObject* parent);

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();

signals:
    /// A restore failed: the message says why; the stack did not move.
    void Failed(const QString& message);

private:
    bool Put(const SessionSong& song);

    Restore m_restore;
    QUndoStack* m_stack = nullptr;
};

}  // namespace vorella
