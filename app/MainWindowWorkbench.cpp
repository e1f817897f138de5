// The window's history workbench and File > Open: pin, rename and delete a
// kept song, open a kept song's folder, a request or any MIDI file.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include "app/DialogFolder.h"
#include "app/Dialogs.h"
#include "app/HistoryLoad.h"
#include "app/HistoryPanel.h"
#include "app/MainWindow.h"
#include "app/ReportView.h"
#include "app/SongView.h"
#include "app/WindowHistory.h"
#include "app/WindowText.h"
#include "base/Printable.h"
#include "base/VorellaError.h"
#include "history/RecentlyUsed.h"
#include "view/OpenedSong.h"

namespace vorella {

namespace {

QString Quoted(const HistoryEntry& entry) { return StatusText("\u201C" + entry.Shown() + "\u201D"); }

/// The first local file or folder a drag carries; empty when it carries none.
std::filesystem::path DraggedPath(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile().toStdString();
    return {};
}

}  // namespace

std::optional<HistoryEntry> MainWindow::HistoryRow(int row) const {
    const std::vector<HistoryEntry>& entries = m_controls.history->Entries();
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) return std::nullopt;
    return entries[static_cast<std::size_t>(row)];
}

void MainWindow::HistoryPinClick(int row) {
    Guarded([this, row] {
        const std::optional<HistoryEntry> entry = HistoryRow(row);
        if (!entry) return;
        m_history->SetPinned(*entry, !entry->pinned);
        m_songPath->setText((entry->pinned ? QStringLiteral("Unpinned %1: it may be removed to make room.")
                                           : QStringLiteral("Pinned %1: it is never removed to make room."))
                                .arg(Quoted(*entry)));
    });
}

void MainWindow::HistoryRenameClick(int row) {
    Guarded([this, row] {
        const std::optional<HistoryEntry> entry = HistoryRow(row);
        if (!entry) return;
        const std::optional<QString> typed =
            m_dialogs.AskText(this, QStringLiteral("Title of the song (leave it empty for its date and moods):"),
                              QString::fromStdString(entry->Shown()));
        if (!typed) return;
        m_history->Rename(*entry, typed->toStdString());
        if (m_inView && m_inView->entry && m_inView->entry->folder == entry->folder)
            m_inView->entry = HistoryRow(row).value_or(*m_inView->entry);
    });
}

void MainWindow::HistoryDeleteClick(int row) {
    Guarded([this, row] {
        const std::optional<HistoryEntry> entry = HistoryRow(row);
        if (!entry) return;
        const bool inView = m_inView && m_inView->entry && m_inView->entry->folder == entry->folder;
        // The player lets go of the song's file before it moves.
        if (inView) m_transport.StopButClick();
        const TrashOutcome outcome = m_history->Trash(*entry);
        if (!outcome.trashed) {
            const QString question =
                QStringLiteral("%1 cannot be moved to the trash: %2.\n\nDelete it for good? It cannot be brought back.")
                    .arg(Quoted(*entry), StatusText(outcome.whyNot));
            if (!m_dialogs.AskYesNo(this, question, QStringLiteral("Delete for Good"))) return;
            m_history->DeleteForGood(*entry);
        }
        if (inView) {
            // Nothing of the deleted song stays on offer: Play would play
            // its out.mid, the exports a song no longer kept.
            m_inView.reset();
            m_inViewDeleted = true;
            m_controls.songView->Clear();
            m_controls.report->clear();
            m_transport.ShowNoSong();
            Stabilize();
        }
        m_songPath->setText(outcome.trashed ? QStringLiteral("Moved %1 to the trash.").arg(Quoted(*entry))
                                            : QStringLiteral("Deleted %1 for good.").arg(Quoted(*entry)));
    });
}

