#include "app/MainWindow.h"
#include "app/WindowText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>

#include "app/Accessibility.h"
#include "app/AdjustConsole.h"
#include "app/DialogFolder.h"
#include "app/Dialogs.h"
#include "app/HistoryPanel.h"
#include "app/KeyboardRules.h"
#include "app/PlayingControls.h"
#include "app/ReportView.h"
#include "app/RequestFromControls.h"
#include "app/RunProgress.h"
#include "app/SeedField.h"
#include "app/ShortcutsDialog.h"
#include "app/SidePanels.h"
#include "app/SongEditor.h"
#include "app/SongView.h"
#include "app/SoundPanel.h"
#include "app/TransportKeys.h"
#include "app/WavExport.h"
#include "app/WindowExports.h"
#include "app/WindowHistory.h"
#include "app/WindowSettings.h"
#include "app/WorkFolder.h"
#include "app/WorkFolderClaim.h"
#include "band/BandFile.h"
#include "band/MoodMatch.h"
#include "base/Printable.h"
#include "base/VorellaError.h"
#include "plan/Emotions.h"
#include "view/BandLanes.h"
#include "view/MoodFilter.h"

namespace vorella {

namespace {

/// FormCreate selects this emotion as well and deselects it again, so that the
/// default emotion is the only one selected when the window appears.
constexpr int kDeselectedEmotion = 97;

// Called from the constructor's initialiser list, so that members built later, such as the
// transport, can be handed finished controls.
WindowControls BuildInto(QMainWindow* window) {
    auto* central = new QWidget(window);
    central->setObjectName(QStringLiteral("Central"));
    window->setCentralWidget(central);
    return BuildWindowControls(central);
}

/// song written to folder as NAME.mid, a file name that is safe to offer;
/// an empty path when it cannot be written (a drag then has nothing to take).
std::filesystem::path NamedCopy(const QTemporaryDir& folder, const std::string& name, const Bytes& song) {
    if (!folder.isValid()) return {};
    std::string safe = name.empty() ? std::string("song") : name;
    for (char& c : safe)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / (safe + ".mid");
    try {
        WriteBytes(file, song);
    } catch (const VorellaError&) {
        return {};
    }
    return file;
}

/// "Song written to PATH", then each warning of the song.
QString WrittenStatus(const std::filesystem::path& written, const std::vector<std::string>& warnings) {
    // The first warning follows a full stop and the others a space: warnings A and B give "Song
    // written to PATH. A B".
    std::string text = "Song written to " + written.string();
    for (const std::string& warning : warnings) text += (&warning == &warnings.front() ? ". " : " ") + warning;
    return StatusText(text);
}

/// The settings of the window: the setup's file, or one in a folder that
/// goes with the window when there is none.
std::unique_ptr<QSettings> OpenSettings(const std::filesystem::path& file, QObject* owner) {
    if (!file.empty()) return std::make_unique<QSettings>(PathText(file), QSettings::IniFormat);
    auto* folder = new QTemporaryDir;
    folder->setAutoRemove(true);
    // destroyed is emitted from the QObject destructor, after the window's own members are gone.
    // The QSettings object has then written its last changes, and the folder can be deleted.
    QObject::connect(owner, &QObject::destroyed, [folder] { delete folder; });
    return std::make_unique<QSettings>(folder->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
}

/// The status line after Create with no mood selected.
QString NoMoodStatus(bool songInView) {
    QString text = QStringLiteral(
        "No mood is selected: choose one or more in the Choose Emotions list, then "
        "Create My New Song.");
    if (songInView) text += QStringLiteral(" The song in view is the previous one.");
    return text;
}

}  // namespace

MainWindow::MainWindow(std::uint32_t firstSeed, Dialogs& dialogs, WindowSetup setup)
    : m_dialogs(dialogs),
      m_setup(std::move(setup)),
      m_session({m_setup.workFolder, m_setup.patternFolders, m_setup.historyFolder, m_setup.styles,
                 [seeds = SongSeeds(firstSeed, m_setup.freshSeed)]() mutable { return seeds.Next(); }}),
      m_controls(BuildInto(this)),
      m_actions(BuildMenus(*this)),
      m_settings(OpenSettings(m_setup.settingsFile, this)),
      m_transport(TransportControls{m_controls.play, m_controls.pause, m_controls.stop, m_controls.playbackStatus,
                                    nullptr},
                  m_setup.workFolder / kOutFileName, m_setup.makePlayer) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Vorella"));
    setAcceptDrops(true);
    m_songPath = new QLabel(this);
    m_songPath->setObjectName(QStringLiteral("SongPath"));
    m_songPath->setTextFormat(Qt::PlainText);
    m_songPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selectable with the mouse (its menu copies it) but no stop for the
    // focus: an empty line would be a control without a name, and screen
    // readers read the status bar on their own.
    m_songPath->setFocusPolicy(Qt::NoFocus);
    statusBar()->addWidget(m_songPath, 1);
    m_history = std::make_unique<WindowHistory>(m_session.History(), *m_controls.history, m_dialogs, this);
    m_history->SetTrashFolder(m_setup.trashFolder);
    m_dialogFolder = std::make_unique<DialogFolder>(*m_settings);
    m_exports = std::make_unique<WindowExports>(this, m_dialogs, m_session.History(), m_transport, *m_songPath,
                                                m_setup.workFolder, *m_dialogFolder,
                                                [this](const std::filesystem::path& file) { AddRecent(file); });
    m_transport.SetSound(LoadSoundChoice(*m_settings));
    m_playing = new PlayingControls(
        *m_actions.playbackMenu, *m_actions.soundMenu, m_transport, *m_controls.songView, *m_controls.tempo,
        *m_controls.tapTempo, [this] { return m_inView ? m_inView->division : long{kTicksPerQuarter}; }, this);
    m_controls.loopButton->setDefaultAction(m_playing->Actions().loop);
    m_controls.countInButton->setDefaultAction(m_playing->Actions().countIn);
    m_controls.metronomeButton->setDefaultAction(m_playing->Actions().metronome);

