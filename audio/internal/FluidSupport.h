#pragma once

// Helpers shared by the player and the WAV renderer: owning handles for
// FluidSynth objects, settings that throw instead of returning an error code,
// and FluidSynth's own log messages captured as the reason of a failure.
// Every FluidSynth call goes through Fluid() (audio/FluidLibrary.h).
// Private to the audio library.

#include <fluidsynth.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/internal/FluidLibrary.h"

namespace vorella::audio {

/// Output gain of the synthesizer (FluidSynth's synth.gain, 0.0 .. 10.0).
/// Generated songs rendered with FluidR3_GM at this gain peak between -3.8
/// and -6.5 dB below full scale (at 0.6 the loudest reached -2.2 dB), which
/// uses the range and leaves headroom for a denser song; FluidSynth's default
/// of 0.2 would leave them 10 dB quieter.
inline constexpr double kSynthGain = 0.5;

// A handle holds an object only once FluidSynth made it, so the library is
// loaded by then and Fluid() cannot throw in a deleter. The delete functions
// return nothing.
struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { Fluid().delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { Fluid().delete_fluid_synth(synth); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { Fluid().delete_fluid_player(player); }
};
struct DriverDeleter {
    void operator()(fluid_audio_driver_t* driver) const { Fluid().delete_fluid_audio_driver(driver); }
};
using SettingsHandle = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthHandle = std::unique_ptr<fluid_synth_t, SynthDeleter>;
using PlayerHandle = std::unique_ptr<fluid_player_t, PlayerDeleter>;
using DriverHandle = std::unique_ptr<fluid_audio_driver_t, DriverDeleter>;

/// Loads FluidSynth when it is not loaded yet, then routes its log into this
/// thread's last-message store and keeps it off the terminal (debug and info
/// messages are dropped). Safe to call often; installs once per process.
/// Throws VorellaError when FluidSynth cannot be loaded (see Fluid()).
void CaptureFluidLog();

/// Forgets the messages FluidSynth logged on this thread so far.
void ClearFluidLog();

/// The last error (or, when there was none, warning) that FluidSynth logged on
/// this thread since ClearFluidLog, without a final full stop; empty when none.
std::string LastFluidMessage();

/// " (<reason>)" when FluidSynth logged a reason on this thread, else "".
std::string FluidReasonInParentheses();

/// New settings with FluidSynth's defaults, its log captured. Throws
/// VorellaError when FluidSynth cannot be loaded or cannot create them.
SettingsHandle NewSettings();

/// Sets one FluidSynth setting; throws VorellaError naming it when FluidSynth
/// refuses the name or value.
void SetString(fluid_settings_t* settings, const char* name, const std::string& value);
void SetNumber(fluid_settings_t* settings, const char* name, double value);
void SetInteger(fluid_settings_t* settings, const char* name, int value);

/// A synthesizer on settings with the General MIDI SoundFont soundFont loaded.
/// Throws VorellaError when the file is missing, is not a SoundFont or does not load.
SynthHandle NewSynthWithSoundFont(fluid_settings_t* settings, const std::filesystem::path& soundFont);

/// soundFont when it names an existing file; otherwise throws VorellaError naming it.
const std::filesystem::path& RequireSoundFont(const std::filesystem::path& soundFont);

}  // namespace vorella::audio
