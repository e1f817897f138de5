/*
 * Keeps the user's SoundFont and master volume: reads them from the settings, shows them in a
 * dialog and stores each change. Widget signals, the file question and outside callers all arrive
 * at ChooseSoundFont or SetVolume, which bring the widgets in line, compare with m_choice and call
 * Changed only for a real difference. Changed then saves, refreshes the note and emits
 * SoundChanged, in that order. The environment variable VORELLA_SOUNDFONT stands above the stored
 * file without altering it.
 */
#include "app/SoundPanel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "app/Dialogs.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/SoundFonts.h"
#endif

namespace vorella {

namespace {

const QString kSoundFontKey = QStringLiteral("sound/soundFont");
const QString kVolumeKey = QStringLiteral("sound/volume");

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

std::vector<std::filesystem::path> Installed(const std::vector<std::filesystem::path>& folders) {
#ifdef VORELLA_HAVE_AUDIO
    return InstalledSoundFonts(folders);
#else
    (void)folders;
    return {};
#endif
}

}  // namespace

// The default volume from SoundChoice stays unless the stored value converts to an integer. A
// stored 150 becomes 100 and -5 becomes 0, while text such as "loud" leaves number false and the
// volume at 100.
SoundChoice LoadSoundChoice(const QSettings& settings) {
    SoundChoice sound;
    sound.soundFont = settings.value(kSoundFontKey).toString().toStdString();
    bool number = false;
    const int volume = settings.value(kVolumeKey, sound.volumePercent).toInt(&number);
    if (number) sound.volumePercent = std::clamp(volume, 0, 100);
    return sound;
}

void SaveSoundChoice(QSettings& settings, const SoundChoice& sound) {
    settings.setValue(kSoundFontKey, PathText(sound.soundFont));
    settings.setValue(kVolumeKey, sound.volumePercent);
    // Writes out at once instead of leaving it to QSettings to do later, so a choice outlasts a
    // crash right after it.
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

// Reads the stored choice first, then builds the widgets around it. The folders are searched once,
// here, so a SoundFont installed while the panel exists does not appear by itself.
SoundPanel::SoundPanel(Dialogs& dialogs, QSettings& settings, std::vector<std::filesystem::path> folders,
                       QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_settings(settings), m_choice(LoadSoundChoice(settings)) {
    setObjectName(QStringLiteral("SoundPanel"));
    setWindowTitle(QStringLiteral("Sound"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    m_soundFonts = new QComboBox(this);
    m_soundFonts->setObjectName(QStringLiteral("SoundFontSelect"));
    // Empty item data stands for the default, so picking this entry passes an empty path to
    // ChooseSoundFont.
    m_soundFonts->addItem(QStringLiteral("Default General MIDI SoundFont"), QString());
    // Items show the bare file name but carry the full path, so equal names from two folders stay
    // separate choices.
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
    // The signals are connected further down, so filling in the stored values neither saves nor
    // announces anything.
    m_volume->setValue(m_choice.volumePercent);
    m_volumeNumber->setValue(m_choice.volumePercent);

    connect(m_soundFonts, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) ChooseSoundFont(m_soundFonts->itemData(index).toString().toStdString());
    });
    connect(m_chooseFile, &QPushButton::clicked, this, &SoundPanel::ChooseFileClick);
    connect(m_volume, &QSlider::valueChanged, this, &SoundPanel::SetVolume);
    connect(m_volumeNumber, &QSpinBox::valueChanged, this, &SoundPanel::SetVolume);
    // Close has the reject role; hiding keeps the panel and the files added to its list.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    Stabilize();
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

void SoundPanel::ChooseFileClick() {
    const std::filesystem::path folder =
        m_choice.soundFont.empty() ? std::filesystem::path("/usr/share/sounds") : m_choice.soundFont.parent_path();
    const QString file = m_dialogs.AskSoundFontFile(this, PathText(folder));
    // An empty answer means cancelled; passing it on would choose the default instead.
    if (!file.isEmpty()) ChooseSoundFont(file.toStdString());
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
    m_note->setText(note + QStringLiteral(" Changes take effect at the next Play or export."));
    m_soundFonts->setToolTip(PathText(m_choice.soundFont));
}

}  // namespace vorella
