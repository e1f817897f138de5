// The report's tab stops: block columns, chord lines and the banner's
// "Beats:" each start at one position on every line.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>

#include <functional>
#include <ostream>
#include <string>

#include "app/ReportView.h"
#include "plan/Emotions.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

using Width = std::function<qreal(const QString&)>;

// Measures one unit per character, so that stops and widths can be worked out by hand. The tests
// in a real font pass a lambda over its metrics instead.
qreal CharacterCount(const QString& text) { return static_cast<qreal>(text.size()); }

/// Where each tab-separated field of line starts when tabs jump to the next
/// stop behind the text drawn so far.
QList<qreal> FieldStarts(const QString& line, const QList<qreal>& stops, const Width& width) {
    QList<qreal> starts;
    qreal position = 0;
    const QStringList fields = line.split('\t');
    for (qsizetype field = 0; field < fields.size(); ++field) {
        starts.append(position);
        position += width(fields[field]);
        if (field + 1 == fields.size()) break;
        qreal next = -1;
        // Takes the first stop strictly behind the text. With stops at 4 and 10, "ab" jumps to 4,
        // while "abcd" ends on 4 and jumps on to 10.
        for (qreal stop : stops)
            if (stop > position) {
                next = stop;
                break;
            }
        // Behind the last stop only the view's plain tab distance is left,
        // which aligns nothing: every tab of a report line needs a stop.
        EXPECT_GE(next, 0) << "no tab stop behind " << line.toStdString();
        position = next;
    }
    return starts;
}

// Builds one block line of eight fields parted by seven tabs. The measures follow from the block,
// so block 40 gives "81 & 82". The number of blanks before a tab differs from field to field, and
// the columns must line up all the same.
QString BlockLine(int block, int kind, int word) {
    const QString n = QString::number(kind);
    const QString text = QString::fromStdString(EmotionText(word));
    return QString("Measure: %1 & %2\t").arg(2 * block + 1).arg(2 * block + 2) + "Drum " + n + " : " + text + "    \t" +
           "Chords " + n + " : " + text + "    \t" + "Melody " + n + " : " + text + "   \t" + "Harmony " + n + " : " +
           text + "    \t" + "Counter Melody " + n + " : " + text + "   \t" + "Guitar Riff " + n + " : " + text + "\t" +
           "Bass " + n + " : " + text + "    \n";
}

QString SampleReport() {
    QString report;
    // Short and long words, one and two digit measures.
    report += BlockLine(0, 0, 31);   // lust, 18 blanks
    report += BlockLine(1, 0, 13);   // helplessness, none
    report += BlockLine(40, 3, 90);  // Indifferent
    report += "\n\n############################## \n         Chord Layout for entire song \n\n Chord: \t\tBeats:\n";
    report += "\n        * INTRO * \n->12(CMaj)   \t2   \t\n->14(Dmin)   \t1 2/4   \t\n";
    report += "->127(G\?\?\?)   \t 2/4   \t\n";
    return report;
}

// Lays out each line of the report with the stops computed for it and compares where the fields
// start. The first block line and the first chord line set the positions that the later ones must
// meet.
void ExpectAligned(const QString& report, const Width& width) {
    const QList<qreal> stops = ReportTabStops(report, width);
    // FieldStarts takes the first stop it finds behind the text, which is the nearest one only if
    // the stops rise.
    for (qsizetype i = 1; i < stops.size(); ++i) EXPECT_LT(stops[i - 1], stops[i]);
    QList<qreal> blockStarts;
    qreal chordBeats = -1;
    qreal bannerBeats = -1;
    for (const QString& line : report.split('\n')) {
        const QList<qreal> starts = FieldStarts(line, stops, width);
        if (line.startsWith("Measure: ")) {
            if (blockStarts.isEmpty()) blockStarts = starts;
            EXPECT_EQ(starts, blockStarts) << line.toStdString();
        } else if (line.startsWith("->")) {
            if (chordBeats < 0) chordBeats = starts[1];
            EXPECT_EQ(starts[1], chordBeats) << line.toStdString();
        } else if (line.startsWith(" Chord:")) {
            // The banner has two tabs before "Beats:", a chord line only one before its beats, so
            // the last field is taken here and field 1 there.
            bannerBeats = starts.back();
        }
    }
    // These checks also fail if the report had no block line or no chord line, since the starting
    // values are an empty list and -1.
    EXPECT_EQ(blockStarts.size(), 8);
    EXPECT_GT(chordBeats, 0);
    EXPECT_EQ(bannerBeats, chordBeats);
}

TEST(ReportTabStops, LineUpTheColumnsByCharacters) { ExpectAligned(SampleReport(), CharacterCount); }

