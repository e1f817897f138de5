#include <fluidsynth.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "audio/FluidLibrary.h"
#include "audio/FluidSupport.h"
#include "audio/Loudness.h"
#include "audio/SongFileCheck.h"
#include "audio/SongPlayer.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

using namespace vorella::audio;

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kRenderedBytesPerSample = 4;  // FluidSynth renders floats; the WAV written has 16 bits
/// Progress up to this share is the render, the rest the loudness normalisation.
constexpr int kRenderPercent = 90;
/// Rendered after the last event so that released notes and the reverb die away.
constexpr double kTailSeconds = 1.5;
/// A song that still plays after this long is taken as damaged rather than rendered on.
constexpr double kMaxSongSeconds = 60.0 * 60.0;

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

[[noreturn]] void CannotWrite(const std::filesystem::path& wavFile, const std::string& reason) {
    throw VorellaError("The WAV file " + Quoted(wavFile) + " cannot be written: " + reason +
                       ". Choose a folder that exists and that you may write to.");
}

/// A file next to the target that the export works in; removed again unless
/// the export completes and it is renamed to the target.
class PartialFile {
public:
    PartialFile(const std::filesystem::path& wavFile, const char* suffix) : m_path(wavFile) {
        m_path += suffix;
        // FluidSynth's renderer gives no reason when it cannot open its file,
        // so the file is made here first to learn the system's reason.
        errno = 0;
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file) CannotWrite(wavFile, std::strerror(errno ? errno : EIO));
        std::fclose(file);
    }
    ~PartialFile() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    /// Puts the finished file in the target's place.
    void Commit(const std::filesystem::path& wavFile) {
        std::error_code error;
        std::filesystem::rename(m_path, wavFile, error);
        if (error) CannotWrite(wavFile, error.message());
        m_path.clear();
    }

private:
    std::filesystem::path m_path;
};

int GetInteger(fluid_settings_t* settings, const char* name) {
    int value = 0;
    if (Fluid().fluid_settings_getint(settings, name, &value) != FLUID_OK || value <= 0)
        throw VorellaError("FluidSynth has no usable setting " + std::string(name) +
                           ". Reinstall " VORELLA_FLUIDSYNTH_PACKAGE ".");
    return value;
}

}  // namespace

