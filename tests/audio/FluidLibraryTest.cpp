// FluidSynth is loaded on the first call that needs sound, not at start, and a
// FluidSynth that cannot be loaded makes those calls fail with a message for
// the user. Which libraries a process has loaded depends on everything it did
// before, so each check runs in a process of its own: gtest's "threadsafe"
// death-test style starts this program afresh and runs only the one test,
// with static initialisation, the test environment and the fixture done and
// nothing else.

#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/SongPlayer.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::SmallSong;

/// Whether any libfluidsynth (of whatever version) is mapped into this process.
bool FluidSynthIsMapped() {
    bool mapped = false;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (info->dlpi_name == nullptr ||
                std::string_view(info->dlpi_name).find("libfluidsynth") == std::string_view::npos)
                return 0;
            *static_cast<bool*>(found) = true;
            return 1;
        },
        &mapped);
    return mapped;
}

/// Runs check in a fresh process of this program; check returns what went
/// wrong, or "" when all held. Fails the test with that text otherwise.
void ExpectInFreshProcess(const std::function<std::string()>& check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string fault = check();
            std::cerr << fault << std::flush;
            std::exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

/// The names in folder, sorted.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// One public entry point of the audio library, called with folder holding
/// song.mid, a two-beat song; VORELLA_SOUNDFONT names the test SoundFont, as
/// the test environment sets it.
struct EntryPointCase {
    const char* name;
    void (*call)(const std::filesystem::path& folder);
    bool needsSound;  ///< whether the call has to load FluidSynth
};

void SettingsFromTheEnvironment(const std::filesystem::path&) { (void)PlayerSettings::FromEnvironment(); }

void SoundFontChosenByTheEnvironment(const std::filesystem::path&) { (void)FindSoundFont(); }

void SoundFontOfTheSystem(const std::filesystem::path&) {
    // Without a choice, FluidSynth's own default is asked for first.
    testing::ScopedEnvironment unset("VORELLA_SOUNDFONT", std::nullopt);
    try {
        (void)FindSoundFont();
    } catch (const VorellaError& error) {
        // A system without SoundFonts: only the loading matters here, unless
        // the loading itself failed.
        if (std::string_view(error.what()).find("No General MIDI SoundFont") == std::string_view::npos) throw;
    }
}

void OpenASong(const std::filesystem::path& folder) {
    SongPlayer player;
    player.Open(folder / "song.mid");
}

void RenderASong(const std::filesystem::path& folder) {
    RenderWav(ReadBytes(folder / "song.mid").value(), "song.mid", folder / "song.wav", testing::kTestSoundFont);
}

const std::vector<EntryPointCase> kEntryPoints = {
    {"SettingsFromTheEnvironment", SettingsFromTheEnvironment, false},
    {"FindSoundFontChosenByTheEnvironment", SoundFontChosenByTheEnvironment, false},
    {"FindSoundFontOfTheSystem", SoundFontOfTheSystem, true},
    {"OpenASong", OpenASong, true},
    {"RenderWav", RenderASong, true},
};

std::vector<EntryPointCase> CallsThatNeedSound() {
    std::vector<EntryPointCase> calls;
    std::copy_if(kEntryPoints.begin(), kEntryPoints.end(), std::back_inserter(calls),
                 [](const EntryPointCase& entryPoint) { return entryPoint.needsSound; });
    return calls;
}

class AudioLibraryLoadTest : public ::testing::TestWithParam<EntryPointCase> {};

TEST_P(AudioLibraryLoadTest, FluidSynthIsLoadedByTheFirstCallThatNeedsSoundAndNotBefore) {
    const EntryPointCase entryPoint = GetParam();
    ExpectInFreshProcess([entryPoint]() -> std::string {
        if (FluidSynthIsMapped()) return "FluidSynth was loaded before any call into the audio library";
        testing::TempFolder folder;
        folder.Write("song.mid", SmallSong(2));
        try {
            entryPoint.call(folder.Path());
        } catch (const VorellaError& error) {
            return std::string("the call failed: ") + error.what();
        }
        if (FluidSynthIsMapped() != entryPoint.needsSound)
            return entryPoint.needsSound ? "FluidSynth is not loaded after the call"
                                         : "the call loaded FluidSynth though it needs no sound";
        return {};
    });
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, AudioLibraryLoadTest, ::testing::ValuesIn(kEntryPoints), testing::CaseName{});

/// What LD_LIBRARY_PATH offers under FluidSynth's SONAME instead of FluidSynth.
struct StandInCase {
    const char* name;
    const char* folder;  ///< holds the stand-in, named by the SONAME
    /// The loader's reason after "<stand-in's path>: "; empty when it is the system's to word.
    const char* reason;
    bool opens;  ///< whether the system loader opens it (and it then stays mapped)
};

const StandInCase kStandIns[] = {
    {"NotALibrary", VORELLA_UNLOADABLE_FLUIDSYNTH_DIR, "", false},
    {"WithoutFluidSynthsFunctions", VORELLA_FLUIDSYNTH_WITHOUT_FUNCTIONS_DIR,
     "undefined symbol: fluid_set_log_function", true},
};

/// Every call that needs sound, with each stand-in.
class UnloadableFluidSynthTest : public ::testing::TestWithParam<std::tuple<StandInCase, EntryPointCase>> {};

TEST_P(UnloadableFluidSynthTest, EveryCallFailsNamingTheLibraryTheReasonAndThePackage) {
    const auto& [standIn, entryPoint] = GetParam();
    const std::filesystem::path library = std::filesystem::path(standIn.folder) / VORELLA_FLUIDSYNTH_SONAME;
    ASSERT_TRUE(std::filesystem::is_regular_file(library)) << library;
    // Read by the system loader when the fresh process starts.
    testing::ScopedEnvironment libraryPath("LD_LIBRARY_PATH", standIn.folder);
    ExpectInFreshProcess([standIn, entryPoint, library]() -> std::string {
        const std::string expectedStart = std::string("Playback and WAV export need the FluidSynth library (") +
                                          VORELLA_FLUIDSYNTH_SONAME +
                                          "), which could not be loaded: " + library.string() + ": " + standIn.reason;
        const std::string expectedEnd =
            ". Install it with: sudo apt-get install " VORELLA_FLUIDSYNTH_PACKAGE ", then start Vorella again.";
        testing::TempFolder folder;
        folder.Write("song.mid", SmallSong(2));
        // The failure is kept: a second call reports it again rather than
        // trying to load the library anew.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            std::string message;
            try {
                entryPoint.call(folder.Path());
                return "attempt " + std::to_string(attempt) + ": the call succeeded";
            } catch (const VorellaError& error) {
                message = error.what();
            }
            if (message.rfind(expectedStart, 0) != 0 || message.size() < expectedStart.size() + expectedEnd.size() ||
                message.compare(message.size() - expectedEnd.size(), expectedEnd.size(), expectedEnd) != 0)
                return "attempt " + std::to_string(attempt) + ": unexpected message: " + message;
        }
        if (Listing(folder.Path()) != std::vector<std::string>{"song.mid"}) return "a file was left behind";
        if (FluidSynthIsMapped() != standIn.opens)
            return standIn.opens ? "the stand-in is not mapped" : "a FluidSynth is mapped after all";
        return {};
    });
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, UnloadableFluidSynthTest,
                         ::testing::Combine(::testing::ValuesIn(kStandIns), ::testing::ValuesIn(CallsThatNeedSound())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace vorella
