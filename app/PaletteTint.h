#pragma once

#include <QColor>

class QWidget;

namespace vorella {

/// Gives widget's text the tint colour where its background (the palette's
/// Window, as the widget's parent has it) lets it read at 4.5:1, and the
/// nearest colour that reads otherwise; kept so whenever the palette
/// changes (a dark theme, a light one).
void TintText(QWidget& widget, const QColor& tint);

/// The Keep Panel's colours: in a light palette its own light blue with the
/// palette's dark text; in a dark one a colour of the palette (its Window
/// with a little of its Highlight) with the palette's light text; the text
/// always at 4.5:1 or more, its check boxes' frames in the text's colour.
/// Kept so whenever the palette changes. Call it once the panel holds its
/// check boxes.
void KeepPanelColours(QWidget& panel, const QColor& lightBlue);

}  // namespace vorella
