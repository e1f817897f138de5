#include "audio/internal/FluidSupport.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#include "base/SafeFile.h"
#include "base/VorellaError.h"

namespace vorella::audio {
namespace {

/// "RIFF", the chunk's size and the form "sfbk".
constexpr std::size_t kSoundFontHeaderBytes = 12;

// FluidSynth logs on the thread that made the failing call, so a per-thread
// store gives each caller the reason of its own failure even while another
// thread (a background SoundFont load, a render) is using FluidSynth too.
thread_local std::string t_lastError;
thread_local std::string t_lastWarning;

void StoreMessage(int level, const char* message, void*) {
    if (message == nullptr) return;
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == '.' || text.back() == ' ')) text.pop_back();
    if (level == FLUID_WARN)
        t_lastWarning = std::move(text);
    else
        t_lastError = std::move(text);
}

[[noreturn]] void RefuseSetting(const char* name, const std::string& value) {
    throw VorellaError("FluidSynth refused the setting " + std::string(name) + " = '" + value + "'" +
                       FluidReasonInParentheses() +
                       ". Check the VORELLA_AUDIO_DRIVER and VORELLA_AUDIO_FILE variables, "
                       "or reinstall " VORELLA_FLUIDSYNTH_PACKAGE ".");
}

}  // namespace

void CaptureFluidLog() {
    // Loaded first and outside the once-only part, so that a library that
    // cannot be loaded throws here on every call and never from inside the
    // initialisation of the static below.
    const FluidApi& fluid = Fluid();
    // fluid_set_log_function returns the handler it replaces, which is not
    // wanted back: these handlers stay for the life of the process.
    [[maybe_unused]] static const bool installed = [&fluid] {
        fluid.fluid_set_log_function(FLUID_PANIC, StoreMessage, nullptr);
        fluid.fluid_set_log_function(FLUID_ERR, StoreMessage, nullptr);
        fluid.fluid_set_log_function(FLUID_WARN, StoreMessage, nullptr);
        fluid.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        return true;
    }();
}

void ClearFluidLog() {
    t_lastError.clear();
    t_lastWarning.clear();
}

std::string LastFluidMessage() { return t_lastError.empty() ? t_lastWarning : t_lastError; }

std::string FluidReasonInParentheses() {
    const std::string reason = LastFluidMessage();
    return reason.empty() ? std::string() : " (" + reason + ")";
}

SettingsHandle NewSettings() {
    CaptureFluidLog();
    SettingsHandle settings(Fluid().new_fluid_settings());
    if (!settings)
        throw VorellaError("FluidSynth could not start" + FluidReasonInParentheses() +
                           ". The computer may be out of memory; close other programs and try again.");
    return settings;
}

void SetString(fluid_settings_t* settings, const char* name, const std::string& value) {
    if (Fluid().fluid_settings_setstr(settings, name, value.c_str()) != FLUID_OK) RefuseSetting(name, value);
}

void SetNumber(fluid_settings_t* settings, const char* name, double value) {
    if (Fluid().fluid_settings_setnum(settings, name, value) != FLUID_OK) RefuseSetting(name, std::to_string(value));
}

void SetInteger(fluid_settings_t* settings, const char* name, int value) {
    if (Fluid().fluid_settings_setint(settings, name, value) != FLUID_OK) RefuseSetting(name, std::to_string(value));
}

const std::filesystem::path& RequireSoundFont(const std::filesystem::path& soundFont) {
    // Read like any user's file: a FIFO in its place is refused, not waited on.
    if (!ReadUserFile(soundFont, kSoundFontHeaderBytes, {}, LinkRule::Follow))
        throw VorellaError("The SoundFont '" + soundFont.string() +
                           "' does not exist. Set VORELLA_SOUNDFONT to a General MIDI SoundFont "
                           "(.sf2 file), or unset it to use the system's.");
    return soundFont;
}

SynthHandle NewSynthWithSoundFont(fluid_settings_t* settings, const std::filesystem::path& soundFont) {
    RequireSoundFont(soundFont);
    // A SoundFont (.sf2, and .sf3 with compressed samples) is a RIFF file of form "sfbk".
    const std::optional<Bytes> header = ReadUserFile(soundFont, kSoundFontHeaderBytes, {}, LinkRule::Follow);
    if (!header || header->size() < kSoundFontHeaderBytes || std::memcmp(header->data(), "RIFF", 4) != 0 ||
        std::memcmp(header->data() + 8, "sfbk", 4) != 0)
        throw VorellaError("The file '" + soundFont.string() +
                           "' is not a SoundFont. Set VORELLA_SOUNDFONT to a General MIDI SoundFont "
                           "(.sf2 file), or unset it to use the system's.");
    ClearFluidLog();
    SynthHandle synth;
    {
        // FluidSynth fills its tables shared by every synthesizer (the
        // default modulators among them) in the first new_fluid_synth
        // without a lock, so a second one made at the same time on another
        // thread can start from half-made tables and play, say, deaf to the
        // volume controller. One at a time, then.
        static std::mutex creating;
        const std::lock_guard lock(creating);
        synth.reset(Fluid().new_fluid_synth(settings));
    }
    if (!synth)
        throw VorellaError("FluidSynth could not create a synthesizer" + FluidReasonInParentheses() +
                           ". The computer may be out of memory; close other programs and try again.");
    if (Fluid().fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        throw VorellaError("The SoundFont '" + soundFont.string() + "' could not be loaded" +
                           FluidReasonInParentheses() +
                           ". Set VORELLA_SOUNDFONT to another General MIDI SoundFont (.sf2 file).");
    return synth;
}

}  // namespace vorella::audio
