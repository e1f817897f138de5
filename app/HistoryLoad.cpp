#include "app/HistoryLoad.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include <set>

#include "app/AdjustConsole.h"
#include "history/RequestText.h"
#include "plan/Emotions.h"
#include "song/CreateSong.h"

namespace vorella {

namespace {

void ShowEmotions(QListWidget& list, const std::vector<int>& emotions) {
    const QSignalBlocker blocker(&list);
    list.clearSelection();
    for (const int index : emotions)
        if (QListWidgetItem* item = list.item(index)) item->setSelected(true);
    if (emotions.empty()) return;
    QListWidgetItem* first = list.item(emotions.front());
    if (!first) return;
    list.setCurrentItem(first, QItemSelectionModel::NoUpdate);
    list.scrollToItem(first, QAbstractItemView::PositionAtCenter);
}

void Check(QAbstractButton& button, bool checked) {
    const QSignalBlocker blocker(&button);
    button.setChecked(checked);
}

void Choose(QComboBox& box, int index) {
    const QSignalBlocker blocker(&box);
    box.setCurrentIndex(index);
}

void ShowTempo(const WindowControls& controls, int tempo) {
    const QSignalBlocker bar(controls.tempo);
    const QSignalBlocker number(controls.tempoNumber);
    controls.tempo->setValue(tempo);
    controls.tempoNumber->setValue(controls.tempo->value());
    controls.tempoText->setText(QStringLiteral("%1 b.p.m.").arg(controls.tempo->value()));
}

}  // namespace

void ShowRequest(const WindowControls& controls, AdjustConsole& console, const SongRequest& request) {
    ShowEmotions(*controls.emotions, request.emotions);
    Check(*controls.averageEmotions, request.averageEmotions);
    Choose(*controls.key, request.key);
    Check(*controls.minor, request.minor);
    controls.naturalMinor->setVisible(request.minor);
    controls.harmonicMinor->setVisible(request.minor);
    // The radio buttons are exclusive: checking one unchecks the other.
    Check(request.harmonic ? *controls.harmonicMinor : *controls.naturalMinor, true);
    ShowTempo(controls, request.tempo);
    Choose(*controls.vocalRange, request.vocalRange);
    for (std::size_t row = 0; row < request.rows.size(); ++row) {
        const QSignalBlocker blocker(controls.rows[row].count);
        controls.rows[row].count->setText(QString::fromStdString(request.rows[row].countText));
        Choose(*controls.rows[row].kind, KindIndex(request.rows[row].kind));
    }
    for (std::size_t kind = 0; kind < request.keepChords.size(); ++kind) {
        Check(*controls.keepChords[kind], request.keepChords[kind]);
        Check(*controls.keepMelody[kind], request.keepMelody[kind]);
    }
    console.SetActivity(request.melodicActivity);
    const std::string_view composerText = ComposerItemText(request.composer);
    const int composer = controls.composer->findText(
        QString::fromUtf8(composerText.data(), static_cast<qsizetype>(composerText.size())));
    if (composer >= 0) Choose(*controls.composer, composer);
}

std::string EmotionSummary(const SongRequest& request) {
    std::string summary = kSummaryStart;
    const std::set<int> selected(request.emotions.begin(), request.emotions.end());
    long long sum = 0;
    for (const int emotion : selected) {
        summary += std::to_string(emotion) + ",";
        sum += emotion;
    }
    if (selected.empty()) return summary + "NONE!";
    const int average = static_cast<int>(sum / static_cast<long long>(selected.size()));
    return summary + "\nAverage = " + std::to_string(average) + "\nAverage Emotion:  " + EmotionText(average);
}

std::pair<KeptFiles, KeptFiles> StartKeepFiles(const KeptSong& kept) {
    const auto keptBytes = [&kept](std::string_view name) {
        for (const SongFileBytes& file : kept.keepFiles)
            if (file.name == name) return file.bytes;
        return Bytes{};
    };
    std::pair<KeptFiles, KeptFiles> files;
    for (const SectionKind kind : kSectionKinds) {
        const auto at = static_cast<std::size_t>(KindIndex(kind));
        if (kept.request.keepChords[at])
            files.first[kind].bytes = keptBytes(ChordKeepFileName(kind));
        else
            files.first[kind].written = true;
        if (kept.request.keepMelody[at])
            files.second[kind].bytes = keptBytes(MelodyKeepFileName(kind));
        else
            files.second[kind].written = true;
    }
    return files;
}

SongRequest AsEdited(SongRequest request, std::span<const SongEdit> edits) {
    for (const SongEdit& edit : edits) {
        if (edit.kind == EditKind::Transpose) request.key = ((request.key + edit.semitones) % 12 + 12) % 12;
        if (edit.kind == EditKind::Tempo) request.tempo = edit.tempo;
    }
    return request;
}

bool SameRequest(const SongRequest& first, const SongRequest& second) {
    return RequestText(first) == RequestText(second);
}

}  // namespace vorella
