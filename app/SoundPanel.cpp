#include "app/SoundPanel.h"
#include "app/WindowText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/Dialogs.h"
#include "app/SoundFontCheck.h"
#include "base/VorellaError.h"
#include "export/MidiPorts.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/AudioDrivers.h"
#include "audio/SoundFonts.h"
#endif

namespace vorella {

namespace {

const QString kSoundFontKey = QStringLiteral("sound/soundFont");
const QString kVolumeKey = QStringLiteral("sound/volume");
const QString kLoudnessKey = QStringLiteral("sound/loudness");
/// The loudness an export can be mastered to, in LUFS (as audio/Mastering.h allows).
constexpr double kLowestLoudness = -36.0;
constexpr double kHighestLoudness = -6.0;
const QString kAudioDriverKey = QStringLiteral("sound/audioDriver");
const QString kAudioDeviceKey = QStringLiteral("sound/audioDevice");
const QString kMidiPortKey = QStringLiteral("sound/midiPort");

std::vector<std::filesystem::path> Installed(const std::vector<std::filesystem::path>& folders) {
#ifdef VORELLA_HAVE_AUDIO
    return InstalledSoundFonts(folders);
#else
    (void)folders;
    return {};
#endif
}

std::vector<std::string> Drivers() {
#ifdef VORELLA_HAVE_AUDIO
    return AudioDrivers();
#else
    return {};
#endif
}

std::vector<std::string> Devices(const std::string& driver) {
#ifdef VORELLA_HAVE_AUDIO
    return AudioDevices(driver);
#else
    (void)driver;
    return {};
#endif
}

/// Fills box with a first entry for the default and then items, keeping
/// chosen (listed even when the system no longer has it) as the current one.
void Fill(QComboBox* box, const QString& defaultText, const std::vector<std::string>& items,
          const std::string& chosen) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(defaultText, QString());
    for (const std::string& item : items) box->addItem(QString::fromStdString(item), QString::fromStdString(item));
    int index = box->findData(QString::fromStdString(chosen));
    if (index < 0) {
        box->addItem(QString::fromStdString(chosen), QString::fromStdString(chosen));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

}  // namespace

SoundChoice LoadSoundChoice(const QSettings& settings) {
    SoundChoice sound;
    sound.soundFont = settings.value(kSoundFontKey).toString().toStdString();
    bool number = false;
    const int volume = settings.value(kVolumeKey, sound.volumePercent).toInt(&number);
    if (number) sound.volumePercent = std::clamp(volume, 0, 100);
    const double loudness = settings.value(kLoudnessKey, sound.loudnessLufs).toDouble(&number);
    if (number && std::isfinite(loudness)) sound.loudnessLufs = std::clamp(loudness, kLowestLoudness, kHighestLoudness);
    sound.audioDriver = settings.value(kAudioDriverKey).toString().toStdString();
    sound.audioDevice = settings.value(kAudioDeviceKey).toString().toStdString();
    sound.midiPort = settings.value(kMidiPortKey).toString().toStdString();
    return sound;
}

void SaveSoundChoice(QSettings& settings, const SoundChoice& sound) {
    settings.setValue(kSoundFontKey, PathText(sound.soundFont));
    settings.setValue(kVolumeKey, sound.volumePercent);
    settings.setValue(kLoudnessKey, sound.loudnessLufs);
    settings.setValue(kAudioDriverKey, QString::fromStdString(sound.audioDriver));
    settings.setValue(kAudioDeviceKey, QString::fromStdString(sound.audioDevice));
    settings.setValue(kMidiPortKey, QString::fromStdString(sound.midiPort));
    settings.sync();
}

std::filesystem::path SoundFontInUse(const SoundChoice& sound) {
    // A variable that is set but empty counts as not set; Stabilize tests it the same way, so the
    // note and the font used agree.
    if (const char* chosen = std::getenv("VORELLA_SOUNDFONT"); chosen && *chosen) return chosen;
    return sound.soundFont;
}

std::vector<std::filesystem::path> DefaultSoundFontFolders() {
#ifdef VORELLA_HAVE_AUDIO
    return SystemSoundFontFolders();
#else
    return {};
#endif
}

SoundPanel::SoundPanel(Dialogs& dialogs, QSettings& settings, std::vector<std::filesystem::path> folders,
                       QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_settings(settings), m_choice(LoadSoundChoice(settings)) {
    setObjectName(QStringLiteral("SoundPanel"));
    setWindowTitle(QStringLiteral("Sound"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    m_soundFonts = new QComboBox(this);
    m_soundFonts->setObjectName(QStringLiteral("SoundFontSelect"));
    m_soundFonts->addItem(QStringLiteral("Default General MIDI SoundFont"), QString());
    for (const std::filesystem::path& soundFont : Installed(folders))
        m_soundFonts->addItem(QString::fromStdString(soundFont.filename().string()), PathText(soundFont));
    m_chooseFile = new QPushButton(QStringLiteral("Choose &File\u2026"), this);
    m_chooseFile->setObjectName(QStringLiteral("ChooseSoundFont"));
    auto* soundFontRow = new QHBoxLayout;
    soundFontRow->addWidget(m_soundFonts, 1);
    soundFontRow->addWidget(m_chooseFile);
    auto* soundFontLabel = new QLabel(QStringLiteral("&SoundFont:"), this);
    soundFontLabel->setBuddy(m_soundFonts);
    form->addRow(soundFontLabel, soundFontRow);

    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("VolumeSlider"));
    m_volume->setRange(0, 100);
    m_volume->setPageStep(10);
    m_volumeNumber = new QSpinBox(this);
    m_volumeNumber->setObjectName(QStringLiteral("VolumeSpin"));
    m_volumeNumber->setRange(0, 100);
    m_volumeNumber->setSuffix(QStringLiteral(" %"));
    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(m_volume, 1);
    volumeRow->addWidget(m_volumeNumber);
    auto* volumeLabel = new QLabel(QStringLiteral("Master &volume:"), this);
    volumeLabel->setBuddy(m_volume);
    form->addRow(volumeLabel, volumeRow);

    m_loudness = new QDoubleSpinBox(this);
    m_loudness->setObjectName(QStringLiteral("LoudnessSpin"));
    m_loudness->setRange(kLowestLoudness, kHighestLoudness);
    m_loudness->setDecimals(1);
    m_loudness->setSingleStep(0.5);
    m_loudness->setSuffix(QStringLiteral(" LUFS"));
    m_loudness->setToolTip(
        QStringLiteral("How loud exported WAV files and stems come out: -16 LUFS for music, -14 for streaming"));
    auto* loudnessLabel = new QLabel(QStringLiteral("Export &loudness:"), this);
    loudnessLabel->setBuddy(m_loudness);
    form->addRow(loudnessLabel, m_loudness);
    m_drivers = new QComboBox(this);
    m_drivers->setObjectName(QStringLiteral("AudioDriverSelect"));
    auto* driverLabel = new QLabel(QStringLiteral("Audio &driver:"), this);
    driverLabel->setBuddy(m_drivers);
    form->addRow(driverLabel, m_drivers);
    m_devices = new QComboBox(this);
    m_devices->setObjectName(QStringLiteral("AudioDeviceSelect"));
    // Most drivers list no devices (ALSA takes "hw:1,0" and the like), so a
    // device name can be typed too.
    m_devices->setEditable(true);
    m_devices->setInsertPolicy(QComboBox::NoInsert);
    auto* deviceLabel = new QLabel(QStringLiteral("Audio d&evice:"), this);
    deviceLabel->setBuddy(m_devices);
    form->addRow(deviceLabel, m_devices);

    m_throughMidi = new QCheckBox(QStringLiteral("Play through a &MIDI port"), this);
    m_throughMidi->setObjectName(QStringLiteral("PlayThroughMidiPort"));
    m_midiPorts = new QComboBox(this);
    m_midiPorts->setObjectName(QStringLiteral("MidiPortSelect"));
    m_midiPorts->setAccessibleName(QStringLiteral("MIDI port"));
    m_refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("RefreshPorts"));
    auto* midiRow = new QHBoxLayout;
    midiRow->addWidget(m_midiPorts, 1);
    midiRow->addWidget(m_refresh);
    form->addRow(m_throughMidi, midiRow);
    layout->addLayout(form);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("SoundFontNote"));
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);
    layout->addWidget(m_note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);

