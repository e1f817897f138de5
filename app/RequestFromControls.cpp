/*
 * Copies the state of the window's controls into a fresh SongRequest in one pass. Selectors and
 * the composer name fall back to a default when they give nothing usable, so the read reports no
 * error of its own.
 */
#include "app/RequestFromControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include "plan/Emotions.h"

namespace vorella {

namespace {

// currentIndex() is -1 while no item is chosen, and that or an index at or above count gives
// fallback, so the result can index a table of count entries as long as fallback itself does.
int ChosenOr(const QComboBox* box, int fallback, int count) {
    const int index = box->currentIndex();
    return index >= 0 && index < count ? index : fallback;
}

}  // namespace

SongRequest ReadRequest(const WindowControls& controls, const std::array<int, kSectionKindCount>& melodicActivity) {
    SongRequest request;
    request.emotions.clear();
    // Both limits are needed: a list shorter than kEmotionCount has no item to ask for beyond its
    // end. Indices go in ascending, whatever order they were selected in.
    for (int index = 0; index < kEmotionCount && index < controls.emotions->count(); ++index)
        if (controls.emotions->item(index)->isSelected()) request.emotions.push_back(index);
    request.averageEmotions = controls.averageEmotions->isChecked();
    request.key = ChosenOr(controls.key, kDefaultKey, static_cast<int>(kKeyNames.size()));
    request.minor = controls.minor->isChecked();
    request.harmonic = controls.harmonicMinor->isChecked();
    request.tempo = controls.tempo->value();
    request.vocalRange = ChosenOr(controls.vocalRange, kDefaultVocalRange, static_cast<int>(kVocalRangeNames.size()));
    for (std::size_t row = 0; row < request.rows.size(); ++row) {
        const ArrangementRowControls& rowControls = controls.rows[row];
        request.rows[row].countText = rowControls.count->text().toStdString();
        // The count is one more than the index of None, which makes None the highest index
        // accepted and keeps the cast within the kinds up to it.
        request.rows[row].kind = static_cast<SectionKind>(
            ChosenOr(rowControls.kind, KindIndex(SectionKind::None), KindIndex(SectionKind::None) + 1));
    }
    for (std::size_t kind = 0; kind < request.keepChords.size(); ++kind) {
        request.keepChords[kind] = controls.keepChords[kind]->isChecked();
        request.keepMelody[kind] = controls.keepMelody[kind]->isChecked();
    }
    request.melodicActivity = melodicActivity;
    // A name that ComposerFromName does not know reads as Classic.
    request.composer = ComposerFromName(controls.composer->currentText().toStdString()).value_or(Composer::Classic);
    return request;
}

}  // namespace vorella
