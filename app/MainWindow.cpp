#include "app/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

#include <exception>

#include "app/AdjustConsole.h"
#include "app/Dialogs.h"
#include "app/ReportView.h"
#include "app/RequestFromControls.h"
#include "app/WavExport.h"
#include "base/VorellaError.h"
#include "plan/Emotions.h"

namespace vorella {

namespace {

/// FormCreate selects this emotion as well and deselects it again, so that the
/// default emotion is the only one selected when the window appears.
constexpr int kDeselectedEmotion = 97;

WindowControls BuildInto(QMainWindow* window) {
    auto* central = new QWidget(window);
    central->setObjectName(QStringLiteral("Central"));
    window->setCentralWidget(central);
    return BuildWindowControls(central);
}

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

MainWindow::MainWindow(RandomSource& random, Dialogs& dialogs, WindowSetup setup)
    : m_random(random),
      m_dialogs(dialogs),
      m_setup(std::move(setup)),
      m_controls(BuildInto(this)),
      m_console(std::make_unique<AdjustConsole>()),
      m_transport(TransportControls{m_controls.play, m_controls.pause, m_controls.stop,
                                    m_controls.playbackStatus, m_controls.exportWav},
                  m_setup.workFolder / kOutFileName, m_setup.makePlayer) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Vorella"));
    m_songPath = new QLabel(this);
    m_songPath->setObjectName(QStringLiteral("SongPath"));
    m_songPath->setTextFormat(Qt::PlainText);
    m_songPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(m_songPath, 1);

    SetDefaultArrangement();
    ConnectHandlers();
    FormCreate();

    QSize size = sizeHint().expandedTo(QSize(892, 748));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);
}

MainWindow::~MainWindow() = default;

void MainWindow::SetDefaultArrangement() {
    const auto arrangement = DefaultArrangement();
    for (std::size_t row = 0; row < arrangement.size(); ++row) {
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
    list->setCurrentItem(list->item(kDefaultEmotion), QItemSelectionModel::NoUpdate);
    list->scrollToItem(list->item(kDefaultEmotion), QAbstractItemView::PositionAtCenter);
}

void MainWindow::ConnectHandlers() {
    connect(m_controls.createSong, &QPushButton::clicked, this, &MainWindow::Button1Click);
    connect(m_controls.adjust, &QPushButton::clicked, this, &MainWindow::Button2Click);
    connect(m_controls.tempo, &QScrollBar::valueChanged, this, &MainWindow::TempoSelectScroll);
    connect(m_controls.minor, &QCheckBox::clicked, this, &MainWindow::CheckMinorClick);
    for (int kind = 0; kind < kSectionKindCount; ++kind)
        connect(m_controls.keepMelody[static_cast<std::size_t>(kind)], &QCheckBox::clicked, this,
                [this, kind] { MelodyKeepClick(kind); });
    connect(m_controls.play, &QPushButton::clicked, this, &MainWindow::PlayButClick);
    connect(m_controls.pause, &QPushButton::clicked, this, &MainWindow::PauseButClick);
    connect(m_controls.stop, &QPushButton::clicked, this, &MainWindow::StopButClick);
    connect(m_controls.exportWav, &QPushButton::clicked, this, &MainWindow::ExportWavClick);
}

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

void MainWindow::ShowOutput(const Song& output) {
    ShowReport(m_controls.report, QString::fromStdString(output.report));
    m_controls.emotionSummary->setText(QString::fromStdString(output.summary));
    m_controls.emotionSummary->setToolTip(m_controls.emotionSummary->text());
}

void MainWindow::Button1Click() {
    Guarded([this] {
        m_controls.spareNote->clear();
        m_transport.RunStarts();
        m_controls.report->clear();
        m_controls.spareStatus->clear();
        m_controls.emotionSummary->setText(QString::fromLatin1(kSummaryStart));
        m_songPath->clear();

        const SongRequest request = ReadRequest(m_controls, m_console->Activity());
        SongFolders folders{m_setup.workFolder, m_setup.patternFolders};
        SongObserver observer;
        observer.progress = [this](int percent) {
            m_controls.progress->setValue(percent);
            m_controls.progress->repaint();
        };

        // The caller's output still holds the cleared report and the summary
        // when the run stops with an error; show those before the error box.
        Song output;
        try {
            CreateSong(request, m_state, m_random, folders, output, observer);
        } catch (...) {
            ShowOutput(output);
            throw;
        }
        ShowOutput(output);
        if (!output.complete) return;
        if (!output.chords.entries.empty()) m_controls.melodyInterval->setText(QString::number(output.lastInterval));

        // The run read C and Tenor for selectors with no item chosen; show that.
        if (m_controls.key->currentIndex() < 0) m_controls.key->setCurrentIndex(kDefaultKey);
        if (m_controls.vocalRange->currentIndex() < 0) m_controls.vocalRange->setCurrentIndex(kDefaultVocalRange);
        m_transport.RunCompleted();
        m_controls.progress->setValue(100);
        const std::filesystem::path written = output.outFile.empty() ? m_setup.workFolder / kOutFileName : output.outFile;
        m_songPath->setText(QStringLiteral("Song written to %1").arg(PathText(written)));
    });
}

void MainWindow::Button2Click() {
    m_console->show();
    m_console->raise();
    m_console->activateWindow();
}

void MainWindow::TempoSelectScroll() {
    m_controls.tempoText->setText(QStringLiteral("%1 b.p.m.").arg(m_controls.tempo->value()));
}

void MainWindow::CheckMinorClick() {
    const bool minorKey = m_controls.minor->isChecked();
    m_controls.naturalMinor->setVisible(minorKey);
    m_controls.harmonicMinor->setVisible(minorKey);
}

void MainWindow::MelodyKeepClick(int kind) {
    m_controls.keepChords[static_cast<std::size_t>(kind)]->setChecked(true);
}

void MainWindow::PlayButClick() {
    Guarded([this] { m_transport.PlayButClick(); });
}

void MainWindow::PauseButClick() {
    Guarded([this] { m_transport.PauseButClick(); });
}

void MainWindow::StopButClick() {
    Guarded([this] { m_transport.StopButClick(); });
}

void MainWindow::ExportWavClick() {
    Guarded([this] {
        const std::filesystem::path written =
            ExportWav(this, m_dialogs, m_setup.workFolder / kOutFileName, m_setup.workFolder);
        if (!written.empty()) m_songPath->setText(QStringLiteral("WAV written to %1").arg(PathText(written)));
    });
}

}  // namespace vorella