    ListStyles();
    SetDefaultArrangement();
    ConnectHandlers();
    m_editor =
        std::make_unique<SongEditor>(*this, m_session, *m_history, m_dialogs, m_controls,
                                     EditHooks{[this] { return m_inView ? &*m_inView : nullptr; },
                                               [this](const SessionSong& song, const std::filesystem::path& written,
                                                      bool editStep) { ShowEditedSong(song, written, editStep); },
                                               [this](const std::function<void()>& handler) { Guarded(handler); }});
    // The section's context menu loops it too.
    QAction* loopSection = m_editor->Edits().sectionMenu->addAction(QStringLiteral("&Loop This Section"));
    loopSection->setObjectName(QStringLiteral("LoopSectionAction"));
    connect(loopSection, &QAction::triggered, this,
            [this] { m_playing->LoopSectionAt(m_editor->MenuTick().value_or(m_controls.songView->Playhead())); });
    SetUpKeyboard();
    NameWindowControls(m_controls);
    FormCreate();

    // The whole screen for the song; the side panels as wide as their
    // controls, the history as narrow as its names allow.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = DefaultWindowSize(screen ? screen->availableGeometry() : QRect());
    resize(size);
    const int request = m_controls.requestPanel->minimumWidth();
    const int arrangement = m_controls.arrangementPanel->minimumWidth();
    m_controls.mainSplitter->setSizes({request, std::max(size.width() - request - arrangement, 1), arrangement});
    m_controls.topSplitter->setSizes({size.width(), m_controls.history->minimumWidth()});
    // The window as it was left, where the kept settings can be read.
    LoadWindowControls(*m_settings, m_controls, Console(), *this);
    TiePanelToAction(*m_controls.mainSplitter, 0, *m_actions.requestPanel);
    TiePanelToAction(*m_controls.mainSplitter, 2, *m_actions.arrangementPanel);
    CheckMinorClick();
    BandClick();
    Stabilize();
    m_folderClaim = std::make_unique<WorkFolderClaim>(m_setup.workFolder);
    if (m_folderClaim->Shared())
        m_songPath->setText(StatusText("Another Vorella window works in " + m_setup.workFolder.string() +
                                       ": a song made in either replaces out.mid and the keep files of the other. "
                                       "The songs both keep show in both lists."));
}

MainWindow::~MainWindow() { SaveWindowControls(*m_settings, m_controls, Console(), *this); }

const EditActions& MainWindow::Edits() const { return m_editor->Edits(); }

AdjustConsole& MainWindow::Console() {
    if (!m_console) {
        m_console = std::make_unique<AdjustConsole>();
        NameAdjustConsole(*m_console);
    }
    return *m_console;
}

// The first paint only queues FinishStart, so reading the history does not hold up the first
// frame. m_startQueued keeps later paints from queueing it again, and the event still goes to the
// base class to be handled.
bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !m_startQueued) {
        m_startQueued = true;
        // Behind everything the frame queued (its flush, and the quit of
        // VORELLA_QUIT_AFTER_FIRST_FRAME): the next pass of the event loop.
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &MainWindow::FinishStart); });
    }
    return QMainWindow::event(event);
}

