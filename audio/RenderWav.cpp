#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "audio/FluidLibrary.h"
#include "audio/FluidSupport.h"
#include "audio/Loudness.h"
#include "audio/SongFileCheck.h"
#include "audio/SongPlayer.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

using namespace vorella::audio;

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
/// About this many frames are rendered, measured and kept at a time.
constexpr std::size_t kFramesPerPiece = 16384;
/// Progress up to this share is the render, the rest the loudness normalisation.
constexpr int kRenderPercent = 90;
/// Rendered after the last event so that released notes and the reverb die away.
constexpr double kTailSeconds = 1.5;
/// A song that still plays after this long is taken as damaged rather than rendered on.
constexpr double kMaxSongSeconds = 60.0 * 60.0;

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

/// Measures and keeps the rendered pieces on a thread of its own, so that
/// the synthesizer never waits for the loudness meter (with its true peak,
/// about a quarter of the synthesizer's own time).
class PieceKeeper {
public:
    PieceKeeper(LoudnessMeter& meter, ScratchFile& scratch) : m_meter(meter), m_scratch(scratch) {
        m_thread = std::thread(&PieceKeeper::Run, this);
    }
    ~PieceKeeper() { Stop(); }
    PieceKeeper(const PieceKeeper&) = delete;
    PieceKeeper& operator=(const PieceKeeper&) = delete;

    /// Hands over a rendered piece (whole frames) and returns a buffer of
    /// size samples to render the next one into. Waits while a few pieces
    /// are still to be kept; rethrows the keeper's error.
    std::vector<float> Hand(std::vector<float> piece, std::size_t size) {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_waiting.size() < kMostWaiting || m_error; });
        if (m_error) std::rethrow_exception(m_error);
        m_waiting.push_back(std::move(piece));
        m_ready.notify_one();
        std::vector<float> next;
        if (!m_spare.empty()) {
            next = std::move(m_spare.back());
            m_spare.pop_back();
        }
        lock.unlock();
        next.resize(size);
        return next;
    }

    /// Waits until every piece is measured and kept; rethrows the keeper's error.
    void Finish() {
        Stop();
        if (m_error) std::rethrow_exception(m_error);
    }

private:
    static constexpr std::size_t kMostWaiting = 4;

    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }

    void Run() {
        for (;;) {
            std::vector<float> piece;
            bool failed = false;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [&] { return !m_waiting.empty() || m_stopping; });
                if (m_waiting.empty()) return;
                piece = std::move(m_waiting.front());
                m_waiting.pop_front();
                failed = m_error != nullptr;
            }
            std::exception_ptr error;
            if (!failed) {
                try {
                    m_meter.Add(piece);
                    m_scratch.Append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(piece.data()),
                                                                   piece.size() * sizeof(float)));
                } catch (...) {
                    error = std::current_exception();
                }
            }
            const std::lock_guard lock(m_mutex);
            if (error) m_error = error;
            m_spare.push_back(std::move(piece));
            m_room.notify_one();
        }
    }

    LoudnessMeter& m_meter;
    ScratchFile& m_scratch;
    std::mutex m_mutex;
    std::condition_variable m_ready;  ///< a piece waits, or the end has come
    std::condition_variable m_room;   ///< a piece was kept
    std::deque<std::vector<float>> m_waiting;
    std::vector<std::vector<float>> m_spare;
    std::exception_ptr m_error;
    bool m_stopping = false;
    std::thread m_thread;
};

int GetInteger(fluid_settings_t* settings, const char* name) {
    int value = 0;
    if (Fluid().fluid_settings_getint(settings, name, &value) != FLUID_OK || value <= 0)
        throw VorellaError("FluidSynth has no usable setting " + std::string(name) +
                           ". Reinstall " VORELLA_FLUIDSYNTH_PACKAGE ".");
    return value;
}

}  // namespace

