// The sound panel: the SoundFonts of the system's folders, the one chosen
// and the volume kept across a restart, and VORELLA_SOUNDFONT winning.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>

#include "WindowFixture.h"
#include "app/SoundPanel.h"

namespace vorella::testing {
namespace {

struct SoundLog {
    std::vector<SoundChoice> made;
};

// IsPlaying stays true, so a song started in a test does not come to its end while the window is
// being checked.
class FakeSoundPlayer final : public PlaybackDevice {
public:
    void Open(const std::filesystem::path&) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Close() override {}
    void Seek(int) override {}
    void SetVolume(int) override {}
    bool IsPlaying() const override { return true; }
    int CurrentTick() const override { return 0; }
};

class SoundPanelTest : public WorkFolderTest {
protected:
    // The order of writing is not the alphabetical one, and readme.txt has a foreign extension, so
    // the list test sees both the sorting and the filtering. One byte is enough because listing
    // does not load the files.
    SoundPanelTest() {
        fonts.Write("TimGM6mb.sf2", Bytes{1});
        fonts.Write("MuseScore_General.sf3", Bytes{1});
        fonts.Write("readme.txt", Bytes{1});
    }
    // The factory captures the fixture, so a window must be gone before the fixture is; the tests
    // ensure this by holding windows in locals.
    std::unique_ptr<MainWindow> MakeSoundWindow() {
        WindowSetup setup = Setup(1234, [this](const SoundChoice& sound) {
            log.made.push_back(sound);
            return std::unique_ptr<PlaybackDevice>(std::make_unique<FakeSoundPlayer>());
        });
        // With this one folder the list does not depend on the SoundFonts of the machine running
        // the test.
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
    // Paths compare by their text. If the temporary folder is reached through a symbolic link, the
    // uncanonical path would differ from the panel's although it names the same file.
    const std::filesystem::path chosen = std::filesystem::canonical(fonts / "MuseScore_General.sf3");
    {
        auto window = MakeSoundWindow();
        auto& box = Find<QComboBox>(window->Sound(), "SoundFontSelect");
        // Entry 0 is the default and the files follow by name, so 1 is MuseScore_General.sf3.
        box.setCurrentIndex(1);
        Find<QSpinBox>(window->Sound(), "VolumeSpin").setValue(55);
        EXPECT_EQ(Find<QSlider>(window->Sound(), "VolumeSlider").value(), 55);
        EXPECT_EQ(window->Sound().Choice(), (SoundChoice{chosen, 55}));
    }
    auto window = MakeSoundWindow();
    // The player is made on Play, and Play needs a song, so both clicks come before the log can be
    // read.
    Find<QPushButton>(*window, "Button1").click();
    Find<QPushButton>(*window, "PlayBut").click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    // The first window never played, so the one entry belongs to the restarted window; front()
    // also needs it to exist.
    ASSERT_EQ(log.made.size(), 1u);
    EXPECT_EQ(log.made.front(), (SoundChoice{chosen, 55}));
    EXPECT_EQ(Find<QComboBox>(window->Sound(), "SoundFontSelect").currentText(), "MuseScore_General.sf3");
    EXPECT_EQ(Find<QSlider>(window->Sound(), "VolumeSlider").value(), 55);
    EXPECT_EQ(SoundFontInUse(window->Playback().Sound()), chosen);
}

TEST_F(SoundPanelTest, AFileOfTheUsersOwnIsChosenAndListedAgainAfterARestart) {
    // Lies outside the listed folder, so after the restart it can be in the list only because it
    // was chosen.
    const std::filesystem::path own = data / "My Font.sf2";
    WriteBytes(own, Bytes{1});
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
