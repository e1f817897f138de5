#include "app/WindowHistory.h"

#include "app/Dialogs.h"
#include "app/HistoryPanel.h"
#include "base/VorellaError.h"
#include "history/EntryMarks.h"

#include <algorithm>
#include <system_error>
#include "song/Song.h"

namespace vorella {

WindowHistory::WindowHistory(std::filesystem::path folder, HistoryPanel& panel, Dialogs& dialogs, QWidget* parent)
    : m_panel(panel), m_dialogs(dialogs), m_parent(parent) {
    if (!folder.empty()) m_history.emplace(std::move(folder));
}

namespace {

QString Quoted(const HistoryEntry& entry) {
    return QStringLiteral("\u201C%1\u201D").arg(QString::fromStdString(entry.Shown()));
}

}  // namespace

QString WindowHistory::KeptNote() const {
    if (!m_history) return QStringLiteral("Songs are not kept: this window has no data folder.");
    const auto pinned =
        std::count_if(m_entries.begin(), m_entries.end(), [](const HistoryEntry& e) { return e.pinned; });
    QString note = QStringLiteral("%1 %2 kept, %3 pinned. The last %4 unpinned songs are kept in %5.")
                       .arg(m_entries.size())
                       .arg(m_entries.size() == 1 ? QStringLiteral("song") : QStringLiteral("songs"))
                       .arg(pinned)
                       .arg(m_history->Capacity())
                       .arg(QString::fromStdString(m_history->Folder().string()));
    const std::vector<HistoryEntry> next = m_history->PrunedByNextAdd(m_entries);
    if (!next.empty())
        note += QStringLiteral(" The next new song removes the oldest unpinned one, %1; pin it to keep it.")
                    .arg(Quoted(next.front()));
    return note;
}

QString WindowHistory::PrunedNote() const {
    if (m_pruned.empty() || !m_history) return {};
    if (m_pruned.size() == 1)
        return QStringLiteral("The history keeps %1 unpinned songs; the oldest, %2, was removed to make room.")
            .arg(m_history->Capacity())
            .arg(Quoted(m_pruned.front()));
    return QStringLiteral("The history keeps %1 unpinned songs; the %2 oldest were removed to make room.")
        .arg(m_history->Capacity())
        .arg(m_pruned.size());
}

HistoryEntry* WindowHistory::Listed(const HistoryEntry& entry) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&entry](const HistoryEntry& listed) { return listed.folder == entry.folder; });
    return found == m_entries.end() ? nullptr : &*found;
}

void WindowHistory::Show() {
    m_panel.SetEntries(m_entries);
    m_panel.SetNote(KeptNote());
}

void WindowHistory::SetPinned(const HistoryEntry& entry, bool pinned) {
    HistoryEntry changed = entry;
    vorella::SetPinned(changed, pinned);
    if (HistoryEntry* listed = Listed(entry)) *listed = changed;
    Show();
}

void WindowHistory::Rename(const HistoryEntry& entry, const std::string& title) {
    HistoryEntry changed = entry;
    SetTitle(changed, title);
    if (HistoryEntry* listed = Listed(entry)) *listed = changed;
    Show();
}

TrashOutcome WindowHistory::Trash(const HistoryEntry& entry) {
    TrashOutcome outcome = MoveToTrash(entry.folder, m_trash);
    if (outcome.trashed) {
        std::erase_if(m_entries, [&entry](const HistoryEntry& listed) { return listed.folder == entry.folder; });
        Show();
    }
    return outcome;
}

void WindowHistory::DeleteForGood(const HistoryEntry& entry) {
    std::error_code error;
    std::filesystem::remove_all(entry.folder, error);
    if (error)
        throw VorellaError("The song '" + entry.Shown() + "' could not be deleted: " + error.message() +
                           ". Check that you may write to '" + entry.folder.string() + "'.");
    std::erase_if(m_entries, [&entry](const HistoryEntry& listed) { return listed.folder == entry.folder; });
    Show();
}

void WindowHistory::Refresh() {
    m_listed = true;
    m_entries = m_history ? m_history->List() : std::vector<HistoryEntry>{};
    Show();
}

std::optional<HistoryEntry> WindowHistory::Keep(const Song& song, std::uint32_t seed,
                                                const std::optional<Bytes>& bandFile, const std::string& bandStyle) {
    if (!m_history) return std::nullopt;
    if (!m_listed) Refresh();
    const KeptSong kept = KeptSongOf(song, seed, bandFile, bandStyle);
    m_pruned.clear();
    try {
        const std::vector<HistoryEntry> going = m_history->PrunedByNextAdd(m_entries);
        HistoryEntry entry = m_history->Add(kept, m_entries);
        // A song whose removal failed stays listed and is tried again next time.
        for (const HistoryEntry& gone : going)
            if (!Listed(gone)) m_pruned.push_back(gone);
        Show();
        return entry;
    } catch (const VorellaError& error) {
        const QString why = QString::fromStdString(error.what());
        m_panel.SetNote(QStringLiteral("Songs are not kept: %1").arg(why));
        if (!m_failureShown) {
            m_failureShown = true;
            m_dialogs.ShowNote(m_parent, QStringLiteral("Your song was made and is in out.mid, but it is not kept in "
                                                        "the song history. %1")
                                             .arg(why));
        }
    } catch (const std::exception& error) {
        m_panel.SetNote(QStringLiteral("Songs are not kept: %1").arg(QString::fromStdString(error.what())));
    }
    return std::nullopt;
}

KeptSong WindowHistory::Read(const HistoryEntry& entry) const {
    if (!m_history) throw VorellaError("This window keeps no songs.");
    return m_history->Read(entry);
}

}  // namespace vorella