TEST(ReportTabStops, LineUpTheColumnsInTheViewFont) {
    QPlainTextEdit view;
    const QFontMetricsF metrics(view.font());
    ExpectAligned(SampleReport(), [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

TEST(ReportTabStops, AReportWithoutBlocksStillAlignsTheChords) {
    const QString report =
        "\n\n############################## \n         Chord Layout for entire song \n\n Chord: \t\tBeats:\n"
        "->12(CMaj)   \t2   \t\n";
    const QList<qreal> stops = ReportTabStops(report, CharacterCount);
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(FieldStarts(" Chord: \t\tBeats:", stops, CharacterCount).back(),
              FieldStarts("->12(CMaj)   \t2   \t", stops, CharacterCount)[1]);
}

TEST(ShowReport, KeepsTheTextAndSetsTheStops) {
    QPlainTextEdit view;
    const QString report = SampleReport();
    ShowReport(&view, report);
    EXPECT_EQ(view.toPlainText(), report);
    // The stops sit in the document's default text option, so the text itself stays as given.
    EXPECT_FALSE(view.document()->defaultTextOption().tabs().isEmpty());
}

TEST(ReportWidth, IsTheWidestLineWithItsTabsAtTheStops) {
    const QString report = QStringLiteral("ab\tc\nabcdef\tg\tlong tail\n\t");
    // Stops at 4 and 10, then every 8 characters.
    EXPECT_EQ(ReportWidth(report, {4, 10}, 8, CharacterCount), 25);  // "abcdef" 6 -> 10, "g" 11 -> 16, + 9
    // The 11 characters reach past the last stop at 10, so the tab goes to 16, the next multiple
    // of 8 counted from the start of the line and not from the last stop. The "x" makes it 17.
    EXPECT_EQ(ReportWidth(QStringLiteral("abcdefghijk\tx"), {4, 10}, 8, CharacterCount), 17);
    EXPECT_EQ(ReportWidth(QString(), {4}, 8, CharacterCount), 0);
}

/// A report whose layout in characters must match the general one.
struct ColumnsCase {
    const char* name;
    QString report;
};

class ReportColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

// ReportColumnsOf yields stops and width in one call. The expected values come from ReportTabStops
// and ReportWidth, measured at one unit per character with plain tabs every 8.
TEST_P(ReportColumnsTest, AreTheStopsAndWidthCountedInCharacters) {
    const QString& report = GetParam().report;
    const ReportColumns columns = ReportColumnsOf(report);
    const QList<qreal> stops = ReportTabStops(report, CharacterCount);
    EXPECT_EQ(columns.stops, stops);
    EXPECT_EQ(columns.width, ReportWidth(report, stops, 8, CharacterCount));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportColumnsTest,
    ::testing::Values(
        ColumnsCase{"BlocksAndChords", SampleReport()},
        ColumnsCase{"ChordsAlone",
                    "\n\n############################## \n         Chord Layout for entire song \n\n Chord: "
                    "\t\tBeats:\n->12(CMaj)   \t2   \t\n"},
        ColumnsCase{"ANeverEndingBlockLine", "Measure: 1 & 2\tDrum 0 : calm\t\tChords 0 : calm"},
        ColumnsCase{"AChordLineWithoutTabs", "->12(CMaj)\nMeasure: 1 & 2\tx\n"},
        ColumnsCase{"AChordLineWithOneTab", "->127(G\?\?\?)   \t 2/4"},
        ColumnsCase{"TabsPastTheLastStop", "Measure: 1 & 2\tx\nabcdefghijklmnopqrstuvwxyz\t\t\tz\n"},
        ColumnsCase{"ErrorText", "ERROR!  Please select an Emotion."}, ColumnsCase{"Empty", QString()}),
    testing::CaseName{});

TEST(ReportEdit, FitsTheWidestLineByItsCharacters) {
    ReportEdit edit;
    edit.show();
    const qreal fullSize = edit.font().pointSizeF();
    EXPECT_EQ(edit.font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    const QString report = SampleReport();
    // Characters times the width of one character gives the drawn width only because the font is a
    // fixed one.
    const qreal fullWidth = ReportColumnsOf(report).width * edit.CharacterWidth(fullSize);
    // Room for four fifths of the report at full size: the font must shrink.
    edit.resize(static_cast<int>(fullWidth * 0.8), 300);
    edit.ShowReport(report);
    EXPECT_LT(edit.font().pointSizeF(), fullSize);
    EXPECT_GE(edit.font().pointSizeF(), ReportEdit::kSmallestPointSize);
    // The font's own measure of every field at the fitted size fits the view.
    const QFontMetricsF metrics(edit.font());
    const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    const qreal drawn =
        ReportWidth(report, ReportTabStops(report, width), metrics.horizontalAdvance("        "), width);
    // The document margin lies on both sides of the text, so it comes off the viewport width
    // twice.
    EXPECT_LE(drawn, edit.viewport()->width() - 2 * edit.document()->documentMargin());
    // A maximum of 0 means there is nothing to scroll to sideways.
    EXPECT_EQ(edit.horizontalScrollBar()->maximum(), 0);
    EXPECT_DOUBLE_EQ(edit.CharacterWidth(edit.font().pointSizeF()), metrics.horizontalAdvance(QLatin1Char('x')));
}

}  // namespace
}  // namespace vorella