void RenderWav(std::span<const std::uint8_t> song, const std::filesystem::path& songName,
               const std::filesystem::path& wavFile, const std::filesystem::path& soundFont,
               const std::function<void(int percent)>& progress) {
    // Loads FluidSynth first, so that a missing library is the error reported
    // even before a fault of the song or the paths.
    CaptureFluidLog();
    const FluidApi& fluid = Fluid();
    CheckSongBytes(song, songName);
    const std::filesystem::path font = soundFont.empty() ? FindSoundFont() : RequireSoundFont(soundFont);

    // The WAV file is written whole beside its target and renamed into place;
    // the rendered floats wait in an unnamed scratch file beside it until the
    // gain is known. Neither leaves a file behind if the export fails or is killed.
    ReplacingFile wav(wavFile, "WAV file");
    ScratchFile rendered(wav.Folder());
    std::vector<float> piece;
    std::size_t pieceFrames = 0;
    std::size_t pieceSize = 0;  ///< samples in a whole piece
    LoudnessMeter meter(kChannels, kSampleRate);
    {
        // Declared in the order they are made, torn down in reverse.
        SettingsHandle settings = NewSettings();
        SetNumber(settings.get(), "synth.sample-rate", kSampleRate);
        SetNumber(settings.get(), "synth.gain", kSynthGain);
        SetInteger(settings.get(), "player.reset-synth", 0);
        SetString(settings.get(), "player.timing-source", "sample");
        const int framesPerBlock = GetInteger(settings.get(), "audio.period-size");
        // Whole blocks of the synthesizer, about 16384 frames, are measured
        // and kept at a time.
        const std::size_t blocksPerPiece = std::max<std::size_t>(1, kFramesPerPiece / framesPerBlock);
        pieceSize = blocksPerPiece * framesPerBlock * kChannels;
        piece.resize(pieceSize);

        SynthHandle synth = NewSynthWithSoundFont(settings.get(), font);
        ClearFluidLog();
        PlayerHandle player(fluid.new_fluid_player(synth.get()));
        if (!player || fluid.fluid_player_add_mem(player.get(), song.data(), song.size()) != FLUID_OK)
            throw VorellaError("FluidSynth could not take the song " + Quoted(songName) + FluidReasonInParentheses() +
                               ". Create a new song and try again.");
        if (fluid.fluid_player_play(player.get()) != FLUID_OK)
            throw VorellaError("FluidSynth could not play the song " + Quoted(songName) + FluidReasonInParentheses() +
                               ". Create a new song and try again.");

        PieceKeeper keeper(meter, rendered);
        const auto keepPiece = [&] {
            piece.resize(pieceFrames * kChannels);
            piece = keeper.Hand(std::move(piece), pieceSize);
            pieceFrames = 0;
        };
        long long blocks = 0;
        auto renderBlock = [&] {
            ClearFluidLog();
            float* at = piece.data() + pieceFrames * kChannels;
            if (fluid.fluid_synth_write_float(synth.get(), framesPerBlock, at, 0, kChannels, at, 1, kChannels) !=
                FLUID_OK)
                wav.Fail(LastFluidMessage().empty() ? "FluidSynth could not render it" : LastFluidMessage());
            pieceFrames += static_cast<std::size_t>(framesPerBlock);
            if (pieceFrames * kChannels == pieceSize) keepPiece();
            ++blocks;
        };
        const long long maxBlocks = static_cast<long long>(kMaxSongSeconds * kSampleRate) / framesPerBlock;
        int reported = -1;
        // Known once the first block has loaded the song; asking for it costs
        // a walk over every event, so it is asked until then, not per block.
        int totalTicks = 0;
        // The song ends at its last event. The player itself (from FluidSynth
        // 2.3.1 on) stays playing after it until every voice has died away,
        // which takes seconds and differs between SoundFonts, so the tail is
        // cut to a fixed length here instead.
        while (fluid.fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) {
            renderBlock();
            if (blocks > maxBlocks)
                throw VorellaError("The song " + Quoted(songName) +
                                   " plays for more than an hour, so it was not exported. "
                                   "Create a new song and try again.");
            if (totalTicks <= 0) totalTicks = fluid.fluid_player_get_total_ticks(player.get());
            if (totalTicks <= 0) continue;
            const long long tick = fluid.fluid_player_get_current_tick(player.get());
            if (progress) {
                const int percent =
                    static_cast<int>(std::min<long long>(kRenderPercent - 1, tick * kRenderPercent / totalTicks));
                if (percent > reported) progress(reported = percent);
            }
            if (tick >= totalTicks) break;
        }
        // The player loads the song on the first block; a song it cannot read
        // ends at once with no ticks and the reason in the log.
        if (totalTicks <= 0 && fluid.fluid_player_get_total_ticks(player.get()) == 0 && !LastFluidMessage().empty())
            throw VorellaError("FluidSynth could not read the song " + Quoted(songName) + " (" + LastFluidMessage() +
                               "). Create a new song and try again.");
        const long long tailBlocks =
            static_cast<long long>(kTailSeconds * kSampleRate + framesPerBlock - 1) / framesPerBlock;
        for (long long i = 0; i < tailBlocks; ++i) renderBlock();
        if (pieceFrames > 0) keepPiece();
        keeper.Finish();
    }
    // One gain to -16 LUFS, held down so the true peak stays at -1 dBTP or below.
    const std::uint64_t frames = rendered.Size() / (kChannels * sizeof(float));
    const double factor = std::pow(10.0, meter.Gain().gainDb / 20.0);
    wav.Write(PcmWavHeader(kChannels, kSampleRate, frames, wavFile));
    piece.resize(pieceSize);
    std::vector<std::uint8_t> pcm(pieceSize * 2);
    int reported = -1;
    for (std::uint64_t done = 0; done < frames;) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(piece.size() / kChannels, frames - done));
        const std::span<float> samples(piece.data(), count * kChannels);
        rendered.ReadAt(done * kChannels * sizeof(float),
                        std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(samples.data()), samples.size_bytes()));
        ToSixteenBits(samples, factor, pcm);
        wav.Write(std::span<const std::uint8_t>(pcm.data(), 2 * samples.size()));
        done += count;
        const int overall = kRenderPercent + static_cast<int>((100 - kRenderPercent - 1) * done / frames);
        if (progress && overall > reported) progress(reported = overall);
    }
    wav.Commit();
    if (progress) progress(100);
}

}  // namespace vorella