    // The kept choice: a file no longer listed is listed again, so it shows.
    const int chosen = IndexOf(m_choice.soundFont);
    if (chosen < 0) {
        m_soundFonts->addItem(QString::fromStdString(m_choice.soundFont.filename().string()),
                              PathText(m_choice.soundFont));
        m_soundFonts->setCurrentIndex(m_soundFonts->count() - 1);
    } else {
        m_soundFonts->setCurrentIndex(chosen);
    }
    m_volume->setValue(m_choice.volumePercent);
    m_volumeNumber->setValue(m_choice.volumePercent);
    m_loudness->setValue(m_choice.loudnessLufs);

    connect(m_soundFonts, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) ChooseSoundFont(m_soundFonts->itemData(index).toString().toStdString());
    });
    connect(m_chooseFile, &QPushButton::clicked, this, &SoundPanel::ChooseFileClick);
    connect(m_volume, &QSlider::valueChanged, this, &SoundPanel::SetVolume);
    connect(m_volumeNumber, &QSpinBox::valueChanged, this, &SoundPanel::SetVolume);
    connect(m_loudness, &QDoubleSpinBox::valueChanged, this, &SoundPanel::SetLoudness);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    // Until the lists are made, the kept choice shows alone.
    Fill(m_drivers, QStringLiteral("Default"), {}, m_choice.audioDriver);
    Fill(m_devices, QStringLiteral("Default"), {}, m_choice.audioDevice);
    Fill(m_midiPorts, QStringLiteral("No port chosen"), {}, m_choice.midiPort);
    m_throughMidi->setChecked(!m_choice.midiPort.empty());
    connect(m_drivers, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        ChooseAudio(m_drivers->itemData(index).toString().toStdString(), std::string());
        Fill(m_devices, QStringLiteral("Default"),
             m_listed ? Devices(m_choice.audioDriver) : std::vector<std::string>{}, std::string());
    });
    connect(m_devices, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) ChooseAudio(m_choice.audioDriver, m_devices->itemData(index).toString().toStdString());
    });
    connect(m_devices->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString typed = m_devices->currentText().trimmed();
        const int listed = m_devices->findText(typed);
        ChooseAudio(m_choice.audioDriver,
                    listed >= 0 ? m_devices->itemData(listed).toString().toStdString() : typed.toStdString());
    });
    connect(m_throughMidi, &QCheckBox::toggled, this, [this](bool on) {
        ChooseMidiPort(on ? m_midiPorts->currentData().toString().toStdString() : std::string());
    });
    connect(m_midiPorts, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && m_throughMidi->isChecked())
            ChooseMidiPort(m_midiPorts->itemData(index).toString().toStdString());
    });
    connect(m_refresh, &QPushButton::clicked, this, &SoundPanel::RefreshLists);
    Stabilize();
}