void RenderWav(const std::filesystem::path& midiFile, const std::filesystem::path& wavFile,
               const std::filesystem::path& soundFont, const std::function<void(int percent)>& progress) {
    // Loads FluidSynth first, so that a missing library is the error reported
    // even before a fault of the song or the paths.
    CaptureFluidLog();
    const FluidApi& fluid = Fluid();
    Bytes song = ReadSongFile(midiFile);
    const std::filesystem::path font = soundFont.empty() ? FindSoundFont() : RequireSoundFont(soundFont);
    std::error_code ignored;
    if (std::filesystem::is_directory(wavFile, ignored)) CannotWrite(wavFile, "it is a folder");

    // FluidSynth renders floats into one file, which is measured and written
    // normalised into the other; both go when the export ends.
    PartialFile rendered(wavFile, ".render");
    PartialFile partial(wavFile, ".partial");
    {
        // Declared in the order they are made, torn down in reverse; the
        // renderer closes (and so completes) the WAV file when it goes.
        SettingsHandle settings = NewSettings();
        SetNumber(settings.get(), "synth.sample-rate", kSampleRate);
        SetNumber(settings.get(), "synth.gain", kSynthGain);
        SetInteger(settings.get(), "player.reset-synth", 0);
        SetString(settings.get(), "player.timing-source", "sample");
        SetString(settings.get(), "audio.file.name", rendered.Path().string());
        SetString(settings.get(), "audio.file.type", "wav");
        SetString(settings.get(), "audio.file.format", "float");
        const int framesPerBlock = GetInteger(settings.get(), "audio.period-size");

        SynthHandle synth = NewSynthWithSoundFont(settings.get(), font);
        ClearFluidLog();
        PlayerHandle player(fluid.new_fluid_player(synth.get()));
        if (!player || fluid.fluid_player_add_mem(player.get(), song.data(), song.size()) != FLUID_OK)
            throw VorellaError("FluidSynth could not take the song " + Quoted(midiFile) +
                               FluidReasonInParentheses() + ". Create a new song and try again.");
        RendererHandle renderer(fluid.new_fluid_file_renderer(synth.get()));
        if (!renderer) CannotWrite(wavFile, "FluidSynth could not open it" + FluidReasonInParentheses());
        if (fluid.fluid_player_play(player.get()) != FLUID_OK)
            throw VorellaError("FluidSynth could not play the song " + Quoted(midiFile) +
                               FluidReasonInParentheses() + ". Create a new song and try again.");

        long long blocks = 0;
        auto renderBlock = [&] {
            ClearFluidLog();
            if (fluid.fluid_file_renderer_process_block(renderer.get()) != FLUID_OK)
                CannotWrite(wavFile, LastFluidMessage().empty() ? "writing failed" : LastFluidMessage());
            ++blocks;
        };
        const long long maxBlocks = static_cast<long long>(kMaxSongSeconds * kSampleRate) / framesPerBlock;
        int reported = -1;
        // The song ends at its last event. The player itself (from FluidSynth
        // 2.3.1 on) stays playing after it until every voice has died away,
        // which takes seconds and differs between SoundFonts, so the tail is
        // cut to a fixed length here instead.
        while (fluid.fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) {
            renderBlock();
            if (blocks > maxBlocks)
                throw VorellaError("The song " + Quoted(midiFile) +
                                   " plays for more than an hour, so it was not exported. "
                                   "Create a new song and try again.");
            // Known once the first block has loaded the file.
            const int totalTicks = fluid.fluid_player_get_total_ticks(player.get());
            if (totalTicks <= 0) continue;
            const long long tick = fluid.fluid_player_get_current_tick(player.get());
            if (progress) {
                const int percent = static_cast<int>(std::min<long long>(kRenderPercent - 1, tick * kRenderPercent / totalTicks));
                if (percent > reported) progress(reported = percent);
            }
            if (tick >= totalTicks) break;
        }
        // The player loads the file on the first block; a file it cannot read
        // ends at once with no ticks and the reason in the log.
        if (fluid.fluid_player_get_total_ticks(player.get()) == 0 && !LastFluidMessage().empty())
            throw VorellaError("FluidSynth could not read the song " + Quoted(midiFile) + " (" +
                               LastFluidMessage() + "). Create a new song and try again.");
        const long long tailBlocks =
            static_cast<long long>(kTailSeconds * kSampleRate + framesPerBlock - 1) / framesPerBlock;
        for (long long i = 0; i < tailBlocks; ++i) renderBlock();

        renderer.reset();
        // The renderer cannot report a failure when it closes the file: a short
        // file is how a full disk shows.
        const auto expectedBytes =
            static_cast<std::uintmax_t>(blocks) * framesPerBlock * kChannels * kRenderedBytesPerSample;
        std::error_code sizeError;
        const std::uintmax_t size = std::filesystem::file_size(rendered.Path(), sizeError);
        if (sizeError || size < expectedBytes)
            CannotWrite(wavFile, sizeError ? sizeError.message() : "the disk may be full");
    }
    // One gain to -16 LUFS, held down so the true peak stays at -1 dBTP or below.
    int reported = -1;
    NormalizeWav(rendered.Path(), partial.Path(), [&](int percent) {
        const int overall = std::min(99, kRenderPercent + percent * (100 - kRenderPercent) / 100);
        if (progress && overall > reported) progress(reported = overall);
    });
    partial.Commit(wavFile);
    if (progress) progress(100);
}

}  // namespace vorella
