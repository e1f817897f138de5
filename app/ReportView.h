#pragma once

#include <QList>
#include <QString>

#include <functional>

class QPlainTextEdit;

namespace vorella {

/// Tab stop positions that line up the report's columns: one stop behind
/// the widest text of each column of the block lines ("Measure: ..."), the
/// first column also wide enough for the chord lines ("->12(CMaj)   "), and
/// a stop in front of it for the chord banner's " Chord: \t\tBeats:", so
/// that "Beats:" stands above the beats.
/// @param width the drawn width of a text, in the view's units (pixels)
/// @return ascending positions in the same units
QList<qreal> ReportTabStops(const QString& report, const std::function<qreal(const QString&)>& width);

/// Puts report into the view with its columns aligned.
void ShowReport(QPlainTextEdit* view, const QString& report);

}  // namespace vorella