void SoundPanel::showEvent(QShowEvent* event) {
    if (!m_listed) RefreshLists();
    QDialog::showEvent(event);
}

void SoundPanel::RefreshLists() {
    m_listed = true;
    std::vector<std::string> drivers;
    std::vector<std::string> devices;
    try {
        drivers = Drivers();
        devices = Devices(m_choice.audioDriver);
    } catch (const VorellaError&) {
        // Without FluidSynth only the kept choice is listed; playing says why.
    }
    Fill(m_drivers, QStringLiteral("Default"), drivers, m_choice.audioDriver);
    Fill(m_devices, QStringLiteral("Default"), devices, m_choice.audioDevice);
    std::vector<std::string> ports;
    for (const MidiPortName& port : ListMidiOutPorts()) ports.push_back(port.Text());
    Fill(m_midiPorts, QStringLiteral("No port chosen"), ports,
         m_choice.midiPort.empty() && !ports.empty() ? ports.front() : m_choice.midiPort);
    Stabilize();
}

void SoundPanel::ChooseAudio(const std::string& driver, const std::string& device) {
    if (driver == m_choice.audioDriver && device == m_choice.audioDevice) return Stabilize();
    m_choice.audioDriver = driver;
    m_choice.audioDevice = device;
    Changed();
}

void SoundPanel::ChooseMidiPort(const std::string& port) {
    {
        const QSignalBlocker blocker(m_throughMidi);
        m_throughMidi->setChecked(!port.empty());
    }
    if (port == m_choice.midiPort) return Stabilize();
    m_choice.midiPort = port;
    Changed();
}

