#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "history/SongHistory.h"
#include "history/Trash.h"

class QWidget;

namespace vorella {

class Dialogs;
class HistoryPanel;
struct Song;

/// The window's song history: keeps every song made and lists the kept
/// songs in the history panel. The listing is read from the folder once (by
/// Refresh, or by the first Keep) and then kept in memory: a new song goes
/// first, the songs it pushes out go. A history that cannot be written does not
/// stop songs being made: the first failure of a start is shown once in a
/// box, and the panel's note says why songs are not kept.
class WindowHistory {
public:
    /// Lists nothing yet: Refresh reads the folder.
    /// @param folder where the songs go (the user's data folder's songs/);
    ///        empty: songs are not kept, and the panel says so
    WindowHistory(std::filesystem::path folder, HistoryPanel& panel, Dialogs& dialogs, QWidget* parent);

    /// Where Delete moves songs; empty: there is no trash.
    void SetTrashFolder(std::filesystem::path trash) { m_trash = std::move(trash); }

    /// Keeps a complete song made from seed (with the band's file and the
    /// name of the style it played in, when it has a band) and lists it
    /// first. Never throws.
    /// @return the new entry; std::nullopt when it could not be kept
    std::optional<HistoryEntry> Keep(const Song& song, std::uint32_t seed,
                                     const std::optional<Bytes>& bandFile = std::nullopt,
                                     const std::string& bandStyle = {});
    /// Reads the listing from the folder again and shows it.
    void Refresh();
    /// The kept files of an entry; throws VorellaError as SongHistory::Read.
    KeptSong Read(const HistoryEntry& entry) const;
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

private:
    /// The listed entry of entry's folder; nullptr when it is not listed.
    HistoryEntry* Listed(const HistoryEntry& entry);
    /// Shows the listing and the note as they are.
    void Show();

    std::optional<SongHistory> m_history;
    std::filesystem::path m_trash;
    std::vector<HistoryEntry> m_pruned;   ///< what the last Keep removed
    std::vector<HistoryEntry> m_entries;  ///< the listing, newest first
    HistoryPanel& m_panel;
    Dialogs& m_dialogs;
    QWidget* m_parent;
    bool m_failureShown = false;
    bool m_listed = false;  ///< Refresh has read the folder
};

}  // namespace vorella
