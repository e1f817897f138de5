#include "app/WindowSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSplitter>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/AdjustConsole.h"
#include "app/WindowControls.h"
#include "plan/Emotions.h"

namespace vorella {

namespace {

const QSize kPreferredSize(1280, 960);
/// Room for a window manager's frame and title bar around the window.
const QSize kFrameAllowance(16, 48);
/// A count as typed is short; anything longer was not typed into the field.
constexpr qsizetype kLongestCountText = 12;

QString RowKey(int row, const char* what) {
    return QStringLiteral("arrangement/row%1/%2").arg(row + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(what));
}

std::optional<int> Whole(const QSettings& settings, const QString& key, int lowest, int highest) {
    if (!settings.contains(key)) return std::nullopt;
    bool number = false;
    const int value = settings.value(key).toString().trimmed().toInt(&number);
    if (!number || value < lowest || value > highest) return std::nullopt;
    return value;
}

std::optional<bool> Flag(const QSettings& settings, const QString& key) {
    const QString text = settings.value(key).toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

/// Whole numbers joined by commas, each lowest .. highest; std::nullopt when
/// any is not, or there are not count of them (count 0: any number, at least one).
std::optional<std::vector<int>> Wholes(const QSettings& settings, const QString& key, int lowest, int highest,
                                       std::size_t count) {
    const QString text = settings.value(key).toString();
    if (text.isEmpty()) return std::nullopt;
    std::vector<int> values;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool number = false;
        const int value = part.trimmed().toInt(&number);
        if (!number || value < lowest || value > highest) return std::nullopt;
        values.push_back(value);
    }
    if (count != 0 && values.size() != count) return std::nullopt;
    return values;
}

QString Joined(const std::vector<int>& values) {
    QStringList parts;
    for (const int value : values) parts << QString::number(value);
    return parts.join(QLatin1Char(','));
}

QSlider* ActivitySlider(const AdjustConsole& console, int kind) {
    return console.findChild<QSlider*>(QStringLiteral("TrackBar%1").arg(kind + 1));
}

void SelectMoods(QListWidget& list, const std::vector<int>& moods) {
    list.clearSelection();
    for (const int mood : moods) list.item(mood)->setSelected(true);
    list.setCurrentItem(list.item(moods.front()), QItemSelectionModel::NoUpdate);
    list.scrollToItem(list.item(moods.front()), QAbstractItemView::PositionAtCenter);
}

bool PrintableCount(const QString& text) {
    if (text.size() > kLongestCountText) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

void LoadArrangement(const QSettings& settings, WindowControls& controls) {
    const int kinds = controls.rows.front().kind->count();
    for (int row = 0; row < kArrangementRows; ++row) {
        ArrangementRowControls& rowControls = controls.rows[static_cast<std::size_t>(row)];
        const QString count = settings.value(RowKey(row, "count")).toString();
        const std::optional<int> kind = Whole(settings, RowKey(row, "kind"), 0, kinds - 1);
        // A row is kept whole: its count and kind together, or neither.
        if (!kind || !settings.contains(RowKey(row, "count")) || !PrintableCount(count)) continue;
        rowControls.count->setText(count);
        rowControls.kind->setCurrentIndex(*kind);
    }
}

}  // namespace

QSize DefaultWindowSize(const QRect& available) {
    if (!available.isValid()) return kPreferredSize;
    return available.size() - kFrameAllowance;
}

void SaveWindowControls(QSettings& settings, const WindowControls& controls, const AdjustConsole& console,
                        const QMainWindow& window) {
    settings.setValue(QStringLiteral("controls/key"), controls.key->currentIndex());
    settings.setValue(QStringLiteral("controls/minor"), controls.minor->isChecked());
    settings.setValue(QStringLiteral("controls/harmonic"), controls.harmonicMinor->isChecked());
    settings.setValue(QStringLiteral("controls/tempo"), controls.tempo->value());
    settings.setValue(QStringLiteral("controls/vocalRange"), controls.vocalRange->currentIndex());
    std::vector<int> moods;
    for (int row = 0; row < controls.emotions->count(); ++row)
        if (controls.emotions->item(row)->isSelected()) moods.push_back(row);
    settings.setValue(QStringLiteral("controls/moods"), Joined(moods));
    for (int row = 0; row < kArrangementRows; ++row) {
        const ArrangementRowControls& rowControls = controls.rows[static_cast<std::size_t>(row)];
        settings.setValue(RowKey(row, "count"), rowControls.count->text());
        settings.setValue(RowKey(row, "kind"), rowControls.kind->currentIndex());
    }
    std::vector<int> activity;
    for (int kind = 0; kind < kSectionKindCount; ++kind)
        if (const QSlider* slider = ActivitySlider(console, kind)) activity.push_back(slider->value());
    settings.setValue(QStringLiteral("controls/activity"), Joined(activity));
    settings.setValue(QStringLiteral("controls/band"), controls.band->isChecked());
    settings.setValue(QStringLiteral("controls/genre"), controls.genre->currentText());
    settings.setValue(QStringLiteral("controls/composer"), controls.composer->currentIndex());
    settings.setValue(QStringLiteral("controls/average"), controls.averageEmotions->isChecked());
    settings.setValue(QStringLiteral("window/geometry"), window.saveGeometry());
    settings.setValue(QStringLiteral("window/panels"), controls.mainSplitter->saveState());
    settings.setValue(QStringLiteral("window/songPanels"), controls.topSplitter->saveState());
    settings.sync();
}

void LoadWindowControls(const QSettings& settings, WindowControls& controls, AdjustConsole& console,
                        QMainWindow& window) {
    if (const auto key = Whole(settings, QStringLiteral("controls/key"), 0, controls.key->count() - 1))
        controls.key->setCurrentIndex(*key);
    if (const auto minor = Flag(settings, QStringLiteral("controls/minor"))) controls.minor->setChecked(*minor);
    if (const auto harmonic = Flag(settings, QStringLiteral("controls/harmonic")))
        (*harmonic ? controls.harmonicMinor : controls.naturalMinor)->setChecked(true);
    if (const auto tempo = Whole(settings, QStringLiteral("controls/tempo"), kMinTempo, kMaxTempo))
        controls.tempo->setValue(*tempo);
    // -1: no range chosen, which reads as Tenor.
    if (const auto range = Whole(settings, QStringLiteral("controls/vocalRange"), -1, controls.vocalRange->count() - 1))
        controls.vocalRange->setCurrentIndex(*range);
    if (const auto moods = Wholes(settings, QStringLiteral("controls/moods"), 0, controls.emotions->count() - 1, 0))
        SelectMoods(*controls.emotions, *moods);
    LoadArrangement(settings, controls);
    if (const auto activity = Wholes(settings, QStringLiteral("controls/activity"), kMinActivity, kMaxActivity,
                                     static_cast<std::size_t>(kSectionKindCount)))
        for (int kind = 0; kind < kSectionKindCount; ++kind)
            if (QSlider* slider = ActivitySlider(console, kind))
                slider->setValue((*activity)[static_cast<std::size_t>(kind)]);
    if (const int genre = controls.genre->findText(settings.value(QStringLiteral("controls/genre")).toString());
        genre >= 0)
        controls.genre->setCurrentIndex(genre);
    if (const auto band = Flag(settings, QStringLiteral("controls/band"))) controls.band->setChecked(*band);
    if (const auto composer = Whole(settings, QStringLiteral("controls/composer"), 0, controls.composer->count() - 1))
        controls.composer->setCurrentIndex(*composer);
    if (const auto average = Flag(settings, QStringLiteral("controls/average")))
        controls.averageEmotions->setChecked(*average);
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty()) window.restoreGeometry(geometry);
    // A state that cannot be restored leaves the splitter as it is.
    controls.mainSplitter->restoreState(settings.value(QStringLiteral("window/panels")).toByteArray());
    controls.topSplitter->restoreState(settings.value(QStringLiteral("window/songPanels")).toByteArray());
}

}  // namespace vorella
