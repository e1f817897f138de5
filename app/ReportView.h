#pragma once

#include <QFont>
#include <QList>
#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <map>

namespace vorella {

/// Tab stop positions that line up the report's columns: one stop behind
/// the widest text of each column of the block lines ("Measure: ..."), the
/// first column also wide enough for the chord lines ("->12(CMaj)   "), and
/// a stop in front of it for the chord banner's " Chord: \t\tBeats:", so
/// that "Beats:" stands above the beats.
/// @param width the drawn width of a text, in the view's units (pixels)
/// @return ascending positions in the same units
QList<qreal> ReportTabStops(const QString& report, const std::function<qreal(const QString&)>& width);

/// The width of the report's widest line when its tabs jump to stops (and
/// behind the last stop to the next multiple of tabDistance).
/// @param width the drawn width of a text, in the view's units (pixels)
qreal ReportWidth(const QString& report, const QList<qreal>& stops, qreal tabDistance,
                  const std::function<qreal(const QString&)>& width);

/// The report's layout in characters, as a fixed-width font draws it.
struct ReportColumns {
    QList<qreal> stops;  ///< ReportTabStops of the report, counting characters
    qreal width = 0;     ///< ReportWidth of the report at those stops, tabs of 8 characters
};

/// ReportTabStops and ReportWidth of report counted in characters, in two
/// passes over the text that copy none of it.
ReportColumns ReportColumnsOf(const QString& report);

/// The report view (TextBox): read-only, no wrapping, both scroll bars. Its
/// fixed-width font shrinks (down to kSmallestPointSize) until the widest
/// report line fits the view's width, and grows back up to the system's
/// fixed font when there is room, so a block line of 236 characters is not
/// cut at the right edge of a wide window. When not even the smallest size
/// fits, the font stays full size and the view scrolls. The report is laid
/// out once in characters; a font size's widths are that layout times the
/// size's character width, measured once per size.
class ReportEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr qreal kSmallestPointSize = 6.5;

    explicit ReportEdit(QWidget* parent = nullptr);

    /// Puts report into the view with its columns aligned, at the font size
    /// that fits it.
    void ShowReport(const QString& report);

    /// The width of one character of the view's font at a point size, in
    /// pixels; measured at the first call for each size.
    qreal CharacterWidth(qreal pointSize) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Chooses the font size for the shown report and the width there is.
    void FitFont();
    /// The widest line of the shown report at a font size, in pixels.
    qreal WidthAt(qreal pointSize) const;
    /// Sets the tab stops of the shown report in the view's font.
    void SetTabs();
    /// Gives the view its fixed-width font, the first time.
    void UseFixedFont();

    QString m_report;
    ReportColumns m_columns;      ///< the shown report's layout in characters
    QFont m_fixedFont;            ///< the system's fixed-width font at full size
    bool m_fixedFontSet = false;  ///< the view has it
    qreal m_fullPointSize = 0;
    bool m_tabsSet = false;                            ///< the tab stops are those of the shown report and font
    mutable std::map<qreal, qreal> m_characterWidths;  ///< CharacterWidth by point size
};

/// Puts report into the view with its columns aligned; a ReportEdit also
/// fits its font to the report.
void ShowReport(QPlainTextEdit* view, const QString& report);

}  // namespace vorella
