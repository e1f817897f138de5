#pragma once

#include <QListWidget>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

#include "history/SongHistory.h"

class QLabel;
class QPushButton;

namespace vorella {

/// The history list: one line per kept song, newest first. A drag carries
/// the songs' files as file URLs; Return or Enter chooses the current song,
/// Delete deletes it and F2 renames it.
class HistoryList final : public QListWidget {
    Q_OBJECT

public:
    explicit HistoryList(QWidget* parent = nullptr);

    /// The song files (song.mid) of items, as file URLs.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

signals:
    /// Return or Enter on the row.
    void RowChosen(int row);
    /// Delete on the row.
    void RowDeleteKey(int row);
    /// F2 on the row.
    void RowRenameKey(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    /// The focus coming in moves no highlight: the current row stays as it
    /// was (none, or the song in view), so focus alone never loads a song.
    void focusInEvent(QFocusEvent* event) override;
    /// With no current row, End and Page Down go to the last row (and every
    /// other move to the first), as they do from a current one.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

/// "Song History": the kept songs of this and earlier sessions, newest
/// first, each by its title or name, pinned ones marked; a note that says
/// how many are kept and where (or why songs cannot be kept); Pin, Rename
/// and Delete as buttons, in the list's context menu and as keys. Choosing
/// a song (a click, or Return) emits EntryChosen.
class HistoryPanel final : public QWidget {
    Q_OBJECT

public:
    explicit HistoryPanel(QWidget* parent = nullptr);

    /// Lists entries (newest first), marking the one in view again.
    void SetEntries(std::vector<HistoryEntry> entries);
    /// Marks the entry whose folder is folder as the one in view; an empty
    /// path marks none.
    void SetCurrent(const std::filesystem::path& folder);
    void SetNote(const QString& note);

    const std::vector<HistoryEntry>& Entries() const { return m_entries; }
    HistoryList* List() const { return m_list; }

    /// The text a row shows, after a star when pinned: the title, or for an
    /// untitled entry its name's words first and its time after them
    /// ("calm joy songwriter · 2026-12-18 17-40-05").
    static QString RowText(const HistoryEntry& entry);

signals:
    /// The user chose the entry Entries()[row].
    void EntryChosen(int row);
    /// Pin or Unpin, Rename or Delete was asked for the entry Entries()[row].
    void PinRequested(int row);
    void RenameRequested(int row);
    void DeleteRequested(int row);

private:
    /// The buttons follow the current row: enabled with one, Pin saying Unpin for a pinned song.
    void Stabilize();
    void ShowContextMenu(const QPoint& at);

    HistoryList* m_list = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_pin = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    std::vector<HistoryEntry> m_entries;
    std::filesystem::path m_current;
};

}  // namespace vorella