void MainWindow::OpenClick() {
    const QString chosen = m_dialogs.AskOpenFile(this, PathText(m_dialogFolder->Start(m_setup.workFolder)));
    if (chosen.isEmpty()) return;
    m_dialogFolder->Chosen(chosen.toStdString());
    OpenPath(chosen.toStdString());
}

void MainWindow::OpenFolderClick() {
    // A kept song's folder sits in the history folder: the dialog opens
    // there, or in the folder holding the song folder chosen last.
    const std::filesystem::path history = m_setup.historyFolder.empty() ? m_setup.workFolder : m_setup.historyFolder;
    const QString chosen = m_dialogs.AskOpenFolder(this, PathText(m_dialogFolder->Start(history)));
    if (chosen.isEmpty()) return;
    m_dialogFolder->Chosen(chosen.toStdString());
    OpenPath(chosen.toStdString());
}

void MainWindow::OpenPath(const std::filesystem::path& path) {
    Guarded([this, &path] {
        FinishStart();
        OpenedSong opened = OpenSongPath(path);
        if (opened.kind == OpenedKind::Request) {
            std::optional<std::uint32_t> seed = opened.seed;
            if (!seed) {
                const QString question =
                    QStringLiteral(
                        "There is no seed beside the request '%1', so its song cannot be made exactly "
                        "as it was.\n\nMake a song of this request with a new seed?")
                        .arg(StatusText(path.string()));
                if (!m_dialogs.AskYesNo(this, question, QStringLiteral("Make It"))) return;
                seed = m_session.NextSeed();
            }
            AddRecent(path);
            // The controls show the request as its edits leave it, and its
            // band or none, so Make Again makes its song again.
            ShowRequest(m_controls, Console(), AsEdited(opened.request, opened.edits));
            ShowBand(!opened.bandStyle.empty(), opened.bandStyle);
            // With its seed beside it the request is a song's own record: the
            // keep files beside it are those its song started from, as for
            // vorella-cli --replay.
            MakeSong(*seed, opened.request, opened.edits, opened.seed ? path.parent_path() : std::filesystem::path());
            return;
        }
        m_transport.ShowSong(opened.played);
        SongInView song;
        song.songFile = std::move(opened.songFile);
        song.bandFile = std::move(opened.bandFile);
        song.midiFile = opened.played;
        song.entry = opened.entry;
        song.seed = opened.seed.value_or(0);
        song.seedKnown = opened.seed.has_value();
        song.readOnly = opened.kind == OpenedKind::ForeignFile;
        song.division = opened.division;
        // A kept song can be edited and made again as one chosen in the history.
        if (opened.kept)
            song.recipe =
                SongRecipe{opened.kept->request, opened.kept->seed, opened.kept->edits, StartKeepFiles(*opened.kept)};
        song.name = opened.entry ? opened.entry->name : path.stem().string();
        ShowReport(m_controls.report, QString::fromStdString(opened.kept ? opened.kept->report : std::string()));
        if (opened.kept) ShowKeptControls(*opened.kept);
        ShowInView(std::move(song), std::move(opened.sketch));
        AddRecent(opened.kind == OpenedKind::KeptSong ? opened.entry->SongFile() : path);
        const std::string what = opened.kind == OpenedKind::ForeignFile
                                     ? "Opened " + path.string() + " (made by another program: shown read-only)"
                                     : "Opened " + path.string();
        m_songPath->setText(StatusText(what));
        m_transport.PlayButClick();
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedPath(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::filesystem::path path = DraggedPath(event->mimeData());
    if (path.empty()) return;
    event->acceptProposedAction();
    OpenPath(path);
}

void MainWindow::AddRecent(const std::filesystem::path& file) const {
    const QString extension = QString::fromStdString(file.extension().string()).toLower();
    const bool midi = extension == QStringLiteral(".mid") || extension == QStringLiteral(".midi");
    AddRecentlyUsed(m_setup.recentlyUsedFile, file, midi ? "audio/midi" : "text/plain");
}

}  // namespace vorella
