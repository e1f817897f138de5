#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "history/SongHistory.h"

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

    /// Keeps a complete song made from seed (with the band's file, when it
    /// has a band) and lists it first. Never throws.
    /// @return the new entry; std::nullopt when it could not be kept
    std::optional<HistoryEntry> Keep(const Song& song, std::uint32_t seed,
                                     const std::optional<Bytes>& bandFile = std::nullopt);
    /// Reads the listing from the folder again and shows it.
    void Refresh();
    /// The kept files of an entry; throws VorellaError as SongHistory::Read.
    KeptSong Read(const HistoryEntry& entry) const;
    /// The note under the list: how many songs are kept, and where.
    QString KeptNote() const;

private:
    std::optional<SongHistory> m_history;
    std::vector<HistoryEntry> m_entries;  ///< the listing, newest first
    HistoryPanel& m_panel;
    Dialogs& m_dialogs;
    QWidget* m_parent;
    bool m_failureShown = false;
    bool m_listed = false;  ///< Refresh has read the folder
};

}  // namespace vorella
