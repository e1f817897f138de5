#include "app/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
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
#include <QVBoxLayout>

#include <memory>

#include "app/ElidedLabel.h"
#include "app/HistoryPanel.h"
#include "app/ReportView.h"
#include "app/SameItemsComboBox.h"
#include "app/SeedField.h"
#include "app/SongView.h"
#include "app/TempoBar.h"
#include "plan/Emotions.h"

namespace vorella {

namespace {

constexpr std::array<const char*, kSectionKindCount> kChordKeepNames = {"introredo",  "verseredo",  "prechorusredo",
                                                                        "chorusredo", "bridgeredo", "outroredo"};

/// The Keep Panel's colour: red 164, green 209, blue 255.
const QColor kKeepPanelColour(164, 209, 255);

template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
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
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QPlainTextEdit* MakeReportView(QWidget* parent) {
    auto* view = Named(new ReportEdit(parent), QStringLiteral("TextBox"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setTabChangesFocus(true);
    view->setMinimumHeight(200);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return view;
}

/// The emotion list with the key, minor and tempo controls under it.
QLayout* BuildEmotionColumn(QWidget* parent, WindowControls& controls) {
    auto* column = new QVBoxLayout;
    auto* heading = MakeLabel(parent, QStringLiteral("Label1"), QStringLiteral("Choose Emotions"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPixelSize(16);
    heading->setFont(headingFont);
    column->addWidget(heading);
    column->addWidget(
        MakeLabel(parent, QStringLiteral("Label7"), QStringLiteral("Hold ( Ctrl ) to select Multiple Emotions.")));

    controls.emotions = Named(new QListWidget(parent), QStringLiteral("EmotionSelect"));
    controls.emotions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every item is one line of the same font: measuring one is enough, so the
    // window does not lay out 151 texts before its first frame.
    controls.emotions->setUniformItemSizes(true);
    for (int index = 0; index < kEmotionCount; ++index)
        controls.emotions->addItem(QString::fromStdString(EmotionText(index)));
    controls.emotions->setMinimumHeight(150);
    column->addWidget(controls.emotions, 1);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(MakeLabel(parent, QStringLiteral("Label2"), QStringLiteral("Key :")));
    controls.key = Named(new QComboBox(parent), QStringLiteral("KeySelect"));
    for (const char* name : kKeyNames) controls.key->addItem(QString::fromLatin1(name));
    controls.key->setCurrentIndex(kDefaultKey);
    keyRow->addWidget(controls.key);
    keyRow->addSpacing(8);
    controls.minor = Named(new QCheckBox(QStringLiteral("Minor"), parent), QStringLiteral("CheckMinor"));
    keyRow->addWidget(controls.minor);
    controls.naturalMinor = Named(new QRadioButton(QStringLiteral("Natural"), parent), QStringLiteral("RadioButton1"));
    controls.harmonicMinor =
        Named(new QRadioButton(QStringLiteral("Harmonic"), parent), QStringLiteral("RadioButton2"));
    controls.naturalMinor->setChecked(true);
    for (QRadioButton* button : {controls.naturalMinor, controls.harmonicMinor}) {
        KeepPlaceWhenHidden(button);
        button->hide();
        keyRow->addWidget(button);
    }
    keyRow->addStretch(1);
    column->addLayout(keyRow);

    auto* tempoRow = new QHBoxLayout;
    tempoRow->addWidget(MakeLabel(parent, QStringLiteral("Label3"), QStringLiteral("Tempo :")));
    controls.tempo = Named(new TempoBar(parent), QStringLiteral("TempoSelect"));
    controls.tempo->setRange(kMinTempo, kMaxTempo);
    controls.tempo->setSingleStep(1);
    controls.tempo->setPageStep(1);
    controls.tempo->setValue(kDefaultTempo);
    controls.tempo->setMinimumWidth(160);
    tempoRow->addWidget(controls.tempo, 1);
    controls.tempoText = MakeLabel(parent, QStringLiteral("Label5"), QStringLiteral("120 b.p.m."));
    // Room for the widest text, "320 b.p.m.", so the bar does not jump.
    controls.tempoText->setMinimumWidth(
        controls.tempoText->fontMetrics().horizontalAdvance(QStringLiteral("320 b.p.m. ")));
    tempoRow->addWidget(controls.tempoText);
    controls.tempoNumber = Named(new QSpinBox(parent), QStringLiteral("TempoSpin"));
    controls.tempoNumber->setRange(kMinTempo, kMaxTempo);
    controls.tempoNumber->setValue(kDefaultTempo);
    controls.tempoNumber->setToolTip(QStringLiteral("Type the tempo in beats per minute"));
    controls.tempoNumber->setAccessibleName(QStringLiteral("Tempo"));
    tempoRow->addWidget(controls.tempoNumber);
    controls.tapTempo = MakeButton(parent, QStringLiteral("TapTempo"), QStringLiteral("Tap"));
    controls.tapTempo->setToolTip(QStringLiteral("Tap the beat to set the tempo (T)"));
    controls.tapTempo->setAccessibleName(QStringLiteral("Tap tempo"));
    tempoRow->addWidget(controls.tapTempo);
    column->addLayout(tempoRow);
    return column;
}

/// Genre, vocal range, average, the create button, progress, transport and
/// the status and summary labels.
QLayout* BuildCommandColumn(QWidget* parent, WindowControls& controls) {
    auto* column = new QVBoxLayout;
    auto* choices = new QGridLayout;
    choices->addWidget(MakeLabel(parent, QStringLiteral("Label4"), QStringLiteral("Genre")), 0, 0);
    controls.genre = Named(new QComboBox(parent), QStringLiteral("GenreSelect"));
    controls.genre->addItems({QStringLiteral("Rock"), QStringLiteral("Blues")});
    controls.genre->setEnabled(false);  // the genre is the band's, so it waits for the band
    controls.band = Named(new QCheckBox(QStringLiteral("&Band"), parent), QStringLiteral("BandCheck"));
    controls.band->setToolTip(QStringLiteral("Also arrange the song for a band (out-band.mid) and play that"));
    auto* genreRow = new QHBoxLayout;
    genreRow->addWidget(controls.genre, 1);
    genreRow->addWidget(controls.band);
    choices->addLayout(genreRow, 1, 0);
    choices->addWidget(MakeLabel(parent, QStringLiteral("ComposerLabel"), QStringLiteral("Composer")), 0, 2);
    controls.composer = Named(new QComboBox(parent), QStringLiteral("ComposerSelect"));
    for (const Composer composer : {Composer::Classic, Composer::Songwriter}) {
        const std::string_view item = ComposerItemText(composer);
        controls.composer->addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
    }
    controls.composer->setToolTip(QStringLiteral("Who writes the chords and the melody"));
    choices->addWidget(controls.composer, 1, 2);
    choices->addWidget(MakeLabel(parent, QStringLiteral("Label6"), QStringLiteral("Melodic Vocal Range")), 0, 1);
    controls.vocalRange = Named(new QComboBox(parent), QStringLiteral("VrangeSelect"));
    for (const char* name : kVocalRangeNames) controls.vocalRange->addItem(QString::fromLatin1(name));
    // Shows "Tenor" with no item chosen; the run then reads Tenor.
    controls.vocalRange->setPlaceholderText(QString::fromLatin1(kVocalRangeNames[kDefaultVocalRange]));
    controls.vocalRange->setCurrentIndex(-1);
    choices->addWidget(controls.vocalRange, 1, 1);
    column->addLayout(choices);

    controls.averageEmotions =
        Named(new QCheckBox(QStringLiteral(" Average Emotions?"), parent), QStringLiteral("EmotionAve"));
    column->addWidget(controls.averageEmotions);
    controls.matchMood = MakeButton(parent, QStringLiteral("MatchMood"), QStringLiteral("Matc&h the mood"));
    controls.matchMood->setToolTip(QStringLiteral("Set tempo, Minor and Harmonic from the selected emotions"));
    column->addWidget(controls.matchMood);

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

    auto* transport = new QHBoxLayout;
    controls.play = MakeButton(parent, QStringLiteral("PlayBut"), QStringLiteral("Play"));
    controls.pause = MakeButton(parent, QStringLiteral("PauseBut"), QStringLiteral("Pause"));
    controls.stop = MakeButton(parent, QStringLiteral("StopBut"), QStringLiteral("Stop"));
    // Wide enough for "Resume", so the caption change does not move anything.
    const int transportWidth = controls.pause->fontMetrics().horizontalAdvance(QStringLiteral("Resume")) + 24;
    for (QPushButton* button : {controls.play, controls.pause, controls.stop}) {
        button->setMinimumWidth(transportWidth);
        KeepPlaceWhenHidden(button);
        button->hide();
        transport->addWidget(button);
    }
    column->addLayout(transport);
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

    controls.playbackStatus = MakeLabel(parent, QStringLiteral("Label9"), QString());
    column->addWidget(controls.playbackStatus);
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
    column->addStretch(1);
    return column;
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
    column->addStretch(1);
    return column;
}

/// The Keep Panel: the Adjust button and the melody and chord keep boxes.
QWidget* BuildKeepPanel(QWidget* parent, WindowControls& controls) {
    auto* panel = Named(new QFrame(parent), QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kKeepPanelColour);
    panel->setPalette(palette);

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
    return panel;
}

}  // namespace

WindowControls BuildWindowControls(QWidget* central) {
    WindowControls controls;
    auto* layout = new QVBoxLayout(central);
    // The song view beside the history in one tab, the report in the other,
    // where it has the window's whole width for its long lines.
    controls.songTabs = Named(new QTabWidget(central), QStringLiteral("SongTabs"));
    controls.topSplitter = Named(new QSplitter(Qt::Horizontal, controls.songTabs), QStringLiteral("TopSplitter"));
    controls.songView = new SongView(controls.topSplitter);
    controls.history = new HistoryPanel(controls.topSplitter);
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
    layout->addWidget(controls.songTabs, 1);

    // The controls below scroll when the screen is too small for them (a
    // 1366 x 768 laptop with a panel), so the window always fits.
    auto* lower = Named(new QWidget, QStringLiteral("LowerPanels"));
    auto* bottom = new QHBoxLayout(lower);
    bottom->setSpacing(10);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addLayout(BuildEmotionColumn(lower, controls), 3);
    bottom->addLayout(BuildCommandColumn(lower, controls), 2);
    bottom->addLayout(BuildArrangementGrid(lower, controls));
    bottom->addWidget(BuildKeepPanel(lower, controls), 0, Qt::AlignTop);
    auto* scroll = Named(new FittingScrollArea(central), QStringLiteral("LowerScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(lower);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(scroll, 0);
    return controls;
}

QList<QWidget*> ReadingOrder(const WindowControls& controls) {
    QList<QWidget*> order{controls.songTabs->tabBar(),
                          controls.songView->findChild<QWidget*>(QStringLiteral("ZoomOut")),
                          controls.songView->findChild<QWidget*>(QStringLiteral("ZoomIn")),
                          controls.songView->findChild<QWidget*>(QStringLiteral("FitSong")),
                          controls.songView->Canvas(),
                          controls.history->List(),
                          controls.report,
                          controls.emotions,
                          controls.key,
                          controls.minor,
                          controls.naturalMinor,
                          controls.harmonicMinor,
                          controls.tempo,
                          controls.tempoNumber,
                          controls.tapTempo,
                          controls.genre,
                          controls.band,
                          controls.vocalRange,
                          controls.composer,
                          controls.averageEmotions,
                          controls.matchMood,
                          controls.createSong,
                          controls.play,
                          controls.pause,
                          controls.stop,
                          controls.exportWav,
                          controls.saveSongAs,
                          controls.seed->Field(),
                          controls.seed->MakeAgainButton()};
    for (const ArrangementRowControls& row : controls.rows) order << row.count << row.kind;
    order << controls.adjust;
    for (std::size_t kind = 0; kind < controls.keepMelody.size(); ++kind)
        order << controls.keepMelody[kind] << controls.keepChords[kind];
    return order;
}

}  // namespace vorella