// Runs once, from the queue or from MakeSong, whichever comes first. A song asked for early thus
// finds the history already listed, and the queued call then returns at the flag.
void MainWindow::FinishStart() {
    if (m_startFinished) return;
    m_startFinished = true;
    m_history->Refresh();
    emit Started();
}

SoundPanel& MainWindow::Sound() {
    if (!m_soundPanel) {
        m_soundPanel = new SoundPanel(m_dialogs, *m_settings, m_setup.soundFontFolders, this);
        NameSoundPanel(*m_soundPanel);
        connect(m_soundPanel, &SoundPanel::SoundChanged, this,
                [this](const SoundChoice& sound) { m_transport.SetSound(sound); });
    }
    return *m_soundPanel;
}

void MainWindow::SetDefaultArrangement() {
    const auto arrangement = DefaultArrangement();
    for (std::size_t row = 0; row < arrangement.size(); ++row) {
        // Rows without a section are left as the controls were built.
        if (arrangement[row].kind == SectionKind::None) continue;
        m_controls.rows[row].count->setText(QString::fromStdString(arrangement[row].countText));
        m_controls.rows[row].kind->setCurrentIndex(KindIndex(arrangement[row].kind));
    }
}

void MainWindow::FormCreate() {
    QListWidget* list = m_controls.emotions;
    list->item(kDefaultEmotion)->setSelected(true);
    list->item(kDeselectedEmotion)->setSelected(true);
    list->item(kDeselectedEmotion)->setSelected(false);
    // NoUpdate moves the current item without touching the selection, which the lines above have
    // just set.
    list->setCurrentItem(list->item(kDefaultEmotion), QItemSelectionModel::NoUpdate);
    list->scrollToItem(list->item(kDefaultEmotion), QAbstractItemView::PositionAtCenter);
}

