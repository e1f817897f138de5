#include "app/HistoryPanel.h"
#include "app/WindowText.h"

#include "app/ElidedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include <QMimeData>
#include <QUrl>

namespace vorella {

namespace {

// Keeps the song's folder in the item, so that mimeData can build the file path without access to
// the panel's entries.
constexpr int kFolderRole = Qt::UserRole;

QListWidgetItem* MakeItem(const HistoryEntry& entry) {
    auto* item = new QListWidgetItem(HistoryPanel::RowText(entry));
    item->setData(kFolderRole, PathText(entry.folder));
    QString tip = QStringLiteral("Seed %1\n%2").arg(entry.seed).arg(PathText(entry.folder));
    if (entry.pinned) tip += QStringLiteral("\nPinned: never removed to make room");
    item->setToolTip(tip);
    // A screen reader hears the name without the star, and whether it is pinned.
    item->setData(Qt::AccessibleTextRole, QString::fromStdString(entry.Shown()));
    item->setData(Qt::AccessibleDescriptionRole,
                  entry.pinned ? QStringLiteral("Pinned: never removed to make room") : QString());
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

void HistoryList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit RowChosen(currentRow());
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && currentRow() >= 0 &&
        (event->key() == Qt::Key_Delete || event->key() == Qt::Key_F2)) {
        if (event->key() == Qt::Key_Delete)
            emit RowDeleteKey(currentRow());
        else
            emit RowRenameKey(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void HistoryList::focusInEvent(QFocusEvent* event) {
    const int before = currentRow();
    const QSignalBlocker blocker(this);
    QListWidget::focusInEvent(event);
    if (currentRow() != before) setCurrentRow(before, QItemSelectionModel::NoUpdate);
}

QModelIndex HistoryList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (!currentIndex().isValid() && count() > 0 && (action == MoveEnd || action == MovePageDown))
        return model()->index(count() - 1, 0);
    return QListWidget::moveCursor(action, modifiers);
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
    // One line, cut with "…" where the panel is narrow: the list keeps its
    // rows however long the note is; the tool tip has it whole.
    m_note = new ElidedLabel(this);
    m_note->setObjectName(QStringLiteral("HistoryNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(false);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& text, const QString& description) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAccessibleDescription(description);
        made->setToolTip(description);
        buttons->addWidget(made);
        return made;
    };
    m_pin = button("HistoryPin", QStringLiteral("Pin"),
                   QStringLiteral("Pin the chosen song: a pinned song is never removed to make room"));
    m_rename =
        button("HistoryRename", QStringLiteral("Rename\u2026"), QStringLiteral("Give the chosen song a title (F2)"));
    m_delete =
        button("HistoryDelete", QStringLiteral("Delete"), QStringLiteral("Move the chosen song to the trash (Delete)"));
    layout->addLayout(buttons);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &HistoryPanel::ShowContextMenu);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit EntryChosen(m_list->row(item)); });
    connect(m_list, &HistoryList::RowChosen, this, &HistoryPanel::EntryChosen);
    connect(m_list, &HistoryList::RowDeleteKey, this, &HistoryPanel::DeleteRequested);
    connect(m_list, &HistoryList::RowRenameKey, this, &HistoryPanel::RenameRequested);
    connect(m_list, &QListWidget::currentRowChanged, this, &HistoryPanel::Stabilize);
    connect(m_pin, &QPushButton::clicked, this, [this] { emit PinRequested(m_list->currentRow()); });
    connect(m_rename, &QPushButton::clicked, this, [this] { emit RenameRequested(m_list->currentRow()); });
    connect(m_delete, &QPushButton::clicked, this, [this] { emit DeleteRequested(m_list->currentRow()); });
    Stabilize();
}

QString HistoryPanel::RowText(const HistoryEntry& entry) {
    QString shown = QString::fromStdString(entry.Shown());
    // An untitled entry reads by what sets it apart first, its words (moods,
    // composer, style, last edit), and by when it was made after them.
    constexpr qsizetype kTime = 19;  // "2026-12-18 17-40-05"
    static const QRegularExpression kTimed(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2} "));
    if (entry.title.empty() && shown.size() > kTime + 1 && kTimed.match(shown).hasMatch())
        shown = shown.mid(kTime + 1) + QStringLiteral(" \u00B7 ") + shown.left(kTime);
    return entry.pinned ? QStringLiteral("\u2605 ") + shown : shown;
}

void HistoryPanel::Stabilize() {
    const int row = m_list->currentRow();
    const bool chosen = row >= 0 && static_cast<std::size_t>(row) < m_entries.size();
    for (QPushButton* button : {m_pin, m_rename, m_delete}) button->setEnabled(chosen);
    const bool pinned = chosen && m_entries[static_cast<std::size_t>(row)].pinned;
    m_pin->setText(pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
}

void HistoryPanel::ShowContextMenu(const QPoint& at) {
    QListWidgetItem* item = m_list->itemAt(at);
    if (!item) return;
    const int row = m_list->row(item);
    m_list->setCurrentRow(row);
    QMenu menu(this);
    const bool pinned = m_entries[static_cast<std::size_t>(row)].pinned;
    QAction* pin = menu.addAction(pinned ? QStringLiteral("Un&pin") : QStringLiteral("&Pin"));
    QAction* rename = menu.addAction(QStringLiteral("&Rename\u2026"));
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    QAction* remove = menu.addAction(QStringLiteral("&Delete"));
    remove->setShortcut(QKeySequence::Delete);
    QAction* picked = menu.exec(m_list->viewport()->mapToGlobal(at));
    if (picked == pin) emit PinRequested(row);
    if (picked == rename) emit RenameRequested(row);
    if (picked == remove) emit DeleteRequested(row);
}

void HistoryPanel::SetEntries(std::vector<HistoryEntry> entries) {
    const QSignalBlocker blocker(m_list);
    // A new song in front of those listed, less the oldest: one row comes,
    // the oldest rows go, and the rows between stay as they are.
    const bool oneMore = !entries.empty() && entries.size() - 1 <= m_entries.size() &&
                         std::equal(entries.begin() + 1, entries.end(), m_entries.begin());
    if (oneMore) {
        while (static_cast<std::size_t>(m_list->count()) >= entries.size())
            delete m_list->takeItem(m_list->count() - 1);
        m_list->insertItem(0, MakeItem(entries.front()));
    } else {
        m_list->clear();
        for (const HistoryEntry& entry : entries) m_list->addItem(MakeItem(entry));
    }
    m_entries = std::move(entries);
    SetCurrent(m_current);
    Stabilize();
}

void HistoryPanel::SetCurrent(const std::filesystem::path& folder) {
    m_current = folder;
    const QSignalBlocker blocker(m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool current = !folder.empty() && m_entries[static_cast<std::size_t>(row)].folder == folder;
        if (item->font().bold() != current) {
            QFont font = item->font();
            font.setBold(current);
            item->setFont(font);
        }
        if (current) m_list->setCurrentRow(row);
    }
    // The highlight marks the song in view or nothing.
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [&folder](const HistoryEntry& entry) { return !folder.empty() && entry.folder == folder; }))
        m_list->setCurrentRow(-1);
    // The list's signals were blocked: the buttons follow the new row here.
    Stabilize();
}

void HistoryPanel::SetNote(const QString& note) {
    m_note->setText(note);
    m_note->setToolTip(note);
}

}  // namespace vorella
