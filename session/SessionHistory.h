#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteFile.h"
#include "history/SongHistory.h"
#include "history/Trash.h"

namespace vorella {

struct Song;

/// What keeping one song came to: its entry, or why it is not kept.
struct KeepOutcome {
    std::optional<HistoryEntry> entry;  ///< the new entry, listed first; none when not kept
    std::string failure;                ///< why it is not kept; empty when kept or when the session keeps no songs
    bool failureIsTheFolders = false;   ///< the failure is the history folder's (a user-facing VorellaError)
};

/// The session's kept songs: every complete song it makes goes into the
/// history folder, and the listing is read from the folder once (by Refresh,
/// or by the first Keep) and then kept in memory: a new song goes first, the
/// songs it pushes out go. A history that cannot be written never stops a
/// song being made: Keep says why instead.
class SessionHistory {
public:
    /// @param folder where the songs go (the user's data folder's songs/);
    ///        empty: songs are not kept
    explicit SessionHistory(std::filesystem::path folder);

    /// Songs are kept: the session has a history folder.
    bool Keeps() const { return m_history.has_value(); }
    /// Keeps a complete song made from seed (with the band's file and the
    /// name of the style it played in, when it has a band) and lists it
    /// first. Never throws.
    KeepOutcome Keep(const Song& song, std::uint32_t seed, const std::optional<Bytes>& bandFile = std::nullopt,
                     const std::string& bandStyle = {});
    /// Reads the listing from the folder again.
    void Refresh();
    /// The listing, newest first; empty until Refresh or the first Keep.
    const std::vector<HistoryEntry>& Entries() const { return m_entries; }
    /// What the last Keep removed to make room; empty when it removed nothing.
    const std::vector<HistoryEntry>& Pruned() const { return m_pruned; }
    /// What the next Keep would remove to make room.
    std::vector<HistoryEntry> PrunedByNextAdd() const;
    /// How many unpinned songs are kept; 0 when songs are not kept.
    int Capacity() const;
    /// The history folder; empty when songs are not kept.
    std::filesystem::path Folder() const;
    /// The kept files of an entry; throws VorellaError as SongHistory::Read,
    /// or when songs are not kept.
    KeptSong Read(const HistoryEntry& entry) const;

    /// Pins or unpins an entry, and lists it so. Throws VorellaError as SetPinned.
    void SetPinned(const HistoryEntry& entry, bool pinned);
    /// Gives an entry a title (empty: none), and lists it so. Throws
    /// VorellaError as SetTitle.
    void Rename(const HistoryEntry& entry, const std::string& title);
    /// Moves an entry into trash (empty: there is none) and lists it no
    /// more; when the trash cannot take it, nothing changes and the outcome says why.
    TrashOutcome Trash(const HistoryEntry& entry, const std::filesystem::path& trash);
    /// Removes an entry for good and lists it no more. Throws VorellaError
    /// naming the song when its folder cannot be removed.
    void DeleteForGood(const HistoryEntry& entry);

private:
    /// The listed entry of entry's folder; nullptr when it is not listed.
    HistoryEntry* Listed(const HistoryEntry& entry);

    std::optional<SongHistory> m_history;
    std::vector<HistoryEntry> m_pruned;   ///< what the last Keep removed
    std::vector<HistoryEntry> m_entries;  ///< the listing, newest first
    bool m_listed = false;                ///< Refresh has read the folder
};

}  // namespace vorella