void MainWindow::ConnectHandlers() {
    connect(m_controls.createSong, &QPushButton::clicked, this, &MainWindow::Button1Click);
    connect(m_controls.adjust, &QPushButton::clicked, this, &MainWindow::Button2Click);
    connect(m_controls.tempo, &QScrollBar::valueChanged, this, &MainWindow::TempoSelectScroll);
    connect(m_controls.tempoNumber, &QSpinBox::valueChanged, m_controls.tempo, &QScrollBar::setValue);
    connect(m_controls.minor, &QCheckBox::clicked, this, &MainWindow::CheckMinorClick);
    connect(m_controls.moodFilter, &QLineEdit::textChanged, this, [this](const QString& typed) {
        // Hidden moods stay selected: the filter only narrows what is shown.
        std::vector<bool> shown(static_cast<std::size_t>(m_controls.emotions->count()), false);
        for (const int mood : MoodsMatching(typed.toStdString())) shown[static_cast<std::size_t>(mood)] = true;
        for (int row = 0; row < m_controls.emotions->count(); ++row)
            m_controls.emotions->setRowHidden(row, !shown[static_cast<std::size_t>(row)]);
    });
    for (int kind = 0; kind < kSectionKindCount; ++kind)
        connect(m_controls.keepMelody[static_cast<std::size_t>(kind)], &QCheckBox::clicked, this,
                [this, kind] { MelodyKeepClick(kind); });
    connect(m_controls.play, &QPushButton::clicked, this, &MainWindow::PlayButClick);
    connect(m_controls.pause, &QPushButton::clicked, this, &MainWindow::PauseButClick);
    connect(m_controls.stop, &QPushButton::clicked, this, &MainWindow::StopButClick);
    connect(m_controls.band, &QCheckBox::toggled, this, &MainWindow::BandClick);
    connect(m_controls.matchMood, &QPushButton::clicked, this, &MainWindow::MatchMoodClick);
    connect(m_controls.seed, &SeedField::MakeAgainRequested, this, &MainWindow::MakeAgainClick);
    connect(m_controls.seed->Field(), &QLineEdit::textChanged, this, &MainWindow::Stabilize);
    connect(&m_transport, &Transport::StateChanged, this, &MainWindow::Stabilize);
    connect(m_controls.history, &HistoryPanel::EntryChosen, this, &MainWindow::HistoryEntryClick);
    connect(m_controls.history, &HistoryPanel::PinRequested, this, &MainWindow::HistoryPinClick);
    connect(m_controls.history, &HistoryPanel::RenameRequested, this, &MainWindow::HistoryRenameClick);
    connect(m_controls.history, &HistoryPanel::DeleteRequested, this, &MainWindow::HistoryDeleteClick);
    connect(m_controls.history->List(), &QListWidget::currentRowChanged, this, &MainWindow::HistoryEntryCurrent);
    connect(m_controls.songView, &SongView::SeekRequested, this, &MainWindow::SeekTo);
    // The player counts the file's ticks; the song view 960 a quarter.
    connect(&m_transport, &Transport::PositionChanged, this, [this](long tick) {
        const long division = m_inView ? m_inView->division : 960;
        m_controls.songView->SetPlayhead(division == 960 ? tick : tick * 960 / std::max(division, 1L));
    });

    connect(m_actions.newSong, &QAction::triggered, this, &MainWindow::Button1Click);
    connect(m_actions.makeAgain, &QAction::triggered, this, &MainWindow::MakeAgainClick);
    connect(m_actions.open, &QAction::triggered, this, &MainWindow::OpenClick);
    connect(m_actions.openFolder, &QAction::triggered, this, &MainWindow::OpenFolderClick);
    ConnectExports();
    connect(m_actions.quit, &QAction::triggered, this, &QWidget::close);
    connect(m_actions.playPause, &QAction::triggered, this, &MainWindow::PlayOrPause);
    connect(m_actions.stop, &QAction::triggered, this, &MainWindow::StopButClick);
    connect(m_actions.fitSong, &QAction::triggered, m_controls.songView, &SongView::FitSong);
    connect(m_actions.zoomIn, &QAction::triggered, m_controls.songView, &SongView::ZoomIn);
    connect(m_actions.zoomOut, &QAction::triggered, m_controls.songView, &SongView::ZoomOut);
    connect(m_actions.showSong, &QAction::triggered, this,
            [this] { m_controls.songTabs->setCurrentWidget(m_controls.topSplitter); });
    connect(m_actions.showReport, &QAction::triggered, this,
            [this] { m_controls.songTabs->setCurrentWidget(m_controls.report); });
    connect(m_actions.sound, &QAction::triggered, this, [this] {
        Sound().show();
        Sound().raise();
        Sound().activateWindow();
    });
    connect(m_actions.keys, &QAction::triggered, this, [this] {
        auto* shortcuts = findChild<ShortcutsDialog*>();
        if (!shortcuts) {
            shortcuts = new ShortcutsDialog(this);
            DescribeDialogButtons(*shortcuts);
        }
        shortcuts->show();
        shortcuts->raise();
        shortcuts->activateWindow();
    });
    connect(m_actions.about, &QAction::triggered, this, [this] {
        m_dialogs.ShowNote(this, QStringLiteral("Vorella %1\nSongs from moods: drums, chords and a melody, "
                                                "written as a Standard MIDI File.")
                                     .arg(QStringLiteral(VORELLA_VERSION)));
    });
}

void MainWindow::SetUpKeyboard() {
    // Return and Enter make a song wherever no control has a use for them:
    // routed by the focused control, never a shortcut, so an open drop-down,
    // a completer or an editor keeps them.
    m_controls.createSong->setDefault(true);
    RouteReturn(this, [this] { Button1Click(); }, {m_controls.history, m_controls.seed});
    // Space plays and pauses, T taps the tempo and L loops from anywhere but a text field.
    GiveKeysToShortcuts(*this, {Qt::Key_Space, Qt::Key_T, Qt::Key_L});
    // Ctrl+E, Ctrl+S and the other commands work from a text field too; its
    // own undo and redo of typing stay its own.
    GiveCtrlKeysToShortcuts(*this, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                    QKeySequence(Qt::CTRL | Qt::Key_Y)});

    const QList<QWidget*> order = ReadingOrder(m_controls);
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

