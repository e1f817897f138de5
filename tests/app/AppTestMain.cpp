// The window tests run without a display and without a sound card: Qt's
// offscreen platform, and FluidSynth writing its audio to /dev/null. They
// never touch the real home folder: the data, settings and cache folders
// point into a temporary folder, and QStandardPaths is in test mode.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    std::string home = (std::filesystem::temp_directory_path() / "vorella-app-test-XXXXXX").string();
    if (::mkdtemp(home.data()) == nullptr) return 1;
    for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                       std::pair{"XDG_CACHE_HOME", "cache"}})
        qputenv(name, (std::filesystem::path(home) / folder).string().c_str());
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    int status = 0;
    {
        QApplication application(argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
