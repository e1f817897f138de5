#include "app/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace vorella {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QStringList ElidedLabel::ShownLines(int width) const {
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString& line : lines) line = fontMetrics().elidedText(line, Qt::ElideRight, width);
    return lines;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QStringList lines = ShownLines(area.width());
    const int lineHeight = fontMetrics().lineSpacing();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRect lineRect(area.left(), area.top() + static_cast<int>(i) * lineHeight, area.width(), lineHeight);
        style()->drawItemText(&painter, lineRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), lines[i],
                              foregroundRole());
    }
}

}  // namespace vorella
