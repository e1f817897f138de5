#include "app/WindowHistory.h"

#include "app/Dialogs.h"

#include <QFileSystemWatcher>
#include <QTimer>
#include "app/HistoryPanel.h"
#include "base/ByteFile.h"
#include "base/VorellaError.h"
#include "history/EntryMarks.h"

#include <algorithm>
#include <system_error>
#include "song/Song.h"

namespace vorella {

WindowHistory::WindowHistory(SessionHistory& history, HistoryPanel& panel, Dialogs& dialogs, QWidget* parent)
    : m_history(history), m_panel(panel), m_dialogs(dialogs), m_parent(parent) {}

void WindowHistory::Watch() {
    if (!m_history.Keeps()) return;
    const QString folder = QString::fromStdString(m_history.Folder().string());
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(m_parent);
        m_changed = new QTimer(m_parent);
        m_changed->setSingleShot(true);
        m_changed->setInterval(200);
        // A song kept by another window (or program) comes as several
        // changes: the folder is listed again once they settle.
        QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_changed, qOverload<>(&QTimer::start));
        QObject::connect(m_changed, &QTimer::timeout, m_parent, [this] {
            m_history.Refresh();
            Show();
            Watch();
        });
    }
    std::error_code error;
    if (std::filesystem::is_directory(m_history.Folder(), error)) {
        if (!m_watcher->directories().contains(folder)) m_watcher->addPath(folder);
        return;
    }
    // Not made yet: its parent tells when another window makes it.
    const std::filesystem::path parent = m_history.Folder().parent_path();
    if (std::filesystem::is_directory(parent, error)) m_watcher->addPath(QString::fromStdString(parent.string()));
}

namespace {

QString Quoted(const HistoryEntry& entry) {
    return QStringLiteral("\u201C%1\u201D").arg(QString::fromStdString(entry.Shown()));
}

}  // namespace

QString WindowHistory::KeptNote() const {
    if (!m_history.Keeps()) return QStringLiteral("Songs are not kept: this window has no data folder.");
    const std::vector<HistoryEntry>& entries = m_history.Entries();
    const auto pinned = std::count_if(entries.begin(), entries.end(), [](const HistoryEntry& e) { return e.pinned; });
    QString note = QStringLiteral("%1 %2 kept, %3 pinned. The last %4 unpinned songs are kept in %5.")
                       .arg(entries.size())
                       .arg(entries.size() == 1 ? QStringLiteral("song") : QStringLiteral("songs"))
                       .arg(pinned)
                       .arg(m_history.Capacity())
                       .arg(QString::fromStdString(m_history.Folder().string()));
    const std::vector<HistoryEntry> next = m_history.PrunedByNextAdd();
    if (!next.empty())
        note += QStringLiteral(" The next new song removes the oldest unpinned one, %1; pin it to keep it.")
                    .arg(Quoted(next.front()));
    return note;
}

QString WindowHistory::PrunedNote() const {
    const std::vector<HistoryEntry>& pruned = m_history.Pruned();
    if (pruned.empty() || !m_history.Keeps()) return {};
    if (pruned.size() == 1)
        return QStringLiteral("The history keeps %1 unpinned songs; the oldest, %2, was removed to make room.")
            .arg(m_history.Capacity())
            .arg(Quoted(pruned.front()));
    return QStringLiteral("The history keeps %1 unpinned songs; the %2 oldest were removed to make room.")
        .arg(m_history.Capacity())
        .arg(pruned.size());
}

void WindowHistory::Show() {
    m_panel.SetEntries(m_history.Entries());
    m_panel.SetNote(KeptNote());
}

void WindowHistory::SetPinned(const HistoryEntry& entry, bool pinned) {
    m_history.SetPinned(entry, pinned);
    Show();
}

void WindowHistory::Rename(const HistoryEntry& entry, const std::string& title) {
    m_history.Rename(entry, title);
    Show();
}

TrashOutcome WindowHistory::Trash(const HistoryEntry& entry) {
    TrashOutcome outcome = m_history.Trash(entry, m_trash);
    if (outcome.trashed) Show();
    return outcome;
}

void WindowHistory::DeleteForGood(const HistoryEntry& entry) {
    m_history.DeleteForGood(entry);
    Show();
}

bool WindowHistory::SameSong(const HistoryEntry& first, const HistoryEntry& second) {
    try {
        for (const char* name : {kKeptRequestName, kKeptSeedName, kKeptSongName, kKeptBandName})
            if (ReadBytes(first.folder / name) != ReadBytes(second.folder / name)) return false;
        return std::filesystem::exists(first.folder / kKeptSongName);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<HistoryEntry> WindowHistory::Listed(const std::filesystem::path& folder) const {
    for (const HistoryEntry& entry : m_history.Entries())
        if (entry.folder == folder) return entry;
    return std::nullopt;
}

void WindowHistory::Refresh() {
    m_history.Refresh();
    Show();
    Watch();
}

std::optional<HistoryEntry> WindowHistory::ShowKept(const KeepOutcome& outcome) {
    if (!m_history.Keeps()) return std::nullopt;
    if (outcome.entry) {
        Show();
        Watch();
        return outcome.entry;
    }
    const QString why = QString::fromStdString(outcome.failure);
    m_panel.SetEntries(m_history.Entries());
    m_panel.SetNote(QStringLiteral("Songs are not kept: %1").arg(why));
    if (outcome.failureIsTheFolders && !m_failureShown) {
        m_failureShown = true;
        m_dialogs.ShowNote(m_parent, QStringLiteral("Your song was made and is in out.mid, but it is not kept in "
                                                    "the song history. %1")
                                         .arg(why));
    }
    return std::nullopt;
}

}  // namespace vorella
