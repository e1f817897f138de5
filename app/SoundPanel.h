#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Transport.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSettings;
class QSlider;
class QSpinBox;

namespace vorella {

class Dialogs;

/// The sound choice as the settings keep it between starts: "sound/soundFont"
/// (a file, or empty for the default), "sound/volume" (0 .. 100) and
/// "sound/loudness" (the exports' LUFS, -36 .. -6).
SoundChoice LoadSoundChoice(const QSettings& settings);
void SaveSoundChoice(QSettings& settings, const SoundChoice& sound);

/// The SoundFont that plays and exports with this choice: VORELLA_SOUNDFONT
/// when it is set, else the chosen file; empty means FluidSynth's or the
/// system's default (FindSoundFont).
std::filesystem::path SoundFontInUse(const SoundChoice& sound);

/// The folders the sound panel lists SoundFonts from: the system's
/// SoundFont folders (/usr/share/sounds/sf2, sf3, ...); none in a build
/// without audio.
std::vector<std::filesystem::path> DefaultSoundFontFolders();

/// "Sound": the General MIDI SoundFont, chosen from those installed in the
/// SoundFont folders or any file the user picks, and the master volume. Every
/// change is kept in the settings at once and announced by SoundChanged; it
/// takes effect at the next Play or export.
class SoundPanel final : public QDialog {
    Q_OBJECT

public:
    /// @param settings where the choice is kept; must outlive the panel
    /// @param folders  searched for .sf2 and .sf3 files
    SoundPanel(Dialogs& dialogs, QSettings& settings, std::vector<std::filesystem::path> folders,
               QWidget* parent = nullptr);

    const SoundChoice& Choice() const { return m_choice; }
    /// Chooses a SoundFont file (empty: the default), listing it when it is
    /// not listed yet.
    void ChooseSoundFont(const std::filesystem::path& soundFont);
    /// Sets the master volume, 0 .. 100 percent.
    void SetVolume(int percent);
    /// Sets the loudness every export is mastered to, -36 .. -6 LUFS (clamped).
    void SetLoudness(double lufs);
    /// "Choose File…": asks for a SoundFont file and chooses it.
    void ChooseFileClick();
    /// Chooses FluidSynth's audio driver and device (empty: the defaults).
    void ChooseAudio(const std::string& driver, const std::string& device);
    /// Chooses the MIDI port to play through (empty: FluidSynth).
    void ChooseMidiPort(const std::string& port);
    /// Lists the audio drivers, the chosen driver's devices and the MIDI
    /// ports again, as the system has them now. Loads FluidSynth.
    void RefreshLists();

protected:
    /// The lists are made when the panel first shows, so the window starts
    /// without loading FluidSynth.
    void showEvent(QShowEvent* event) override;

signals:
    void SoundChanged(const vorella::SoundChoice& sound);

private:
    /// Keeps and announces the choice; shows the note.
    void Changed();
    void Stabilize();
    int IndexOf(const std::filesystem::path& soundFont) const;

    Dialogs& m_dialogs;
    QSettings& m_settings;
    SoundChoice m_choice;
    QComboBox* m_soundFonts = nullptr;
    QPushButton* m_chooseFile = nullptr;
    QSlider* m_volume = nullptr;
    QSpinBox* m_volumeNumber = nullptr;
    QDoubleSpinBox* m_loudness = nullptr;
    QLabel* m_note = nullptr;
    QComboBox* m_drivers = nullptr;
    QComboBox* m_devices = nullptr;
    QCheckBox* m_throughMidi = nullptr;
    QComboBox* m_midiPorts = nullptr;
    QPushButton* m_refresh = nullptr;
    bool m_listed = false;
};

}  // namespace vorella
