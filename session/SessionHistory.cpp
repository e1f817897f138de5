#include "session/SessionHistory.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "base/VorellaError.h"
#include "history/EntryMarks.h"
#include "song/Song.h"

namespace vorella {

SessionHistory::SessionHistory(std::filesystem::path folder) {
    if (!folder.empty()) m_history.emplace(std::move(folder));
}

KeepOutcome SessionHistory::Keep(const Song& song, std::uint32_t seed, const std::optional<Bytes>& bandFile,
                                 const std::string& bandStyle) {
    KeepOutcome outcome;
    if (!m_history) return outcome;
    m_pruned.clear();
    try {
        if (!m_listed) Refresh();
        const KeptSong kept = KeptSongOf(song, seed, bandFile, bandStyle);
        const std::vector<HistoryEntry> going = m_history->PrunedByNextAdd(m_entries);
        outcome.entry = m_history->Add(kept, m_entries);
        // A song whose removal failed stays listed and is tried again next time.
        for (const HistoryEntry& gone : going)
            if (!Listed(gone)) m_pruned.push_back(gone);
    } catch (const VorellaError& error) {
        outcome.failure = error.what();
        outcome.failureIsTheFolders = true;
    } catch (const std::exception& error) {
        outcome.failure = error.what();
    }
    return outcome;
}

void SessionHistory::Refresh() {
    m_listed = true;
    m_entries = m_history ? m_history->List() : std::vector<HistoryEntry>{};
}

std::vector<HistoryEntry> SessionHistory::PrunedByNextAdd() const {
    return m_history ? m_history->PrunedByNextAdd(m_entries) : std::vector<HistoryEntry>{};
}

int SessionHistory::Capacity() const { return m_history ? m_history->Capacity() : 0; }

std::filesystem::path SessionHistory::Folder() const {
    return m_history ? m_history->Folder() : std::filesystem::path();
}

KeptSong SessionHistory::Read(const HistoryEntry& entry) const {
    if (!m_history) throw VorellaError("This window keeps no songs.");
    return m_history->Read(entry);
}

HistoryEntry* SessionHistory::Listed(const HistoryEntry& entry) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&entry](const HistoryEntry& listed) { return listed.folder == entry.folder; });
    return found == m_entries.end() ? nullptr : &*found;
}

// A mark changes the listed entry as it is listed, so that an older copy
// of it (one taken before another mark) cannot undo that mark in the list.
void SessionHistory::SetPinned(const HistoryEntry& entry, bool pinned) {
    HistoryEntry* listed = Listed(entry);
    HistoryEntry changed = listed ? *listed : entry;
    vorella::SetPinned(changed, pinned);
    if (listed) *listed = changed;
}

void SessionHistory::Rename(const HistoryEntry& entry, const std::string& title) {
    HistoryEntry* listed = Listed(entry);
    HistoryEntry changed = listed ? *listed : entry;
    SetTitle(changed, title);
    if (listed) *listed = changed;
}

TrashOutcome SessionHistory::Trash(const HistoryEntry& entry, const std::filesystem::path& trash) {
    TrashOutcome outcome = MoveToTrash(entry.folder, trash);
    if (outcome.trashed)
        std::erase_if(m_entries, [&entry](const HistoryEntry& listed) { return listed.folder == entry.folder; });
    return outcome;
}

void SessionHistory::DeleteForGood(const HistoryEntry& entry) {
    std::error_code error;
    std::filesystem::remove_all(entry.folder, error);
    if (error)
        throw VorellaError("The song '" + entry.Shown() + "' could not be deleted: " + error.message() +
                           ". Check that you may write to '" + entry.folder.string() + "'.");
    std::erase_if(m_entries, [&entry](const HistoryEntry& listed) { return listed.folder == entry.folder; });
}

}  // namespace vorella