// Every handler that can throw goes through here, because an exception must not leave a slot and
// enter Qt's event loop. A VorellaError is shown with its text unchanged; anything else is marked
// as unexpected.
void MainWindow::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const VorellaError& error) {
        m_dialogs.ShowError(this, QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        m_dialogs.ShowError(this, QStringLiteral("Unexpected error: %1").arg(QString::fromStdString(error.what())));
    } catch (...) {
        m_dialogs.ShowError(this, QStringLiteral("Unexpected error of unknown kind."));
    }
}

// MakeSong calls this after a failed run as well, so output may be only partly filled.
void MainWindow::ShowOutput(const Song& output) {
    ShowReport(m_controls.report, QString::fromStdString(output.report));
    m_controls.emotionSummary->setText(QString::fromStdString(output.summary));
    m_controls.emotionSummary->setToolTip(m_controls.emotionSummary->text());
}

void MainWindow::Button1Click() {
    Guarded([this] { MakeSong(m_session.NextSeed()); });
}

void MainWindow::MakeAgainClick() {
    Guarded([this] {
        const std::optional<HistoryEntry> earlier = m_inView ? m_inView->entry : std::nullopt;
        const std::uint32_t seed = m_controls.seed->Seed();
        if (MakeAgainMakesTheSongInView(seed))
            MakeTheSongInViewAgain();
        else
            MakeSong(seed);
        if (earlier) KeepOneEntry(*earlier);
    });
}

void MainWindow::KeepOneEntry(const HistoryEntry& earlier) {
    if (!m_inView || !m_inView->entry || m_inView->entry->folder == earlier.folder) return;
    const std::optional<HistoryEntry> kept = m_history->Listed(earlier.folder);
    if (!kept || !WindowHistory::SameSong(*m_inView->entry, *kept)) return;
    // The song made again is the one already kept: that entry stays the
    // song in view, and no second one is listed.
    m_history->DeleteForGood(*m_inView->entry);
    m_inView->entry = kept;
    m_inView->name = kept->name;
    m_controls.history->SetCurrent(kept->folder);
    m_songPath->setText(m_songPath->text() +
                        StatusText(" It is the kept song \u201C" + kept->Shown() + "\u201D, listed once."));
}

void MainWindow::MakeSong(std::uint32_t seed, const std::optional<SongRequest>& given, std::span<const SongEdit> edits,
                          const std::filesystem::path& keepFrom) {
    FinishStart();
    m_controls.spareNote->clear();
    m_transport.RunStarts();
    m_controls.report->clear();
    m_controls.spareStatus->clear();
    m_controls.emotionSummary->setText(QString::fromLatin1(kSummaryStart));
    m_songPath->clear();

    const SongRequest request = given ? *given : ReadRequest(m_controls, Console().Activity());
    SongOrder order{request, {edits.begin(), edits.end()}, {}, keepFrom};
    if (m_controls.band->isChecked())
        order.style = m_session.StyleNamed(m_controls.genre->currentText().toStdString()).name;
    RunProgress progress(*m_controls.progress);
    SongObserver observer;
    observer.progress = [&progress](int percent) { progress.Show(percent); };

    // output still holds the cleared report and the summary when the run
    // stops with an error; show those before the error box.
    Song output;
    std::optional<SessionSong> made;
    try {
        made = m_session.Make(order, seed, output, observer);
    } catch (...) {
        ShowOutput(output);
        throw;
    }
    ShowOutput(output);
    if (!output.complete) {
        // The report says so too, but it is the hidden tab: the status line is in view.
        if (request.emotions.empty()) m_songPath->setText(NoMoodStatus(m_inView.has_value()));
        return;
    }
    if (!output.chords.entries.empty()) m_controls.melodyInterval->setText(QString::number(output.lastInterval));

    // The run read C and Tenor for selectors with no item chosen; show that.
    if (m_controls.key->currentIndex() < 0) m_controls.key->setCurrentIndex(kDefaultKey);
    if (m_controls.vocalRange->currentIndex() < 0) m_controls.vocalRange->setCurrentIndex(kDefaultVocalRange);
    m_transport.RunCompleted();
    m_controls.progress->setValue(100);
    const std::filesystem::path written = output.outFile.empty() ? m_setup.workFolder / kOutFileName : output.outFile;
    m_songPath->setText(WrittenStatus(written, output.warnings));

    SongInView song;
    song.songFile = output.songFile;
    SongSketch sketch = SketchOfSong(output);
    if (made->band) {
        // Play, Pause, Stop and export take the band's file.
        song.bandFile = made->bandFile;
        m_transport.ShowSong(BandFilePath(written));
        AddBandLanes(sketch, *made->band);
    }
    song.midiFile = m_transport.SongFile();
    song.seed = seed;
    song.style = made->style;
    song.entry = m_history->ShowKept(made->kept);
    song.name = song.entry ? song.entry->name : MoodWords(request);
    if (const QString pruned = m_history->PrunedNote(); !pruned.isEmpty())
        m_songPath->setText(m_songPath->text() + QStringLiteral(" ") + pruned);
    song.recipe = RecipeOf(*made->song);
    song.band = made->band;
    song.song = made->song;
    ShowInView(std::move(song), std::move(sketch));
}

