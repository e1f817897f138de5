/*
 * Lines up the tab-separated columns of a song report and shrinks the font when its lines are too
 * wide for the view. A plain text view gets tab stops measured in its own font. ReportEdit instead
 * measures the report in characters and multiplies by one character's width for each font size it
 * tries, so that a resize can fit again without reading the text anew.
 */
#include "app/ReportView.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vorella {

namespace {

QList<qreal> MetricsStops(const QString& report, const QFontMetricsF& metrics) {
    return ReportTabStops(report, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

qreal TabDistance(const QFontMetricsF& metrics) { return metrics.horizontalAdvance(QStringLiteral("        ")); }

// Starts from the document's present text option, so its other settings stay. The stops are pixels
// of the font the view has now; a font set later would not move them.
void SetTabsOf(QPlainTextEdit* view, const QString& report) {
    const QFontMetricsF metrics(view->font());
    QTextOption option = view->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (qreal position : MetricsStops(report, metrics)) tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
    option.setTabs(tabs);
    option.setTabStopDistance(TabDistance(metrics));
    view->document()->setDefaultTextOption(option);
}

}  // namespace

// Takes each column's widest field plus a gap of two blanks and adds these up into stops, in the
// unit width returns. With a width of 1 per character, "Measure: 12\tAm\t4/4" gives columns of 11
// and 2, so stops at 13 and 17, and the banner stop at 10 goes in front.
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
    // A report without block lines still needs one column, because the next line writes to index 0
    // and the code below reads stops.front().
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
    // Stops must rise from left to right, since ReportWidth takes the first one beyond the text;
    // the banner stop is therefore added only where it comes before the others.
    if (bannerStop < stops.front()) stops.prepend(bannerStop);
    return stops;
}

qreal ReportWidth(const QString& report, const QList<qreal>& stops, qreal tabDistance,
                  const std::function<qreal(const QString&)>& width) {
    qreal widest = 0;
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        qreal position = 0;
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (qsizetype field = 0; field < fields.size(); ++field) {
            position += width(fields[field]);
            if (field + 1 == fields.size()) break;
            // The comparison is strict: text that ends exactly on a stop moves on to the next one.
            // Past the last stop, tabs fall on multiples of tabDistance, so with a distance of 8
            // position 20 goes to 24 and 24 goes to 32.
            const auto stop = std::find_if(stops.begin(), stops.end(), [position](qreal s) { return s > position; });
            position = stop != stops.end() ? *stop : (std::floor(position / tabDistance) + 1) * tabDistance;
        }
        widest = std::max(widest, position);
    }
    return widest;
}

namespace {

/// The report's tab distance, in characters: the plain tab of eight blanks.
constexpr qreal kTabColumns = 8;

}  // namespace

// Counts characters, which gives a measure that holds for every size of a fixed-width font. The
// rules for columns, gap and banner stop are repeated here, so a change to them belongs in
// ReportTabStops and ReportWidth as well.
ReportColumns ReportColumnsOf(const QString& report) {
    // As ReportTabStops and ReportWidth, with a character's width 1.
    constexpr qreal kGap = 2;
    QList<qreal> columnWidths;
    qreal chordWidth = 0;
    qreal beatsWidth = 0;
    for (const QStringView line : QStringView(report).tokenize(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Measure: "))) {
            qsizetype column = 0;
            qsizetype start = 0;
            // Only text in front of a tab is counted, which leaves out the last field just as the
            // split version does.
            for (qsizetype tab = line.indexOf(QLatin1Char('\t')); tab >= 0;
                 start = tab + 1, tab = line.indexOf(QLatin1Char('\t'), start), ++column) {
                if (columnWidths.size() <= column) columnWidths.append(0);
                columnWidths[column] = std::max(columnWidths[column], static_cast<qreal>(tab - start));
            }
        } else if (line.startsWith(QLatin1String("->"))) {
            const qsizetype first = line.indexOf(QLatin1Char('\t'));
            // An arrow line without a tab counts whole as chord text; with one tab, the rest of
            // the line counts as beats.
            const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char('\t'), first + 1);
            const qsizetype firstEnd = first < 0 ? line.size() : first;
            chordWidth = std::max(chordWidth, static_cast<qreal>(firstEnd));
            if (first >= 0)
                beatsWidth = std::max(beatsWidth, static_cast<qreal>((second < 0 ? line.size() : second) - first - 1));
        }
    }
    if (columnWidths.isEmpty()) columnWidths.append(0);
    columnWidths[0] = std::max(columnWidths[0], chordWidth);

    ReportColumns columns;
    const qreal bannerStop = static_cast<qreal>(QStringLiteral(" Chord: ").size()) + kGap;
    qreal position = 0;
    for (qreal columnWidth : columnWidths) {
        position += columnWidth + kGap;
        columns.stops.append(position);
    }
    if (columns.stops.size() < 2) columns.stops.append(columns.stops.front() + beatsWidth + kGap);
    if (bannerStop < columns.stops.front()) columns.stops.prepend(bannerStop);

    for (const QStringView line : QStringView(report).tokenize(QLatin1Char('\n'))) {
        qreal at = 0;
        qsizetype start = 0;
        for (qsizetype tab = line.indexOf(QLatin1Char('\t')); tab >= 0;
             start = tab + 1, tab = line.indexOf(QLatin1Char('\t'), start)) {
            at += static_cast<qreal>(tab - start);
            const auto stop =
                std::find_if(columns.stops.begin(), columns.stops.end(), [at](qreal s) { return s > at; });
            at = stop != columns.stops.end() ? *stop : (std::floor(at / kTabColumns) + 1) * kTabColumns;
        }
        // start now stands behind the last tab, or at 0 when there is none, so this adds the final
        // field. With stops 10, 13 and 17, "Measure: 12\tAm\t4/4" runs 11 to 13, 15 to 17, and
        // ends at 20.
        at += static_cast<qreal>(line.size() - start);
        columns.width = std::max(columns.width, at);
    }
    return columns;
}

