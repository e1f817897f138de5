// A SoundFont that cannot play: refused when picked in Sound Settings, and
// at Play or Export WAV a message that sends the user where the choice was
// made (Sound Settings, or VORELLA_SOUNDFONT when that named it).

#include <QPushButton>

#include "WindowFixture.h"
#include "app/SoundPanel.h"
#include "support/CaseName.h"

namespace vorella::testing {
namespace {

enum class FontFile { Missing, NotASoundFont, Broken };

struct TroubleCase {
    const char* name;
    bool fromEnvironment;  ///< VORELLA_SOUNDFONT names the file, else Sound Settings chose it
    FontFile file;
    const char* button;  ///< PlayBut or ExportWav
    const char* says;    ///< in the message
    const char* never;   ///< never in the message
};

class SoundFontTroubleTest : public WorkFolderTest, public ::testing::WithParamInterface<TroubleCase> {};

TEST_P(SoundFontTroubleTest, SaysWhereToChooseAnother) {
    const TroubleCase& param = GetParam();
    const std::filesystem::path font = data / "broken.sf2";
    if (param.file == FontFile::NotASoundFont) WriteBytes(font, Bytes{'h', 'e', 'l', 'l', 'o'});
    // A SoundFont's first bytes with nothing after them: FluidSynth cannot load it.
    if (param.file == FontFile::Broken) WriteBytes(font, Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
    EnvironmentVariable variable("VORELLA_SOUNDFONT", param.fromEnvironment ? font.c_str() : nullptr);
    auto window = MakeWindow();
    if (!param.fromEnvironment) window->Sound().ChooseSoundFont(font);
    Find<QPushButton>(*window, "Button1").click();
    dialogs.wavAnswer = QString::fromStdString((folder / "song.wav").string());
    Find<QPushButton>(*window, param.button).click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString message = dialogs.errors.front();
    EXPECT_TRUE(message.contains(QString::fromLatin1(param.says))) << message.toStdString();
    EXPECT_FALSE(message.contains(QString::fromLatin1(param.never))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString(font.string()))) << "names the file";
    // Only FluidSynth tells a damaged SoundFont, once the file is chosen;
    // the others are refused before the question.
    if (param.file != FontFile::Broken) {
        EXPECT_TRUE(dialogs.suggestedWav.isEmpty()) << "asked for a WAV file it cannot write";
    }
    EXPECT_FALSE(folder.Exists("song.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, SoundFontTroubleTest,
    ::testing::Values(TroubleCase{"ChosenNotASoundFontAtPlay", false, FontFile::NotASoundFont, "PlayBut",
                                  "Choose another in Sound > Sound Settings", "VORELLA_SOUNDFONT"},
                      TroubleCase{"ChosenMissingAtPlay", false, FontFile::Missing, "PlayBut", "cannot be found or read",
                                  "VORELLA_SOUNDFONT"},
                      TroubleCase{"ChosenNotASoundFontAtExport", false, FontFile::NotASoundFont, "ExportWav",
                                  "Choose another in Sound > Sound Settings", "VORELLA_SOUNDFONT"},
                      TroubleCase{"VariableNotASoundFontAtPlay", true, FontFile::NotASoundFont, "PlayBut",
                                  "VORELLA_SOUNDFONT names", "Choose another in Sound"},
                      TroubleCase{"VariableMissingAtExport", true, FontFile::Missing, "ExportWav",
                                  "VORELLA_SOUNDFONT names", "Choose another in Sound"},
                      TroubleCase{"ChosenBrokenAtPlay", false, FontFile::Broken, "PlayBut",
                                  "Choose another in Sound > Sound Settings", "VORELLA_SOUNDFONT"},
                      TroubleCase{"ChosenBrokenAtExport", false, FontFile::Broken, "ExportWav",
                                  "Choose another in Sound > Sound Settings", "VORELLA_SOUNDFONT"},
                      TroubleCase{"VariableBrokenAtPlay", true, FontFile::Broken, "PlayBut", "VORELLA_SOUNDFONT",
                                  "Choose another in Sound"}),
    testing::CaseName{});

class PickedSoundFontTest : public WorkFolderTest {};

TEST_F(PickedSoundFontTest, AFileThatIsNoSoundFontIsRefusedWhenPicked) {
    const std::filesystem::path notes = data / "notes.txt";
    WriteBytes(notes, Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});  // a WAV is RIFF too
    auto window = MakeWindow();
    dialogs.soundFontAnswer = QString::fromStdString(notes.string());
    Find<QPushButton>(window->Sound(), "ChooseSoundFont").click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("is not a SoundFont")) << dialogs.errors.front().toStdString();
    EXPECT_TRUE(window->Sound().Choice().soundFont.empty()) << "the earlier choice stays";
    EXPECT_TRUE(window->Playback().Sound().soundFont.empty());
}

}  // namespace
}  // namespace vorella::testing
