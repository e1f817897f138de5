#pragma once

class QAction;
class QSplitter;

namespace vorella {

/// Ties a checkable action to the side panel at index of splitter: unticked
/// collapses the panel (width 0, its room going to the middle), ticked
/// gives it back its last width (at least its minimum); dragging the
/// panel shut or open ticks the action to match. The action starts as the
/// panel is now, so call it again after the splitter's state is restored.
void TiePanelToAction(QSplitter& splitter, int index, QAction& action);

}  // namespace vorella
