#include "app/ShortcutsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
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
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    const QStringList lines = QString::fromLatin1(KeyboardHelpText()).split(QLatin1Char('\n'));
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QStringList cells = lines[row].split(QLatin1Char('\t'));
        const int at = static_cast<int>(row);
        grid->addWidget(Cell(cells.value(0), this, true), at, 0, Qt::AlignTop);
        grid->addWidget(Cell(cells.value(1), this, false), at, 1, Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addWidget(buttons);
}

}  // namespace vorella