void MainWindow::ListStyles() {
    if (m_setup.styles.empty()) {
        try {
            m_setup.styles = LoadStyles(ShippedStyleFolders({}), {});
        } catch (const VorellaError&) {
            // The selector keeps its two built-in names; making a band then says what is missing.
        }
    }
    if (m_setup.styles.empty()) return;
    m_controls.genre->clear();
    m_session.SetStyles(m_setup.styles);
    for (const std::string& name : StyleNames(m_setup.styles)) m_controls.genre->addItem(QString::fromStdString(name));
    const int rock = m_controls.genre->findText(QStringLiteral("Rock"));
    m_controls.genre->setCurrentIndex(rock >= 0 ? rock : 0);
}

void MainWindow::BandClick() { m_controls.genre->setEnabled(m_controls.band->isChecked()); }

void MainWindow::MatchMoodClick() {
    Guarded([this] {
        const SongRequest request = ReadRequest(m_controls, Console().Activity());
        if (request.emotions.empty()) return;  // nothing to match: the run says so
        // The working folder comes first, followed by the pattern folders in the order of the
        // setup.
        std::vector<std::filesystem::path> folders{m_setup.workFolder};
        folders.insert(folders.end(), m_setup.patternFolders.begin(), m_setup.patternFolders.end());
        const MoodSettings mood = MatchMood(request.emotions, folders);
        // Setting the scroll bar is enough: its valueChanged runs TempoSelectScroll, which updates
        // the text and the number box.
        m_controls.tempo->setValue(mood.tempo);
        m_controls.minor->setChecked(mood.minor);
        CheckMinorClick();
        // For a major mood the choice between natural and harmonic minor is left as the user had
        // it.
        if (mood.minor) (mood.harmonic ? m_controls.harmonicMinor : m_controls.naturalMinor)->setChecked(true);
    });
}

void MainWindow::ShowInView(SongInView song, SongSketch sketch, bool editStep) {
    if (!editStep) m_editor->ClearUndo();
    m_inViewDeleted = false;
    if (song.seedKnown) m_controls.seed->ShowSeed(song.seed);
    m_controls.history->SetCurrent(song.entry ? song.entry->folder : std::filesystem::path());
    if (song.name.empty())
        song.name = song.entry ? song.entry->name : song.recipe ? MoodWords(song.recipe->request) : "song";
    // A drag takes a copy of the song named after it, which stays as it is
    // when the next song replaces out.mid.
    m_controls.songView->ShowSketch(std::move(sketch), NamedCopy(m_dragFolder, song.name, song.songFile));
    m_inView = std::move(song);
    Stabilize();
}

void MainWindow::HistoryEntryClick(int row) {
    Guarded([this, row] {
        if (!LoadEntry(row)) return;
        m_transport.PlayButClick();
        // The transport's own label says whether it plays; this line only says which song.
        m_songPath->setText(StatusText("The kept song " + m_inView->entry->folder.string()));
    });
}

// show alone would not bring forward a console that is already open behind another window.
void MainWindow::Button2Click() {
    Console().show();
    Console().raise();
    Console().activateWindow();
}

