#include "app/ReportView.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace vorella {

QList<qreal> ReportTabStops(const QString& report, const std::function<qreal(const QString&)>& width) {
    const qreal gap = width(QStringLiteral("  "));
    QList<qreal> columnWidths;
    qreal chordWidth = 0;
    qreal beatsWidth = 0;
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Measure: "))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            // The last field ends the line and needs no stop behind it.
            for (qsizetype column = 0; column + 1 < fields.size(); ++column) {
                if (columnWidths.size() <= column) columnWidths.append(0);
                columnWidths[column] = std::max(columnWidths[column], width(fields[column]));
            }
        } else if (line.startsWith(QLatin1String("->"))) {
            chordWidth = std::max(chordWidth, width(line.section(QLatin1Char('\t'), 0, 0)));
            beatsWidth = std::max(beatsWidth, width(line.section(QLatin1Char('\t'), 1, 1)));
        }
    }
    if (columnWidths.isEmpty()) columnWidths.append(0);
    columnWidths[0] = std::max(columnWidths[0], chordWidth);

    QList<qreal> stops;
    const qreal bannerStop = width(QStringLiteral(" Chord: ")) + gap;
    qreal position = 0;
    for (qreal columnWidth : columnWidths) {
        position += columnWidth + gap;
        stops.append(position);
    }
    // The chord lines' beats end with a tab too; without block lines no stop
    // would stand behind them.
    if (stops.size() < 2) stops.append(stops.front() + beatsWidth + gap);
    if (bannerStop < stops.front()) stops.prepend(bannerStop);
    return stops;
}

void ShowReport(QPlainTextEdit* view, const QString& report) {
    const QFontMetricsF metrics(view->font());
    const QList<qreal> positions =
        ReportTabStops(report, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    QTextOption option = view->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (qreal position : positions) tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
    option.setTabs(tabs);
    option.setTabStopDistance(metrics.horizontalAdvance(QStringLiteral("        ")));
    view->document()->setDefaultTextOption(option);
    view->setPlainText(report);
}

}  // namespace vorella
