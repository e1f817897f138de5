#include "app/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/ElidedLabel.h"
#include "app/HistoryPanel.h"
#include "app/PaletteTint.h"
#include "app/ReportView.h"
#include "app/SameItemsComboBox.h"
#include "app/SeedField.h"
#include "app/SongView.h"
#include "app/TempoBar.h"
#include "plan/Emotions.h"

namespace vorella {

namespace {

// Object names of the chord boxes, indexed by section kind, so the order has to follow
// SectionKind. BuildKeepPanel puts "m_" in front for the melody box: kind 0 gives introredo and
// m_introredo.
constexpr std::array<const char*, kSectionKindCount> kChordKeepNames = {"introredo",  "verseredo",  "prechorusredo",
                                                                        "chorusredo", "bridgeredo", "outroredo"};

/// The Keep Panel's colour: red 164, green 209, blue 255.
const QColor kKeepPanelColour(164, 209, 255);

// Returns the widget with its own type, so making, naming and storing fit in one expression. The
// name is what findChild looks for; ownership stays with the Qt parent.
template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
    // QLabel would otherwise guess from the text whether it is rich text; this shows any markup as
    // written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = Named(new QPushButton(caption, parent), name);
    // Return and Enter press the button that has the focus.
    button->setAutoDefault(true);
    return button;
}

/// A scroll area that asks for the whole of its widget where there is room,
/// and scrolls only where there is not.
class FittingScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

/// Keeps the widget's place in its layout while it is hidden, so that the
/// neighbours do not move when the transport or minor buttons come and go.
void KeepPlaceWhenHidden(QWidget* widget) {
    // sizePolicy() returns a copy, so the change counts only once it is set back.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QPlainTextEdit* MakeReportView(QWidget* parent) {
    auto* view = Named(new ReportEdit(parent), QStringLiteral("TextBox"));
    view->setReadOnly(true);
    // Long lines stay whole and are reached by the horizontal bar. Both bars are always there, so
    // the text area keeps its size as reports change.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of being taken by the text view.
    view->setTabChangesFocus(true);
    view->setMinimumHeight(200);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return view;
}

/// The emotion list under its heading and hint.
void BuildEmotionList(QWidget* parent, QVBoxLayout* column, WindowControls& controls) {
    auto* heading = MakeLabel(parent, QStringLiteral("Label1"), QStringLiteral("Choose Emotions"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPixelSize(16);
    heading->setFont(headingFont);
    column->addWidget(heading);
    column->addWidget(
        MakeLabel(parent, QStringLiteral("Label7"), QStringLiteral("Hold ( Ctrl ) to select Multiple Emotions.")));

    controls.moodFilter = Named(new QLineEdit(parent), QStringLiteral("MoodFilter"));
    controls.moodFilter->setPlaceholderText(QStringLiteral("Find a mood"));
    controls.moodFilter->setClearButtonEnabled(true);
    controls.moodFilter->setToolTip(QStringLiteral("Type a part of a mood to show only the moods that hold it"));
    column->addWidget(controls.moodFilter);
    controls.emotions = Named(new QListWidget(parent), QStringLiteral("EmotionSelect"));
    controls.emotions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every item is one line of the same font: measuring one is enough, so the
    // window does not lay out 151 texts before its first frame.
    controls.emotions->setUniformItemSizes(true);
    for (int index = 0; index < kEmotionCount; ++index)
        controls.emotions->addItem(QString::fromStdString(EmotionText(index)));
    controls.emotions->setMinimumHeight(150);
    column->addWidget(controls.emotions, 1);
}

/// A thin upright line between groups of the transport bar.
QFrame* BarSeparator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

/// The transport bar: Play, Pause and Stop with the playback status, the
/// loop, count-in and metronome, the tempo with Tap, and the key.
QWidget* BuildTransportBar(QWidget* parent, WindowControls& controls) {
    auto* bar = Named(new QFrame(parent), QStringLiteral("TransportBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    controls.play = MakeButton(bar, QStringLiteral("PlayBut"), QStringLiteral("Play"));
    controls.pause = MakeButton(bar, QStringLiteral("PauseBut"), QStringLiteral("Pause"));
    controls.stop = MakeButton(bar, QStringLiteral("StopBut"), QStringLiteral("Stop"));
    // Wide enough for "Resume", so the caption change does not move anything.
    const int transportWidth = controls.pause->fontMetrics().horizontalAdvance(QStringLiteral("Resume")) + 24;
    for (QPushButton* button : {controls.play, controls.pause, controls.stop}) {
        button->setMinimumWidth(transportWidth);
        KeepPlaceWhenHidden(button);
        button->hide();
        row->addWidget(button);
    }
    controls.position = MakeLabel(bar, QStringLiteral("TransportPosition"), QString());
    // The time over the section, in room for the longest of each, so the bar
    // stays narrow enough for a laptop screen and does not jump as the song plays.
    const QFontMetrics positionMetrics = controls.position->fontMetrics();
    controls.position->setMinimumWidth(std::max(positionMetrics.horizontalAdvance(QStringLiteral("00:00 / 00:00")),
                                                positionMetrics.horizontalAdvance(QStringLiteral("PreChorus"))) +
                                       8);
    row->addWidget(controls.position);
    controls.playbackStatus = MakeLabel(bar, QStringLiteral("Label9"), QString());
    // Room for "File Stopped.", so the bar does not jump; a loop's bars take what is left.
    controls.playbackStatus->setMinimumWidth(
        controls.playbackStatus->fontMetrics().horizontalAdvance(QStringLiteral("File Stopped. ")));
    controls.playbackStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(controls.playbackStatus, 2);
    row->addWidget(BarSeparator(bar));
    for (QToolButton** button : {&controls.loopButton, &controls.countInButton, &controls.metronomeButton}) {
        *button = new QToolButton(bar);
        (*button)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        (*button)->setAutoRaise(false);
        row->addWidget(*button);
    }
    controls.loopButton->setObjectName(QStringLiteral("LoopButton"));
    controls.countInButton->setObjectName(QStringLiteral("CountInButton"));
    controls.metronomeButton->setObjectName(QStringLiteral("MetronomeButton"));
    row->addWidget(BarSeparator(bar));

    row->addWidget(MakeLabel(bar, QStringLiteral("Label3"), QStringLiteral("Tempo :")));
    controls.tempo = Named(new TempoBar(bar), QStringLiteral("TempoSelect"));
    controls.tempo->setRange(kMinTempo, kMaxTempo);
    controls.tempo->setSingleStep(1);
    controls.tempo->setPageStep(1);
    controls.tempo->setValue(kDefaultTempo);
    controls.tempo->setMinimumWidth(100);
    row->addWidget(controls.tempo, 1);
    controls.tempoText = MakeLabel(bar, QStringLiteral("Label5"), QStringLiteral("120 b.p.m."));
    // Room for the widest text, "320 b.p.m.", so the bar does not jump.
    controls.tempoText->setMinimumWidth(
        controls.tempoText->fontMetrics().horizontalAdvance(QStringLiteral("320 b.p.m. ")));
    row->addWidget(controls.tempoText);
    controls.tempoNumber = Named(new QSpinBox(bar), QStringLiteral("TempoSpin"));
    controls.tempoNumber->setRange(kMinTempo, kMaxTempo);
    controls.tempoNumber->setValue(kDefaultTempo);
    controls.tempoNumber->setToolTip(QStringLiteral("Type the tempo in beats per minute"));
    controls.tempoNumber->setAccessibleName(QStringLiteral("Tempo"));
    row->addWidget(controls.tempoNumber);
    controls.tapTempo = MakeButton(bar, QStringLiteral("TapTempo"), QStringLiteral("Tap"));
    controls.tapTempo->setToolTip(QStringLiteral("Tap the beat to set the tempo (T)"));
    controls.tapTempo->setAccessibleName(QStringLiteral("Tap tempo"));
    // As wide as the other buttons where there is room, as its caption where there is not.
    controls.tapTempo->setMinimumWidth(controls.tapTempo->fontMetrics().horizontalAdvance(QStringLiteral("Tap")) + 24);
    row->addWidget(controls.tapTempo);
    row->addWidget(BarSeparator(bar));

    row->addWidget(MakeLabel(bar, QStringLiteral("Label2"), QStringLiteral("Key :")));
    controls.key = Named(new QComboBox(bar), QStringLiteral("KeySelect"));
    for (const char* name : kKeyNames) controls.key->addItem(QString::fromLatin1(name));
    controls.key->setCurrentIndex(kDefaultKey);
    row->addWidget(controls.key);
    controls.minor = Named(new QCheckBox(QStringLiteral("Minor"), bar), QStringLiteral("CheckMinor"));
    row->addWidget(controls.minor);
    controls.naturalMinor = Named(new QRadioButton(QStringLiteral("Natural"), bar), QStringLiteral("RadioButton1"));
    controls.harmonicMinor = Named(new QRadioButton(QStringLiteral("Harmonic"), bar), QStringLiteral("RadioButton2"));
    controls.naturalMinor->setChecked(true);
    for (QRadioButton* button : {controls.naturalMinor, controls.harmonicMinor}) {
        KeepPlaceWhenHidden(button);
        button->hide();
        row->addWidget(button);
    }
    return bar;
}

/// The request's side panel: the emotions, genre and band, vocal range,
/// composer, average, Match the mood, the create button and its progress,
/// the exports, the seed and the emotion summary.
QWidget* BuildRequestPanel(WindowControls& controls) {
    auto* parent = Named(new QWidget, QStringLiteral("RequestPanel"));
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 4, 0);
    BuildEmotionList(parent, column, controls);
    auto* choices = new QGridLayout;
    choices->addWidget(MakeLabel(parent, QStringLiteral("Label4"), QStringLiteral("Genre")), 0, 0);
    controls.genre = Named(new QComboBox(parent), QStringLiteral("GenreSelect"));
    controls.genre->addItems({QStringLiteral("Rock"), QStringLiteral("Blues")});
    controls.genre->setEnabled(false);  // the genre is the band's, so it waits for the band
    controls.band = Named(new QCheckBox(QStringLiteral("&Band"), parent), QStringLiteral("BandCheck"));
    controls.band->setToolTip(QStringLiteral("Also arrange the song for a band (out-band.mid) and play that"));
    // Each choice on a line of its own, its label before it: the panel stays narrow.
    choices->addWidget(controls.genre, 0, 1);
    choices->addWidget(controls.band, 0, 2);
    choices->addWidget(MakeLabel(parent, QStringLiteral("ComposerLabel"), QStringLiteral("Composer")), 2, 0);
    controls.composer = Named(new QComboBox(parent), QStringLiteral("ComposerSelect"));
    for (const Composer composer : {Composer::Classic, Composer::Songwriter}) {
        const std::string_view item = ComposerItemText(composer);
        controls.composer->addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
    }
    controls.composer->setToolTip(QStringLiteral("Who writes the chords and the melody"));
    choices->addWidget(controls.composer, 2, 1, 1, 2);
    choices->addWidget(MakeLabel(parent, QStringLiteral("Label6"), QStringLiteral("Melodic Vocal Range")), 1, 0);
    controls.vocalRange = Named(new QComboBox(parent), QStringLiteral("VrangeSelect"));
    for (const char* name : kVocalRangeNames) controls.vocalRange->addItem(QString::fromLatin1(name));
    // Shows "Tenor" with no item chosen; the run then reads Tenor.
    controls.vocalRange->setPlaceholderText(QString::fromLatin1(kVocalRangeNames[kDefaultVocalRange]));
    controls.vocalRange->setCurrentIndex(-1);
    choices->addWidget(controls.vocalRange, 1, 1, 1, 2);
    choices->setColumnStretch(1, 1);
    column->addLayout(choices);

    controls.averageEmotions =
        Named(new QCheckBox(QStringLiteral(" Average Emotions?"), parent), QStringLiteral("EmotionAve"));
    controls.matchMood = MakeButton(parent, QStringLiteral("MatchMood"), QStringLiteral("Ma&tch the mood"));
    controls.matchMood->setToolTip(QStringLiteral("Set tempo, Minor and Harmonic from the selected emotions"));
    auto* moodRow = new QHBoxLayout;
    moodRow->addWidget(controls.averageEmotions);
    moodRow->addWidget(controls.matchMood, 1);
    column->addLayout(moodRow);

    controls.createSong = MakeButton(parent, QStringLiteral("Button1"), QStringLiteral("Create My New Song"));
    QFont createFont = controls.createSong->font();
    createFont.setBold(true);
    controls.createSong->setFont(createFont);
    controls.createSong->setMinimumHeight(controls.createSong->sizeHint().height() * 3 / 2);
    column->addWidget(controls.createSong);

    controls.progress = Named(new QProgressBar(parent), QStringLiteral("ProgressBar1"));
    controls.progress->setRange(0, 100);
    controls.progress->setValue(0);
    // At rest it says so, rather than looking like an empty text field.
    controls.progress->setTextVisible(true);
    controls.progress->setAlignment(Qt::AlignCenter);
    controls.progress->setFormat(QStringLiteral("Ready"));
    QObject::connect(controls.progress, &QProgressBar::valueChanged, controls.progress,
                     [bar = controls.progress](int value) {
                         bar->setFormat(value == 0     ? QStringLiteral("Ready")
                                        : value >= 100 ? QStringLiteral("Done")
                                                       : QStringLiteral("%p%"));
                     });
    controls.progress->setToolTip(QStringLiteral("Progress"));
    column->addWidget(controls.progress);

    controls.exportWav = MakeButton(parent, QStringLiteral("ExportWav"), QStringLiteral("Export WAV\u2026"));
    controls.exportWav->setToolTip(QStringLiteral("Save the song in view as a WAV audio file (Ctrl+E)"));
    controls.saveSongAs = MakeButton(parent, QStringLiteral("SaveSongAs"), QStringLiteral("Save Song &As\u2026"));
    controls.saveSongAs->setToolTip(QStringLiteral("Save the song in view as a MIDI file anywhere (Ctrl+S)"));
    auto* files = new QHBoxLayout;
    files->addWidget(controls.exportWav);
    files->addWidget(controls.saveSongAs);
    column->addLayout(files);
    controls.seed = new SeedField(parent);
    column->addWidget(controls.seed);

    controls.emotionSummary = Named(new ElidedLabel(parent), QStringLiteral("Label8"));
    controls.emotionSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long selection is cut with "…" at the column's edge instead of widening the window.
    controls.emotionSummary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    controls.emotionSummary->setMinimumHeight(controls.emotionSummary->fontMetrics().lineSpacing() * 3);
    column->addWidget(controls.emotionSummary);

    auto* spare = new QHBoxLayout;
    controls.melodyInterval = MakeLabel(parent, QStringLiteral("Label15"), QStringLiteral("Label15"));
    controls.melodyInterval->setToolTip(QStringLiteral("The melody's last interval"));
    controls.spareStatus = MakeLabel(parent, QStringLiteral("Label12"), QString());
    controls.spareNote = MakeLabel(parent, QStringLiteral("Label16"), QString());
    spare->addWidget(controls.melodyInterval);
    spare->addWidget(controls.spareStatus);
    spare->addWidget(controls.spareNote);
    for (const char* name : {"Label10", "Label17", "TmpLabel"})
        spare->addWidget(MakeLabel(parent, QString::fromLatin1(name), QString()));
    spare->addStretch(1);
    column->addLayout(spare);
    return parent;
}

/// The arrangement grid: rows 1-13 in the first column, 14-26 in the second.
QLayout* BuildArrangementGrid(QWidget* parent, WindowControls& controls) {
    auto* column = new QVBoxLayout;
    auto* heading = MakeLabel(parent, QStringLiteral("StaticText"), QStringLiteral("Measures x 2"));
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(4);
    constexpr int kRowsPerColumn = 13;
    // The 26 kind selectors hold the same items: measured once, not 26 times.
    const auto kindHints = std::make_shared<SameItemsHints>();
    for (int row = 0; row < kArrangementRows; ++row) {
        ArrangementRowControls& rowControls = controls.rows[static_cast<std::size_t>(row)];
        rowControls.count = Named(new QLineEdit(QStringLiteral("0"), parent), QStringLiteral("Edit%1").arg(row + 1));
        rowControls.count->setFixedWidth(rowControls.count->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                                         12);
        rowControls.kind = Named(new SameItemsComboBox(kindHints, parent), QStringLiteral("ComboBox%1").arg(row + 1));
        for (int kind = 0; kind <= KindIndex(SectionKind::None); ++kind) {
            const std::string_view text = KindItemText(static_cast<SectionKind>(kind));
            rowControls.kind->addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        }
        rowControls.kind->setCurrentIndex(KindIndex(SectionKind::None));
        const int gridColumn = row < kRowsPerColumn ? 0 : 3;
        const int gridRow = row % kRowsPerColumn;
        grid->addWidget(rowControls.count, gridRow, gridColumn);
        grid->addWidget(rowControls.kind, gridRow, gridColumn + 1);
    }
    grid->setColumnMinimumWidth(2, 8);
    column->addLayout(grid);
    return column;
}

/// The Keep Panel: the Adjust button and the melody and chord keep boxes.
QWidget* BuildKeepPanel(QWidget* parent, WindowControls& controls) {
    auto* panel = Named(new QFrame(parent), QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);

    auto* layout = new QVBoxLayout(panel);
    auto* heading = MakeLabel(panel, QStringLiteral("Label11"), QStringLiteral("Keep Panel"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setUnderline(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    controls.adjust = MakeButton(panel, QStringLiteral("Button2"), QStringLiteral("Adjust"));
    controls.adjust->setToolTip(QStringLiteral("Adjust Melody"));
    layout->addWidget(controls.adjust);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    auto* melodyHead = MakeLabel(panel, QStringLiteral("Label14"), QStringLiteral("Melody"));
    auto* chordsHead = MakeLabel(panel, QStringLiteral("Label13"), QStringLiteral("Chords"));
    for (QLabel* head : {melodyHead, chordsHead}) {
        QFont font = head->font();
        font.setUnderline(true);
        head->setFont(font);
    }
    grid->addWidget(melodyHead, 0, 0, Qt::AlignHCenter);
    grid->addWidget(chordsHead, 0, 1);
    for (int kind = 0; kind < kSectionKindCount; ++kind) {
        const std::string_view caption = KindItemText(static_cast<SectionKind>(kind));
        const QString chordName = QString::fromLatin1(kChordKeepNames[static_cast<std::size_t>(kind)]);
        auto* melodyBox = Named(new QCheckBox(panel), QStringLiteral("m_") + chordName);
        melodyBox->setToolTip(QStringLiteral("Keep the %1 melody")
                                  .arg(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()))));
        auto* chordBox =
            Named(new QCheckBox(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())), panel),
                  chordName);
        controls.keepMelody[static_cast<std::size_t>(kind)] = melodyBox;
        controls.keepChords[static_cast<std::size_t>(kind)] = chordBox;
        grid->addWidget(melodyBox, kind + 1, 0, Qt::AlignHCenter);
        grid->addWidget(chordBox, kind + 1, 1);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    KeepPanelColours(*panel, kKeepPanelColour);
    return panel;
}

/// A side panel in a scroll area that scrolls up and down only where the
/// window is too low for it, never sideways: the splitter never squeezes it
/// narrower than its controls.
QScrollArea* SidePanel(QWidget* panel, const QString& name) {
    auto* scroll = Named(new FittingScrollArea, name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(panel);
    scroll->setMinimumWidth(panel->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

}  // namespace

WindowControls BuildWindowControls(QWidget* central) {
    WindowControls controls;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->setSpacing(4);
    // Transport and position on top, the song in the middle taking the rest,
    // the request's controls in side panels that resize and collapse.
    layout->addWidget(BuildTransportBar(central, controls));

    controls.mainSplitter = Named(new QSplitter(Qt::Horizontal, central), QStringLiteral("MainSplitter"));
    controls.mainSplitter->setChildrenCollapsible(true);
    controls.requestPanel = SidePanel(BuildRequestPanel(controls), QStringLiteral("RequestScroll"));
    controls.mainSplitter->addWidget(controls.requestPanel);

    // The song view beside the history in one tab, the report in the other,
    // where it has the middle's whole width for its long lines.
    controls.songTabs = Named(new QTabWidget(controls.mainSplitter), QStringLiteral("SongTabs"));
    controls.topSplitter = Named(new QSplitter(Qt::Horizontal, controls.songTabs), QStringLiteral("TopSplitter"));
    controls.songView = new SongView(controls.topSplitter);
    controls.history = new HistoryPanel(controls.topSplitter);
    // The transport bar follows the playhead as the song view's time bar does.
    QObject::connect(controls.songView, &SongView::ReadoutChanged, controls.position,
                     [label = controls.position](const QString& time, const QString& section) {
                         label->setText(section.isEmpty() || time.isEmpty() ? time
                                                                            : time + QLatin1Char('\n') + section);
                     });
    controls.topSplitter->addWidget(controls.songView);
    controls.topSplitter->addWidget(controls.history);
    controls.topSplitter->setStretchFactor(0, 1);
    controls.topSplitter->setStretchFactor(1, 0);
    controls.topSplitter->setCollapsible(0, false);
    controls.history->setMinimumWidth(
        controls.history->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-18 17-40-05 self-destructive")) + 32);
    controls.report = MakeReportView(controls.songTabs);
    controls.songTabs->addTab(controls.topSplitter, QStringLiteral("Song Vie&w"));
    controls.songTabs->addTab(controls.report, QStringLiteral("&Report"));
    controls.songTabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    controls.mainSplitter->addWidget(controls.songTabs);

    auto* arrangement = Named(new QWidget, QStringLiteral("ArrangementPanel"));
    auto* arrangementColumn = new QVBoxLayout(arrangement);
    arrangementColumn->setContentsMargins(4, 0, 0, 0);
    arrangementColumn->addLayout(BuildArrangementGrid(arrangement, controls));
    arrangementColumn->addWidget(BuildKeepPanel(arrangement, controls));
    arrangementColumn->addStretch(1);
    controls.arrangementPanel = SidePanel(arrangement, QStringLiteral("ArrangementScroll"));
    controls.mainSplitter->addWidget(controls.arrangementPanel);

    controls.mainSplitter->setStretchFactor(0, 0);
    controls.mainSplitter->setStretchFactor(1, 1);
    controls.mainSplitter->setStretchFactor(2, 0);
    controls.mainSplitter->setCollapsible(1, false);
    layout->addWidget(controls.mainSplitter, 1);
    return controls;
}

QList<QWidget*> ReadingOrder(const WindowControls& controls) {
    QList<QWidget*> order{controls.play,
                          controls.pause,
                          controls.stop,
                          controls.loopButton,
                          controls.countInButton,
                          controls.metronomeButton,
                          controls.tempo,
                          controls.tempoNumber,
                          controls.tapTempo,
                          controls.key,
                          controls.minor,
                          controls.naturalMinor,
                          controls.harmonicMinor,
                          controls.moodFilter,
                          controls.emotions,
                          controls.genre,
                          controls.band,
                          controls.vocalRange,
                          controls.composer,
                          controls.averageEmotions,
                          controls.matchMood,
                          controls.createSong,
                          controls.exportWav,
                          controls.saveSongAs,
                          controls.seed->Field(),
                          controls.seed->MakeAgainButton(),
                          controls.songTabs->tabBar(),
                          controls.songView->findChild<QWidget*>(QStringLiteral("ZoomOut")),
                          controls.songView->findChild<QWidget*>(QStringLiteral("ZoomIn")),
                          controls.songView->findChild<QWidget*>(QStringLiteral("FitSong")),
                          controls.songView->Canvas(),
                          controls.history->List(),
                          controls.report};
    for (const ArrangementRowControls& row : controls.rows) order << row.count << row.kind;
    order << controls.adjust;
    for (std::size_t kind = 0; kind < controls.keepMelody.size(); ++kind)
        order << controls.keepMelody[kind] << controls.keepChords[kind];
    return order;
}

}  // namespace vorella
