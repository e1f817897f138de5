#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "history/SongHistory.h"
#include "history/Trash.h"
#include "session/SessionHistory.h"

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace vorella {

class Dialogs;
class HistoryPanel;

/// The window's song history: shows the session's kept songs in the
/// history panel, with the note under it. A history that cannot be written
/// does not stop songs being made: the first failure of a start is shown once
/// in a box, and the panel's note says why songs are not kept.
class WindowHistory {
public:
    /// Lists nothing yet: Refresh reads the folder, and from then on the
    /// listing follows the folder (a song another window keeps there shows).
    /// @param history the session's kept songs; must outlive this
    WindowHistory(SessionHistory& history, HistoryPanel& panel, Dialogs& dialogs, QWidget* parent);

    /// Where Delete moves songs; empty: there is no trash.
    void SetTrashFolder(std::filesystem::path trash) { m_trash = std::move(trash); }

    /// Shows how keeping a song went: the new entry first in the list, or
    /// why songs are not kept. Never throws.
    /// @return the new entry; std::nullopt when it could not be kept
    std::optional<HistoryEntry> ShowKept(const KeepOutcome& outcome);
    /// Reads the listing from the folder again and shows it.
    void Refresh();
    /// The kept files of an entry; throws VorellaError as SongHistory::Read.
    KeptSong Read(const HistoryEntry& entry) const { return m_history.Read(entry); }
    /// The note under the list: how many songs are kept and pinned, where,
    /// and which song the next one removes when the history is full.
    QString KeptNote() const;
    /// What the last Keep removed to make room, for the status line; empty
    /// when it removed nothing.
    QString PrunedNote() const;

    /// Pins or unpins a listed entry, and lists it so. Throws VorellaError
    /// as SetPinned.
    void SetPinned(const HistoryEntry& entry, bool pinned);
    /// Gives a listed entry a title (empty: none), and lists it so. Throws
    /// VorellaError as SetTitle.
    void Rename(const HistoryEntry& entry, const std::string& title);
    /// Moves an entry into the trash and lists it no more; when the trash
    /// cannot take it, nothing changes and the outcome says why.
    TrashOutcome Trash(const HistoryEntry& entry);
    /// Removes an entry for good and lists it no more. Throws VorellaError
    /// naming the song when its folder cannot be removed.
    void DeleteForGood(const HistoryEntry& entry);
    /// Two entries keep the same song: their request, seed, song.mid and
    /// band.mid (or its absence) are byte for byte the same. False when
    /// either cannot be read.
    static bool SameSong(const HistoryEntry& first, const HistoryEntry& second);
    /// The listed entry whose folder is folder; std::nullopt when none is.
    std::optional<HistoryEntry> Listed(const std::filesystem::path& folder) const;

private:
    /// Shows the listing and the note as they are.
    void Show();
    /// Watches the history folder, once it exists, for songs kept by others.
    void Watch();

    SessionHistory& m_history;
    std::filesystem::path m_trash;
    HistoryPanel& m_panel;
    Dialogs& m_dialogs;
    QWidget* m_parent;
    QFileSystemWatcher* m_watcher = nullptr;  ///< the history folder, owned by m_parent
    QTimer* m_changed = nullptr;              ///< a change seen: lists the folder again a moment later
    bool m_failureShown = false;
};

}  // namespace vorella
