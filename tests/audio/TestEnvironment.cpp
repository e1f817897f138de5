#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestSupport.h"

namespace {

// Every test plays through FluidSynth's file driver into /dev/null, which runs
// in real time like a sound card, so the tests need no sound device and the
// transport's timing is real.
class AudioEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("VORELLA_AUDIO_DRIVER", "file", 1);
        ::setenv("VORELLA_AUDIO_FILE", "/dev/null", 1);
        ::setenv("VORELLA_SOUNDFONT", vorella::testing::kTestSoundFont, 1);
    }
};

[[maybe_unused]] ::testing::Environment* const kAudioEnvironment =
    ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

}  // namespace