void MainWindow::TempoSelectScroll() {
    m_controls.tempoText->setText(QStringLiteral("%1 b.p.m.").arg(m_controls.tempo->value()));
    m_controls.tempoNumber->setValue(m_controls.tempo->value());
}

// Only the visibility changes, so the choice of minor scale survives unticking and ticking the
// box.
void MainWindow::CheckMinorClick() {
    const bool minorKey = m_controls.minor->isChecked();
    m_controls.naturalMinor->setVisible(minorKey);
    m_controls.harmonicMinor->setVisible(minorKey);
}

void MainWindow::MelodyKeepClick(int kind) { m_controls.keepChords[static_cast<std::size_t>(kind)]->setChecked(true); }

void MainWindow::PlayButClick() {
    Guarded([this] { m_transport.PlayButClick(); });
}

void MainWindow::PauseButClick() {
    Guarded([this] { m_transport.PauseButClick(); });
}

void MainWindow::StopButClick() {
    Guarded([this] { m_transport.StopButClick(); });
}

void MainWindow::PlayOrPause() {
    Guarded([this] { m_transport.PlayOrPause(); });
}

void MainWindow::SeekTo(long tick) {
    const long division = m_inView ? m_inView->division : 960;
    Guarded([this, tick, division] { m_transport.Seek(division == 960 ? tick : tick * division / 960); });
}

void MainWindow::ConnectExports() {
    // Each takes the song in view; without one there is nothing to export.
    const auto on = [this](auto* sender, auto signal, std::function<void(const SongInView&)> exported) {
        connect(sender, signal, this, [this, exported = std::move(exported)] {
            Guarded([this, &exported] {
                if (m_inView) exported(*m_inView);
            });
        });
    };
    const auto saveAs = [this](const SongInView& song) { m_exports->SaveSongAs(song); };
    const auto wav = [this](const SongInView& song) { m_exports->ExportWav(song, m_playing->WavClicks()); };
    on(m_controls.saveSongAs, &QPushButton::clicked, saveAs);
    on(m_actions.saveAs, &QAction::triggered, saveAs);
    on(m_controls.exportWav, &QPushButton::clicked, wav);
    on(m_actions.exportWav, &QAction::triggered, wav);
    on(m_actions.exportStems, &QAction::triggered, [this](const SongInView& song) { m_exports->ExportStems(song); });
    on(m_actions.exportLeadSheet, &QAction::triggered,
       [this](const SongInView& song) { m_exports->ExportLeadSheet(song); });
}

ViewedFacts MainWindow::Facts() const {
    ViewedFacts facts;
    facts.seedTyped = m_controls.seed->HasSeed();
    if (!m_inView) {
        facts.song = m_inViewDeleted ? ViewedSong::Deleted : ViewedSong::None;
        return facts;
    }
    facts.band = m_inView->bandFile.has_value();
    if (m_inView->readOnly || (!m_inView->song && !m_inView->recipe))
        facts.song = ViewedSong::Foreign;
    else
        facts.song = m_inView->song ? ViewedSong::Made : ViewedSong::Kept;
    return facts;
}

void MainWindow::Stabilize() {
    if (!m_editor) return;  // still being built
    PlaybackState playback = PlaybackState::NoSong;
    switch (m_transport.CurrentState()) {
        case Transport::State::NoSong: break;
        case Transport::State::Ready: playback = PlaybackState::Stopped; break;
        case Transport::State::Playing: playback = PlaybackState::Playing; break;
        case Transport::State::Paused: playback = PlaybackState::Paused; break;
    }
    const CommandStates states = CommandStatesFor(Facts(), playback);
    m_controls.saveSongAs->setEnabled(states.saveAs);
    m_actions.saveAs->setEnabled(states.saveAs);
    m_controls.exportWav->setEnabled(states.exportWav);
    m_actions.exportWav->setEnabled(states.exportWav);
    m_actions.exportStems->setEnabled(states.exportStems);
    m_actions.exportLeadSheet->setEnabled(states.exportLeadSheet);
    m_actions.playPause->setEnabled(states.playPause);
    m_actions.stop->setEnabled(states.stop);
    m_actions.makeAgain->setEnabled(states.makeAgain);
    m_editor->Stabilize(states);
}

}  // namespace vorella
