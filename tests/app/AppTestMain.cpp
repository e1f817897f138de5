// The window tests run without a display and without a sound card: Qt's
// offscreen platform, and FluidSynth writing its audio to /dev/null.

#include <gtest/gtest.h>

#include <QApplication>

namespace {

void SetUnlessSet(const char* name, const char* value) {
    if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
}

}  // namespace

int main(int argc, char** argv) {
    // Before QApplication picks its platform, so that test discovery at build
    // time works on a machine without a display.
    SetUnlessSet("QT_QPA_PLATFORM", "offscreen");
    SetUnlessSet("VORELLA_AUDIO_DRIVER", "file");
    SetUnlessSet("VORELLA_AUDIO_FILE", "/dev/null");
    SetUnlessSet("VORELLA_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
