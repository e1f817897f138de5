#include "app/SidePanels.h"

#include <QAction>
#include <QSignalBlocker>
#include <QSplitter>

#include <algorithm>
#include <memory>

namespace vorella {

namespace {

/// The middle of the splitter, which takes and gives the panels' room.
constexpr int kMiddle = 1;

void ShowPanelState(const QSplitter& splitter, int index, QAction& action) {
    const QSignalBlocker blocker(&action);
    action.setChecked(splitter.sizes().value(index) > 0);
}

}  // namespace

void TiePanelToAction(QSplitter& splitter, int index, QAction& action) {
    ShowPanelState(splitter, index, action);
    if (action.property("vorellaTiedPanel").toBool()) return;
    action.setProperty("vorellaTiedPanel", true);
    auto lastWidth = std::make_shared<int>(splitter.widget(index)->sizeHint().width());
    QObject::connect(&action, &QAction::toggled, &splitter, [&splitter, index, lastWidth](bool on) {
        QList<int> sizes = splitter.sizes();
        if (sizes.size() <= std::max(index, kMiddle)) return;
        if (!on) {
            if (sizes[index] > 0) *lastWidth = sizes[index];
            sizes[kMiddle] += sizes[index];
            sizes[index] = 0;
        } else if (sizes[index] == 0) {
            const int width = std::max(*lastWidth, splitter.widget(index)->minimumWidth());
            sizes[index] = width;
            sizes[kMiddle] = std::max(0, sizes[kMiddle] - width);
        }
        splitter.setSizes(sizes);
    });
    QObject::connect(&splitter, &QSplitter::splitterMoved, &action,
                     [&splitter, index, &action] { ShowPanelState(splitter, index, action); });
}

}  // namespace vorella
