#pragma once

#include <QColor>

class QPalette;

namespace vorella {

/// The colours the song view draws with, taken from the widget's palette so
/// that the view reads as well in a dark theme as in a light one. The section
/// bands and the note colours stay the view's own.
struct SongViewColours {
    QColor background;   ///< behind the rows: the palette's Base
    QColor gutter;       ///< the row labels' column and the bar number row
    QColor text;         ///< row labels and bar numbers: the palette's Text
    QColor sectionText;  ///< section names, on the fixed pastel bands
    QColor barLine;      ///< a bar's line, faint
    QColor blockLine;    ///< a block's line and the lines under every C
    QColor sectionLine;  ///< a section's start
    QColor voiceShade;   ///< the chosen vocal range behind the melody
    QColor chordName;    ///< chord names: the chord colour, lightened on a dark base
    QColor drumHit;      ///< a drum hit at full velocity

    /// The colours for palette (the active colour group).
    static SongViewColours Of(const QPalette& palette);
};

/// colour a fraction amount (0 .. 1) of the way from one to another.
QColor Mixed(const QColor& from, const QColor& to, double amount);

/// The contrast ratio of two colours as WCAG 2 reckons it, 1 .. 21.
double ContrastRatio(const QColor& first, const QColor& second);

/// wanted, or the nearest colour towards black or white (whichever the
/// background lets reach further) that has at least ratio (1 .. 21) of
/// contrast against background.
QColor Readable(const QColor& wanted, const QColor& background, double ratio);

}  // namespace vorella