int SoundPanel::IndexOf(const std::filesystem::path& soundFont) const {
    // Gives -1 when no item has exactly this text, so two spellings of one file count as two
    // entries.
    return m_soundFonts->findData(PathText(soundFont));
}

void SoundPanel::ChooseSoundFont(const std::filesystem::path& soundFont) {
    int index = IndexOf(soundFont);
    if (index < 0) {
        m_soundFonts->addItem(QString::fromStdString(soundFont.filename().string()), PathText(soundFont));
        index = m_soundFonts->count() - 1;
    }
    {
        // setCurrentIndex would otherwise emit currentIndexChanged and enter this method again
        // before m_choice holds the new file.
        const QSignalBlocker blocker(m_soundFonts);
        m_soundFonts->setCurrentIndex(index);
    }
    if (soundFont == m_choice.soundFont) return Stabilize();
    m_choice.soundFont = soundFont;
    Changed();
}

void SoundPanel::SetVolume(int percent) {
    percent = std::clamp(percent, 0, 100);
    {
        // Slider and spin box are both connected to this method, so setting either must stay
        // silent. Dragging the slider from 100 to 40 sets both widgets to 40 and then reaches
        // Changed once.
        const QSignalBlocker sliderBlocker(m_volume);
        const QSignalBlocker numberBlocker(m_volumeNumber);
        m_volume->setValue(percent);
        m_volumeNumber->setValue(percent);
    }
    if (percent == m_choice.volumePercent) return;
    m_choice.volumePercent = percent;
    Changed();
}

void SoundPanel::SetLoudness(double lufs) {
    if (!std::isfinite(lufs)) return;
    lufs = std::clamp(lufs, kLowestLoudness, kHighestLoudness);
    {
        const QSignalBlocker blocker(m_loudness);
        m_loudness->setValue(lufs);
    }
    if (lufs == m_choice.loudnessLufs) return;
    m_choice.loudnessLufs = lufs;
    Changed();
}

void SoundPanel::ChooseFileClick() {
    const std::filesystem::path folder =
        m_choice.soundFont.empty() ? std::filesystem::path("/usr/share/sounds") : m_choice.soundFont.parent_path();
    const QString file = m_dialogs.AskSoundFontFile(this, PathText(folder));
    if (file.isEmpty()) return;
    // Refused now, while the user is choosing, rather than at the next Play.
    if (const std::optional<QString> trouble = PickedSoundFontTrouble(file.toStdString())) {
        m_dialogs.ShowError(this, *trouble);
        return;
    }
    ChooseSoundFont(file.toStdString());
}

void SoundPanel::Changed() {
    // Saved before the signal, so a slot that reads the settings finds the new choice.
    SaveSoundChoice(m_settings, m_choice);
    Stabilize();
    emit SoundChanged(m_choice);
}

void SoundPanel::Stabilize() {
    QString note;
    if (const char* variable = std::getenv("VORELLA_SOUNDFONT"); variable && *variable)
        note = QStringLiteral("VORELLA_SOUNDFONT is set, so %1 plays whatever is chosen here.")
                   .arg(QString::fromLocal8Bit(variable));
    else if (!m_choice.soundFont.empty())
        note = QStringLiteral("Plays with %1.").arg(PathText(m_choice.soundFont));
    else
        note = QStringLiteral("Plays with FluidSynth's default SoundFont, else the system's General MIDI one.");
    if (!m_choice.midiPort.empty())
        note = QStringLiteral(
                   "Plays through the MIDI port %1; its synthesizer sets the sound and the volume. "
                   "Export WAV still uses the SoundFont.")
                   .arg(QString::fromStdString(m_choice.midiPort));
    else if (!HaveMidiPorts())
        note += QStringLiteral(" This Vorella was built without MIDI out (librtmidi-dev).");
    m_note->setText(note + QStringLiteral(" Changes take effect at the next Play or export."));
    m_midiPorts->setEnabled(HaveMidiPorts());
    m_throughMidi->setEnabled(HaveMidiPorts() || !m_choice.midiPort.empty());
    m_refresh->setEnabled(HaveMidiPorts());
    m_soundFonts->setToolTip(PathText(m_choice.soundFont));
}

}  // namespace vorella
