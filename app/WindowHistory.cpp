/*
 * Connects the kept songs on disk with the history panel through one listing held in memory.
 * Refresh fills that listing from the folder; Keep has the history update it and passes it on to
 * the panel. Without a folder there is no history object, so the list stays empty, Keep returns
 * nothing and Read throws.
 */
#include "app/WindowHistory.h"

#include "app/Dialogs.h"
#include "app/HistoryPanel.h"
#include "base/VorellaError.h"
#include "song/Song.h"

namespace vorella {

WindowHistory::WindowHistory(std::filesystem::path folder, HistoryPanel& panel, Dialogs& dialogs, QWidget* parent)
    : m_panel(panel), m_dialogs(dialogs), m_parent(parent) {
    if (!folder.empty()) m_history.emplace(std::move(folder));
}

QString WindowHistory::KeptNote() const {
    if (!m_history) return QStringLiteral("Songs are not kept: this window has no data folder.");
    return QStringLiteral("The last %1 songs are kept in %2")
        .arg(m_history->Capacity())
        .arg(QString::fromStdString(m_history->Folder().string()));
}

void WindowHistory::Refresh() {
    m_listed = true;
    m_entries = m_history ? m_history->List() : std::vector<HistoryEntry>{};
    m_panel.SetEntries(m_entries);
    m_panel.SetNote(KeptNote());
}

std::optional<HistoryEntry> WindowHistory::Keep(const Song& song, std::uint32_t seed,
                                                const std::optional<Bytes>& bandFile) {
    if (!m_history) return std::nullopt;
    // Add works on m_entries, so the songs already in the folder must be in it first, or the panel
    // would lose them from view.
    if (!m_listed) Refresh();
    KeptSong kept;
    kept.songFile = song.songFile;
    kept.bandFile = bandFile;
    kept.report = song.report;
    kept.request = song.request;
    kept.seed = seed;
    try {
        HistoryEntry entry = m_history->Add(kept, m_entries);
        m_panel.SetEntries(m_entries);
        // Writing the normal note again clears the text left by an earlier failed Keep.
        m_panel.SetNote(KeptNote());
        return entry;
    } catch (const VorellaError& error) {
        const QString why = QString::fromStdString(error.what());
        m_panel.SetNote(QStringLiteral("Songs are not kept: %1").arg(why));
        // The flag is never reset, so later failures change only the note.
        if (!m_failureShown) {
            m_failureShown = true;
            m_dialogs.ShowNote(m_parent, QStringLiteral("Your song was made and is in out.mid, but it is not kept in "
                                                        "the song history. %1")
                                             .arg(why));
        }
    } catch (const std::exception& error) {
        // This branch opens no box and leaves m_failureShown alone, so a later VorellaError can
        // still bring up the box.
        m_panel.SetNote(QStringLiteral("Songs are not kept: %1").arg(QString::fromStdString(error.what())));
    }
    return std::nullopt;
}

KeptSong WindowHistory::Read(const HistoryEntry& entry) const {
    if (!m_history) throw VorellaError("This window keeps no songs.");
    return m_history->Read(entry);
}

}  // namespace vorella
