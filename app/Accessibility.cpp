#include "app/Accessibility.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <string_view>

#include "app/HistoryPanel.h"
#include "app/SeedField.h"
#include "app/SongView.h"
#include "app/WindowControls.h"
#include "plan/SectionKind.h"

namespace vorella {

namespace {

void Name(QWidget* widget, const QString& name, const QString& description) {
    if (!widget) return;
    if (!name.isEmpty()) widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

void Describe(QWidget* widget, const QString& description) { Name(widget, QString(), description); }

template <typename Widget = QWidget>
Widget* Child(const QWidget& root, const char* name) {
    return root.findChild<Widget*>(QString::fromLatin1(name));
}

QString KindText(SectionKind kind) {
    const std::string_view text = KindItemText(kind);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

/// A label names its control: the label's text without " :", and the label
/// becomes the control's buddy.
void LabelFor(QLabel* label, QWidget* control, const QString& description) {
    if (!label || !control) return;
    label->setBuddy(control);
    QString name = label->text();
    name.remove(QLatin1Char('&'));
    name.remove(QLatin1Char(':'));
    Name(control, name.trimmed(), description);
}

void NameRow(const ArrangementRowControls& row, int number) {
    const int kind = row.kind->currentIndex();
    const QString section =
        kind < 0 || kind >= kSectionKindCount ? QStringLiteral("no section") : KindText(static_cast<SectionKind>(kind));
    Name(row.count, QStringLiteral("Row %1 count, %2").arg(number).arg(section),
         QStringLiteral("How many two-measure blocks row %1 plays").arg(number));
    Name(row.kind, QStringLiteral("Row %1 section").arg(number),
         QStringLiteral("The section kind row %1 plays, or None to leave it out").arg(number));
}

/// After the tab bar's mnemonic has chosen a tab, the focus goes into it.
class TabMnemonicFocus final : public QObject {
public:
    explicit TabMnemonicFocus(QTabWidget* tabs, QWidget* songTarget)
        : QObject(tabs), m_tabs(tabs), m_songTarget(songTarget) {
        tabs->tabBar()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Shortcut)
            QTimer::singleShot(0, m_tabs, [tabs = m_tabs, song = m_songTarget] {
                QWidget* page = tabs->currentWidget();
                QWidget* target = page && page->isAncestorOf(song) ? song : page;
                if (target) target->setFocus(Qt::ShortcutFocusReason);
            });
        return false;
    }

private:
    QTabWidget* m_tabs;
    QWidget* m_songTarget;
};

void NameSongArea(const WindowControls& controls) {
    Name(controls.report, QStringLiteral("Report"),
         QStringLiteral("Every block of the song in view with its emotion picks, and the chord layout"));
    Name(controls.history->List(), QStringLiteral("Song History"),
         QStringLiteral("The kept songs, newest first; choose one to show and play it"));
    Describe(controls.history->findChild<QLabel*>(QStringLiteral("HistoryNote")),
             QStringLiteral("How many songs are kept, and where"));
    const SongView& view = *controls.songView;
    Name(view.Canvas(), QStringLiteral("Song view"),
         QStringLiteral("The song in view: sections, bars, chords, melody and drums. Left, Right, Home and End "
                        "scroll; a click plays from there"));
    Describe(Child(view, "ZoomOut"), QStringLiteral("Shows more of the song across the width"));
    Describe(Child(view, "ZoomIn"), QStringLiteral("Shows less of the song, in more detail"));
    Describe(Child(view, "FitSong"), QStringLiteral("Shows the whole song across the width"));
    Name(controls.songTabs, QStringLiteral("Song and report"),
         QStringLiteral("The song view with the history in one tab, the report in the other"));
    QTabBar* tabs = controls.songTabs->tabBar();
    Name(tabs, QStringLiteral("Song tabs"), QStringLiteral("The song view with the history, or the report"));
    controls.songTabs->setTabToolTip(0, QStringLiteral("The song in view drawn, beside the kept songs"));
    controls.songTabs->setTabToolTip(1, QStringLiteral("The report of the song in view"));
    Describe(Child(*tabs, "ScrollLeftButton"), QStringLiteral("Scrolls the tabs to the left"));
    Describe(Child(*tabs, "ScrollRightButton"), QStringLiteral("Scrolls the tabs to the right"));
    new TabMnemonicFocus(controls.songTabs, view.Canvas());
}

void NameChoices(const WindowControls& controls) {
    // The labels sit in the transport bar and the request panel: look in the whole window.
    const QWidget& root = *controls.songTabs->window();
    Name(controls.moodFilter, QStringLiteral("Find a mood"),
         QStringLiteral("Shows only the moods that hold the text typed; the selection stays"));
    Name(controls.emotions, QStringLiteral("Moods"),
         QStringLiteral("The 151 emotion words the song is made from; Ctrl and Shift select several"));
    LabelFor(Child<QLabel>(root, "Label2"), controls.key, QStringLiteral("The song's key"));
    Describe(controls.minor, QStringLiteral("A minor key; Natural and Harmonic then choose the minor mode"));
    Describe(controls.naturalMinor, QStringLiteral("Natural minor"));
    Describe(controls.harmonicMinor, QStringLiteral("Harmonic minor: a raised seventh"));
    LabelFor(Child<QLabel>(root, "Label3"), controls.tempo,
             QStringLiteral("Beats per minute, 40 to 320; the arrow keys move it one at a time"));
    Describe(controls.tempoNumber, QStringLiteral("The tempo typed in beats per minute, 40 to 320"));
    LabelFor(Child<QLabel>(root, "Label4"), controls.genre,
             QStringLiteral("The band's style; chosen while Band is ticked"));
    Describe(controls.band, QStringLiteral("Also arrange the song for a band (out-band.mid) and play that"));
    LabelFor(Child<QLabel>(root, "Label6"), controls.vocalRange, QStringLiteral("The voice the melody is written for"));
    LabelFor(Child<QLabel>(root, "ComposerLabel"), controls.composer,
             QStringLiteral("Who writes the chords and the melody"));
    Describe(controls.averageEmotions,
             QStringLiteral("Pick emotions near the average of the selection instead of from the selection"));
}

void NameCommands(const WindowControls& controls) {
    Describe(controls.createSong, QStringLiteral("Writes a new song from the controls (Return, Ctrl+N)"));
    Describe(controls.play, QStringLiteral("Plays the song in view from the start"));
    Describe(controls.pause, QStringLiteral("Pauses the song, or resumes it"));
    Describe(controls.stop, QStringLiteral("Stops the song"));
    Name(controls.position, QStringLiteral("Playback position"),
         QStringLiteral("Elapsed and total time of the song in view, and the section at the playhead"));
    QWidget* root = controls.createSong->window();
    Describe(root->findChild<QLabel*>(QStringLiteral("SongPath")),
             QStringLiteral("Where the song was written, and anything to know about it"));
    Name(controls.seed->Field(), QStringLiteral("Seed"), controls.seed->Field()->toolTip());
}

void NameArrangement(const WindowControls& controls) {
    for (int row = 0; row < kArrangementRows; ++row) {
        const ArrangementRowControls& rowControls = controls.rows[static_cast<std::size_t>(row)];
        NameRow(rowControls, row + 1);
        // A drop-down is announced by its label: the row's, never shown, since
        // the grid reads without it.
        auto* label = new QLabel(rowControls.kind->accessibleName(), rowControls.kind->parentWidget());
        label->setObjectName(QStringLiteral("RowLabel%1").arg(row + 1));
        label->setBuddy(rowControls.kind);
        label->hide();
        QObject::connect(rowControls.kind, &QComboBox::currentIndexChanged, rowControls.count,
                         [rowControls, row] { NameRow(rowControls, row + 1); });
    }
}

void NameKeepPanel(const WindowControls& controls) {
    for (int kind = 0; kind < kSectionKindCount; ++kind) {
        const QString section = KindText(static_cast<SectionKind>(kind));
        Name(controls.keepMelody[static_cast<std::size_t>(kind)], QStringLiteral("Keep %1 melody").arg(section),
             QStringLiteral("The next song keeps the %1 melody, and its chords with it").arg(section));
        Name(controls.keepChords[static_cast<std::size_t>(kind)], QStringLiteral("Keep %1 chords").arg(section),
             QStringLiteral("The next song keeps the %1 chords").arg(section));
    }
    // Alt+K reaches the Keep Panel.
    if (auto* heading = controls.adjust->parentWidget()->findChild<QLabel*>(QStringLiteral("Label11"))) {
        heading->setTextFormat(Qt::AutoText);
        heading->setText(QStringLiteral("&Keep Panel"));
        heading->setBuddy(controls.keepMelody.front());
    }
}

}  // namespace

void NameWindowControls(const WindowControls& controls) {
    NameSongArea(controls);
    NameChoices(controls);
    NameCommands(controls);
    NameArrangement(controls);
    NameKeepPanel(controls);
}

void NameSoundPanel(QWidget& panel) {
    Name(Child(panel, "SoundFontSelect"), QStringLiteral("SoundFont"),
         QStringLiteral("The General MIDI SoundFont that plays the songs"));
    Describe(Child(panel, "ChooseSoundFont"), QStringLiteral("Choose a SoundFont file of your own"));
    Describe(Child(panel, "VolumeSlider"), QStringLiteral("The master volume, 0 to 100 percent"));
    Name(Child(panel, "VolumeSpin"), QStringLiteral("Master volume"),
         QStringLiteral("The master volume typed, 0 to 100 percent"));
    DescribeDialogButtons(panel);
}

void NameAdjustConsole(QWidget& console) {
    for (int kind = 0; kind < kSectionKindCount; ++kind) {
        const QString section = KindText(static_cast<SectionKind>(kind));
        Name(console.findChild<QWidget*>(QStringLiteral("TrackBar%1").arg(kind + 1)),
             QStringLiteral("%1 melodic activity").arg(section),
             QStringLiteral("How busy the %1 melody is, from Chordal (25) to Active (50)").arg(section));
    }
    Describe(Child(console, "BitBtn1"), QStringLiteral("Every slider back to its default"));
    Describe(Child(console, "Button1"), QStringLiteral("Hides the console, keeping its values"));
}

void DescribeDialogButtons(QWidget& dialog) {
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (button->accessibleDescription().isEmpty())
                Describe(button, QStringLiteral("%1 this window").arg(button->text().remove(QLatin1Char('&'))));
}

}  // namespace vorella
