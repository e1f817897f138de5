#include "app/ShortcutsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/WindowMenus.h"

namespace vorella {

namespace {

QLabel* Cell(const QString& text, QWidget* parent, bool keys) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(!keys);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (keys) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace

ShortcutsDialog::ShortcutsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KeyboardShortcuts"));
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(this);
    // The descriptions wrap at whatever width the dialog has; the list
    // scrolls where the dialog is too low for it.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ShortcutsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAccessibleName(QStringLiteral("Keyboard shortcuts"));
    scroll->setAccessibleDescription(QStringLiteral("Every shortcut of the window and what it does"));
    auto* list = new QWidget(scroll);
    auto* grid = new QGridLayout(list);
    grid->setHorizontalSpacing(16);
    const QStringList lines = QString::fromLatin1(KeyboardHelpText()).split(QLatin1Char('\n'));
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QStringList cells = lines[row].split(QLatin1Char('\t'));
        const int at = static_cast<int>(row);
        grid->addWidget(Cell(cells.value(0), list, true), at, 0, Qt::AlignTop);
        grid->addWidget(Cell(cells.value(1), list, false), at, 1, Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addWidget(buttons);
    resize(720, 640);
}

}  // namespace vorella
