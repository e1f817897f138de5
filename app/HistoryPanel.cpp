/*
 * Shows the kept songs as a list and reports which one the user picks or drags. Row n of the list
 * always stands for m_entries[n], and SetEntries and SetCurrent depend on that match. A mouse
 * click and the list's RowChosen both end in EntryChosen, while a drag is served from the folder
 * stored in the item itself.
 */
#include "app/HistoryPanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include <QMimeData>
#include <QUrl>

namespace vorella {

namespace {

// Keeps the song's folder in the item, so that mimeData can build the file path without access to
// the panel's entries.
constexpr int kFolderRole = Qt::UserRole;

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QListWidgetItem* MakeItem(const HistoryEntry& entry) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.name));
    item->setData(kFolderRole, PathText(entry.folder));
    item->setToolTip(QStringLiteral("Seed %1\n%2").arg(entry.seed).arg(PathText(entry.folder)));
    return item;
}

}  // namespace

HistoryList::HistoryList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("SongHistory"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
}

// Names the format that setUrls fills in mimeData; without it the base class would offer its own
// internal item format.
QStringList HistoryList::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* HistoryList::mimeData(const QList<QListWidgetItem*>& items) const {
    QList<QUrl> urls;
    for (const QListWidgetItem* item : items)
        urls.append(QUrl::fromLocalFile(
            PathText(std::filesystem::path(item->data(kFolderRole).toString().toStdString()) / kKeptSongName)));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// With no current row the key goes on to the base class, so RowChosen does not carry -1.
void HistoryList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit RowChosen(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

HistoryPanel::HistoryPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HistoryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Song History"), this);
    heading->setObjectName(QStringLiteral("HistoryHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    m_list = new HistoryList(this);
    m_list->setToolTip(QStringLiteral("Click a song to see and hear it; drag it into a DAW or a folder"));
    layout->addWidget(m_list, 1);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("HistoryNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_note);

    // Bound to clicks and not to changes of the current row, so moving with the arrow keys, or
    // SetCurrent moving the row, does not choose a song.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit EntryChosen(m_list->row(item)); });
    connect(m_list, &HistoryList::RowChosen, this, &HistoryPanel::EntryChosen);
}

void HistoryPanel::SetEntries(std::vector<HistoryEntry> entries) {
    const QSignalBlocker blocker(m_list);
    // A new song in front of those listed, less the oldest: one row comes,
    // the oldest rows go, and the rows between stay as they are.
    const bool oneMore = !entries.empty() && entries.size() - 1 <= m_entries.size() &&
                         std::equal(entries.begin() + 1, entries.end(), m_entries.begin());
    // With 200 songs listed and 200 passed in, entries 1 to 199 must equal the old 0 to 198. The
    // last row is then removed, leaving 199, and the new one goes in front. The same list passed
    // again fails the comparison and is rebuilt.
    if (oneMore) {
        // takeItem hands the item over to the caller, which has to delete it.
        while (static_cast<std::size_t>(m_list->count()) >= entries.size())
            delete m_list->takeItem(m_list->count() - 1);
        m_list->insertItem(0, MakeItem(entries.front()));
    } else {
        m_list->clear();
        for (const HistoryEntry& entry : entries) m_list->addItem(MakeItem(entry));
    }
    // Must come before SetCurrent, which looks up each row's folder in m_entries.
    m_entries = std::move(entries);
    SetCurrent(m_current);
}

// Bold type marks the song in view. With an empty path, or one that matches no entry, the bold is
// cleared but the current row stays where it was.
void HistoryPanel::SetCurrent(const std::filesystem::path& folder) {
    m_current = folder;
    const QSignalBlocker blocker(m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool current = !folder.empty() && m_entries[static_cast<std::size_t>(row)].folder == folder;
        // The font is set only where the mark changes, so unaffected items are not updated.
        if (item->font().bold() != current) {
            QFont font = item->font();
            font.setBold(current);
            item->setFont(font);
        }
        if (current) m_list->setCurrentRow(row);
    }
}

void HistoryPanel::SetNote(const QString& note) { m_note->setText(note); }

}  // namespace vorella