ReportEdit::ReportEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_fixedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {
    // Qt reports a point size of -1 for a font sized in pixels; 10 points are used then.
    m_fullPointSize = m_fixedFont.pointSizeF() > 0 ? m_fixedFont.pointSizeF() : 10;
    m_fixedFont.setPointSizeF(m_fullPointSize);
}

void ReportEdit::UseFixedFont() {
    // Loading the fixed-width font costs the first frame, where the report
    // tab is not shown: it comes with the first report or the tab.
    if (m_fixedFontSet) return;
    // Setting the font only once also keeps a later show event from putting the full size back
    // over the one FitFont chose.
    m_fixedFontSet = true;
    setFont(m_fixedFont);
}

void ReportEdit::showEvent(QShowEvent* event) {
    UseFixedFont();
    QPlainTextEdit::showEvent(event);
}

// Remembers the width for each point size, as FitFont asks for the same few sizes at every resize.
qreal ReportEdit::CharacterWidth(qreal pointSize) const {
    const auto known = m_characterWidths.find(pointSize);
    if (known != m_characterWidths.end()) return known->second;
    QFont sized = m_fixedFont;
    sized.setPointSizeF(pointSize);
    // Every character of a fixed-width font advances as far as any other.
    const qreal width = QFontMetricsF(sized).horizontalAdvance(QLatin1Char('x'));
    m_characterWidths.emplace(pointSize, width);
    return width;
}

qreal ReportEdit::WidthAt(qreal pointSize) const { return m_columns.width * CharacterWidth(pointSize); }

void ReportEdit::ShowReport(const QString& report) {
    UseFixedFont();
    m_report = report;
    m_columns = ReportColumnsOf(m_report);
    // The columns may differ while the font size stays the same, so FitFont must not take its
    // early return here. It also reads m_columns, which is why measuring comes first.
    m_tabsSet = false;
    FitFont();
    setPlainText(report);
}

void ReportEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    if (m_report.isEmpty()) return;
    const qreal before = font().pointSizeF();
    FitFont();
    // Setting the text again resets the cursor and the undo history, so it is done only when the
    // font size really changed.
    if (font().pointSizeF() != before) setPlainText(m_report);
}

// Picks a font size from the report's width in characters. For example, at a full size of 10
// points, a width of 400 and room for 300 give 7.5 points to start from, which then drops by half
// a point while the text is still too wide.
void ReportEdit::FitFont() {
    // Room for the text: the viewport less the document's margins and the cursor.
    const qreal room = viewport()->width() - 2 * document()->documentMargin() - 4;
    const qreal fullWidth = WidthAt(m_fullPointSize);
    qreal size = m_fullPointSize;
    // Shrinking helps only when the smallest size fits; else the full size
    // stays and the view scrolls.
    if (fullWidth > room && fullWidth > 0 && WidthAt(kSmallestPointSize) <= room) {
        // A fixed-width font's lines grow with its size: start from the
        // proportional size, in half points, and step down while it is too wide.
        size = std::max(std::floor(m_fullPointSize * room / fullWidth * 2) / 2, kSmallestPointSize);
        while (size > kSmallestPointSize && WidthAt(size) > room) size -= 0.5;
    }
    QFont fitted = font();
    // The half-point steps can end below the smallest size, so the limit is applied once more.
    fitted.setPointSizeF(std::max(size, kSmallestPointSize));
    // With the same font and tabs already set for this report, nothing is touched and the document
    // is not laid out again.
    if (fitted == font() && m_tabsSet) return;
    setFont(fitted);
    SetTabs();
    m_tabsSet = true;
}

void ReportEdit::SetTabs() {
    const qreal character = CharacterWidth(font().pointSizeF());
    QTextOption option = document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    // Turns character columns into pixels at the fitted size: column 13 with characters 7 pixels
    // wide stands at 91.
    for (qreal column : m_columns.stops) tabs.append(QTextOption::Tab(column * character, QTextOption::LeftTab));
    option.setTabs(tabs);
    option.setTabStopDistance(kTabColumns * character);
    document()->setDefaultTextOption(option);
}

// A ReportEdit fits its font itself; any other view keeps its font and only gets tab stops, set
// before the text.
void ShowReport(QPlainTextEdit* view, const QString& report) {
    if (auto* edit = qobject_cast<ReportEdit*>(view)) return edit->ShowReport(report);
    SetTabsOf(view, report);
    view->setPlainText(report);
}

}  // namespace vorella
