// The sound panel: the SoundFonts of the system's folders, the one chosen
// and the volume kept across a restart, and VORELLA_SOUNDFONT winning.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVariant>

#include "WindowFixture.h"
#include "app/SoundPanel.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

struct SoundLog {
    std::vector<SoundChoice> made;
};

class FakeSoundPlayer final : public PlaybackDevice {
public:
    void Open(const Bytes&, const std::filesystem::path&) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Close() override {}
    void Seek(int) override {}
    void SetLoop(std::optional<TickRange>) override {}
    void SetVolume(int) override {}
    bool IsPlaying() const override { return true; }
    int CurrentTick() const override { return 0; }
};

/// The first bytes of a SoundFont: a RIFF file of form "sfbk".
Bytes SoundFontHeader() { return {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'}; }

class SoundPanelTest : public WorkFolderTest {
protected:
    SoundPanelTest() {
        fonts.Write("TimGM6mb.sf2", SoundFontHeader());
        fonts.Write("MuseScore_General.sf3", SoundFontHeader());
        fonts.Write("readme.txt", Bytes{1});
    }
    std::unique_ptr<MainWindow> MakeSoundWindow() {
        WindowSetup setup = Setup(1234, [this](const SoundChoice& sound) {
            log.made.push_back(sound);
            return std::unique_ptr<PlaybackDevice>(std::make_unique<FakeSoundPlayer>());
        });
        setup.soundFontFolders = {fonts.Path()};
        return ShowWindow(1234, std::move(setup));
    }
    static QStringList Items(const QComboBox& box) {
        QStringList items;
        for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
        return items;
    }

    TempFolder fonts;
    SoundLog log;
    // Lasts as long as the fixture, so it covers the windows before and after a restart. A
    // variable set in the developer's shell would win over the choices tested here.
    EnvironmentVariable m_noSoundFont{"VORELLA_SOUNDFONT", nullptr};
};

TEST_F(SoundPanelTest, ListsTheInstalledSoundFontsAfterTheDefault) {
    auto window = MakeSoundWindow();
    auto& box = Find<QComboBox>(window->Sound(), "SoundFontSelect");
    EXPECT_EQ(Items(box), (QStringList{"Default General MIDI SoundFont", "MuseScore_General.sf3", "TimGM6mb.sf2"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(window->Sound().Choice(), SoundChoice{});
    EXPECT_EQ(window->Sound().windowTitle(), "Sound");
}

TEST_F(SoundPanelTest, TheChosenSoundFontAndVolumeAreInUseAfterARestart) {
    const std::filesystem::path chosen = std::filesystem::canonical(fonts / "MuseScore_General.sf3");
    {
        auto window = MakeSoundWindow();
        auto& box = Find<QComboBox>(window->Sound(), "SoundFontSelect");
        box.setCurrentIndex(1);
        Find<QSpinBox>(window->Sound(), "VolumeSpin").setValue(55);
        EXPECT_EQ(Find<QSlider>(window->Sound(), "VolumeSlider").value(), 55);
        EXPECT_EQ(window->Sound().Choice(), SoundChoice::Of(chosen, 55));
    }
    auto window = MakeSoundWindow();
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "PlayBut").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_EQ(log.made.size(), 1u);
    EXPECT_EQ(log.made.front(), SoundChoice::Of(chosen, 55));
    EXPECT_EQ(Find<QComboBox>(window->Sound(), "SoundFontSelect").currentText(), "MuseScore_General.sf3");
    EXPECT_EQ(Find<QSlider>(window->Sound(), "VolumeSlider").value(), 55);
    EXPECT_EQ(SoundFontInUse(window->Playback().Sound()), chosen);
}

TEST_F(SoundPanelTest, TheAudioDriverDeviceAndMidiPortAreInUseAfterARestartAndANewPortANewPlayer) {
    {
        auto window = MakeSoundWindow();
        window->Sound().ChooseAudio("alsa", "hw:1");
        window->Sound().ChooseMidiPort("JACK: synth:midi_in");
        EXPECT_TRUE(Find<QCheckBox>(window->Sound(), "PlayThroughMidiPort").isChecked());
    }
    auto window = MakeSoundWindow();
    EXPECT_EQ(Find<QComboBox>(window->Sound(), "AudioDriverSelect").currentText(), "alsa");
    EXPECT_EQ(Find<QComboBox>(window->Sound(), "AudioDeviceSelect").currentText(), "hw:1");
    EXPECT_EQ(Find<QComboBox>(window->Sound(), "MidiPortSelect").currentText(), "JACK: synth:midi_in");
    EXPECT_TRUE(Find<QCheckBox>(window->Sound(), "PlayThroughMidiPort").isChecked());
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "PlayBut").click();
    ASSERT_EQ(log.made.size(), 1u);
    EXPECT_EQ(log.made.front().audioDriver, "alsa");
    EXPECT_EQ(log.made.front().audioDevice, "hw:1");
    EXPECT_EQ(log.made.front().midiPort, "JACK: synth:midi_in");
    // Back to FluidSynth: the next Play plays through a player made anew.
    Find<QCheckBox>(window->Sound(), "PlayThroughMidiPort").setChecked(false);
    Find<QPushButton>(*window, "PlayBut").click();
    ASSERT_EQ(log.made.size(), 2u);
    EXPECT_EQ(log.made.back().midiPort, "");
    EXPECT_EQ(log.made.back().audioDriver, "alsa");
}

TEST_F(SoundPanelTest, ADeviceNameTypedIsChosenAndDefaultTypedMeansNone) {
    auto window = MakeSoundWindow();
    auto& devices = Find<QComboBox>(window->Sound(), "AudioDeviceSelect");
    devices.setEditText("hw:2,0");
    emit devices.lineEdit()->editingFinished();
    EXPECT_EQ(window->Sound().Choice().audioDevice, "hw:2,0");
    devices.setEditText("Default");
    emit devices.lineEdit()->editingFinished();
    EXPECT_EQ(window->Sound().Choice().audioDevice, "");
}

TEST_F(SoundPanelTest, AMidiPortThatIsNotThereIsReportedByPlayAndPlayStaysOnOffer) {
    // No JACK server of that name runs, so only the system's ALSA ports (if any) are there.
    EnvironmentVariable noJack("JACK_DEFAULT_SERVER", "vorella-test-no-such-server");
    auto window = MakeWindow();
    window->Sound().ChooseMidiPort("JACK: nobody:midi_in");
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "PlayBut").click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("There is no MIDI port \"JACK: nobody:midi_in\""))
        << dialogs.errors.front().toStdString();
    EXPECT_EQ(window->Playback().CurrentState(), Transport::State::Ready);
}

TEST_F(SoundPanelTest, AFileOfTheUsersOwnIsChosenAndListedAgainAfterARestart) {
    const std::filesystem::path own = data / "My Font.sf2";
    WriteBytes(own, SoundFontHeader());
    {
        auto window = MakeSoundWindow();
        dialogs.soundFontAnswer = QString::fromStdString(own.string());
        Find<QPushButton>(window->Sound(), "ChooseSoundFont").click();
        EXPECT_EQ(window->Sound().Choice().soundFont, own);
        dialogs.soundFontAnswer.clear();  // cancelled: the choice stays
        Find<QPushButton>(window->Sound(), "ChooseSoundFont").click();
        EXPECT_EQ(window->Sound().Choice().soundFont, own);
    }
    auto window = MakeSoundWindow();
    EXPECT_EQ(Find<QComboBox>(window->Sound(), "SoundFontSelect").currentText(), "My Font.sf2");
    EXPECT_EQ(window->Playback().Sound().soundFont, own);
}

TEST_F(SoundPanelTest, VorellaSoundFontWinsAndThePanelSaysSo) {
    {
        auto window = MakeSoundWindow();
        // A stored choice comes first, so the variable is shown to beat a real choice and not just
        // the default.
        window->Sound().ChooseSoundFont(fonts / "TimGM6mb.sf2");
    }
    // Declared before the window, hence restored after the window is destroyed.
    EnvironmentVariable chosen("VORELLA_SOUNDFONT", "/somewhere/else.sf2");
    auto window = MakeSoundWindow();
    EXPECT_EQ(SoundFontInUse(window->Playback().Sound()), "/somewhere/else.sf2");
    EXPECT_TRUE(Find<QLabel>(window->Sound(), "SoundFontNote").text().contains("VORELLA_SOUNDFONT is set"));
}

struct LoudnessCase {
    const char* name;
    QVariant kept;  ///< as the settings file holds it
    double loudness;
};

class ExportLoudnessTest : public SoundPanelTest, public ::testing::WithParamInterface<LoudnessCase> {};

TEST_P(ExportLoudnessTest, IsReadBackInRange) {
    {
        QSettings settings(QString::fromStdString(SettingsFile().string()), QSettings::IniFormat);
        settings.setValue("sound/loudness", GetParam().kept);
    }
    auto window = MakeSoundWindow();
    EXPECT_EQ(window->Playback().Sound().loudnessLufs, GetParam().loudness);
    EXPECT_EQ(Find<QDoubleSpinBox>(window->Sound(), "LoudnessSpin").value(), GetParam().loudness);
}

INSTANTIATE_TEST_SUITE_P(Kept, ExportLoudnessTest,
                         ::testing::Values(LoudnessCase{"ForStreaming", -14.0, -14.0},
                                           LoudnessCase{"HalfSteps", "-15.5", -15.5},
                                           LoudnessCase{"TooLoudHeldAtTheTop", 3.0, -6.0},
                                           LoudnessCase{"TooQuietHeldAtTheBottom", -90.0, -36.0},
                                           LoudnessCase{"NoNumberGivesTheDefault", "loud", -16.0}),
                         CaseName{});

TEST_F(SoundPanelTest, TheExportLoudnessIsKeptAcrossARestart) {
    {
        auto window = MakeSoundWindow();
        Find<QDoubleSpinBox>(window->Sound(), "LoudnessSpin").setValue(-14.0);
        EXPECT_EQ(window->Sound().Choice().loudnessLufs, -14.0);
        EXPECT_EQ(window->Playback().Sound().loudnessLufs, -14.0);
    }
    auto window = MakeSoundWindow();
    EXPECT_EQ(window->Playback().Sound().loudnessLufs, -14.0);
}

TEST_F(SoundPanelTest, DamagedSettingsGiveTheDefaults) {
    {
        // QSettings writes its changes at the latest when destroyed, so the block must end before
        // a window reads the file.
        QSettings settings(QString::fromStdString(SettingsFile().string()), QSettings::IniFormat);
        settings.setValue("sound/volume", "loud");
    }
    auto window = MakeSoundWindow();
    EXPECT_EQ(window->Playback().Sound(), SoundChoice{});
    {
        QSettings settings(QString::fromStdString(SettingsFile().string()), QSettings::IniFormat);
        // Unlike "loud" this is a number, but one above the range: 900 comes back as 100.
        settings.setValue("sound/volume", 900);
    }
    auto again = MakeSoundWindow();
    EXPECT_EQ(again->Playback().Sound().volumePercent, 100);
}

}  // namespace
}  // namespace vorella::testing
