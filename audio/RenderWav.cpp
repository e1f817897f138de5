#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "audio/Loudness.h"
#include "audio/Mastering.h"
#include "audio/RenderWav.h"
#include "audio/SongPlayer.h"
#include "audio/internal/FluidLibrary.h"
#include "audio/internal/FluidSupport.h"
#include "audio/internal/Pieces.h"
#include "audio/internal/SongFileCheck.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "midi/DrumNotes.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"

namespace vorella {
namespace {

using namespace vorella::audio;

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
/// Frames written to a file at a time.
constexpr std::size_t kFramesPerPiece = 16384;
/// Progress up to this share is the render, the rest the mastering and writing.
constexpr int kRenderPercent = 80;
/// Rendered after the last event so that released notes and the reverb die away.
constexpr double kTailSeconds = 1.5;
/// A song that still plays after this long is taken as damaged rather than rendered on.
constexpr double kMaxSongSeconds = 60.0 * 60.0;
constexpr std::uint16_t kEveryChannel = 0xFFFF;

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

int GetInteger(fluid_settings_t* settings, const char* name) {
    int value = 0;
    if (Fluid().fluid_settings_getint(settings, name, &value) != FLUID_OK || value <= 0)
        throw VorellaError("FluidSynth has no usable setting " + std::string(name) +
                           ". Reinstall " VORELLA_FLUIDSYNTH_PACKAGE ".");
    return value;
}

/// Note numbers 0 .. 127.
using NoteSet = std::bitset<128>;

/// The share of a song one synthesizer plays: the notes of some channels
/// (every note of them, or only some, for a busy percussion channel). Every
/// other message of those channels reaches the synthesizer all the same.
struct ChannelShare {
    std::uint16_t channels = kEveryChannel;
    NoteSet notes = NoteSet().set();
};

/// The channels whose notes one synthesizer plays.
struct ChannelFilter {
    fluid_synth_t* synth = nullptr;
    ChannelShare share;
};

/// The player's events reach the synthesizer only for the filter's channels;
/// events of no channel (system exclusive) reach every synthesizer.
int PassFilteredEvent(void* data, fluid_midi_event_t* event) {
    const auto* filter = static_cast<const ChannelFilter*>(data);
    const FluidApi& fluid = Fluid();
    const int type = fluid.fluid_midi_event_get_type(event);
    if (type >= 0x80 && type < 0xF0) {
        const int channel = fluid.fluid_midi_event_get_channel(event);
        if (channel < 0 || channel > 15 || ((filter->share.channels >> channel) & 1) == 0) return FLUID_OK;
        // Note on, note off and key pressure name a note.
        if (type < 0xB0) {
            const int key = fluid.fluid_midi_event_get_key(event);
            if (key < 0 || key > 127 || !filter->share.notes.test(static_cast<std::size_t>(key))) return FLUID_OK;
        }
    }
    return fluid.fluid_synth_handle_midi_event(filter->synth, event);
}

/// One synthesizer's share of the song and what came of it.
struct ChannelJob {
    ChannelShare share;
    /// The render, interleaved stereo floats, kept in a scratch file (in the
    /// page cache) rather than in memory: seven channels of a long song
    /// would take gigabytes.
    std::unique_ptr<ScratchFile> rendered;
    std::exception_ptr error;
    std::atomic<int> percent{0};  ///< of the song's ticks rendered, 0 .. 100
    std::atomic<bool> done{false};
    std::condition_variable* progressed = nullptr;  ///< told when percent rises
};

/// Renders the song with only job's channels sounding, to the song's last
/// event and the tail. Throws VorellaError.
void RenderChannels(std::span<const std::uint8_t> song, const std::filesystem::path& songName,
                    const std::filesystem::path& font, ChannelJob& job, const std::atomic<bool>& cancel) {
    const FluidApi& fluid = Fluid();
    // Declared in the order they are made, torn down in reverse.
    SettingsHandle settings = NewSettings();
    SetNumber(settings.get(), "synth.sample-rate", kSampleRate);
    SetNumber(settings.get(), "synth.gain", kSynthGain);
    // One synthesizer per thread: FluidSynth's own worker threads would only compete with the others.
    SetInteger(settings.get(), "synth.cpu-cores", 1);
    // Each synthesizer loads only the samples of the presets its channels
    // choose, not the whole SoundFont (an .sf3's are decoded as they load).
    SetInteger(settings.get(), "synth.dynamic-sample-loading", 1);
    SetInteger(settings.get(), "player.reset-synth", 0);
    SetString(settings.get(), "player.timing-source", "sample");
    const int framesPerBlock = GetInteger(settings.get(), "audio.period-size");
    SynthHandle synth = NewSynthWithSoundFont(settings.get(), font);
    ClearFluidLog();
    PlayerHandle player(fluid.new_fluid_player(synth.get()));
    ChannelFilter filter{synth.get(), job.share};
    if (!player || fluid.fluid_player_add_mem(player.get(), song.data(), song.size()) != FLUID_OK ||
        fluid.fluid_player_set_playback_callback(player.get(), PassFilteredEvent, &filter) != FLUID_OK)
        throw VorellaError("FluidSynth could not take the song " + Quoted(songName) + FluidReasonInParentheses() +
                           ". Create a new song and try again.");
    if (fluid.fluid_player_play(player.get()) != FLUID_OK)
        throw VorellaError("FluidSynth could not play the song " + Quoted(songName) + FluidReasonInParentheses() +
                           ". Create a new song and try again.");

    const std::size_t blocksPerPiece = std::max<std::size_t>(1, kFramesPerPiece / framesPerBlock);
    std::vector<float> piece;
    piece.reserve(blocksPerPiece * static_cast<std::size_t>(framesPerBlock) * kChannels);
    const std::size_t pieceSize = blocksPerPiece * static_cast<std::size_t>(framesPerBlock) * kChannels;
    const auto keepPiece = [&] {
        job.rendered->Append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(piece.data()),
                                                           piece.size() * sizeof(float)));
        piece.clear();
    };
    // FluidSynth renders blocks of framesPerBlock however many a call asks
    // for: its player steps at every block, and a block whose events are due
    // ends the call's rendering there before it goes on. A call of several
    // blocks sounds as they do one by one (to within a step of the 16 bits),
    // and saves the cost of the calls.
    auto renderBlocks = [&](int count) {
        if (cancel.load(std::memory_order_relaxed)) throw VorellaError("The export was cancelled.");
        ClearFluidLog();
        const int frames = count * framesPerBlock;
        const std::size_t at = piece.size();
        piece.resize(at + static_cast<std::size_t>(frames) * kChannels);
        float* out = piece.data() + at;
        if (fluid.fluid_synth_write_float(synth.get(), frames, out, 0, kChannels, out, 1, kChannels) != FLUID_OK)
            throw VorellaError("The song " + Quoted(songName) + " could not be rendered (" +
                               (LastFluidMessage().empty() ? std::string("FluidSynth failed") : LastFluidMessage()) +
                               "). Create a new song and try again.");
        if (piece.size() >= pieceSize) keepPiece();
    };
    const long long maxBlocks = static_cast<long long>(kMaxSongSeconds * kSampleRate) / framesPerBlock;
    long long blocks = 0;
    // Far from the end, kBlocksPerCall blocks a call; from kCallsBeforeTheEnd
    // calls' worth of ticks before it, one at a time, so that the render ends
    // on the very block it ends on block by block.
    constexpr int kBlocksPerCall = 16;
    constexpr long long kCallsBeforeTheEnd = 4;
    long long lastTick = 0;
    long long ticksPerCall = 0;  ///< at the tempo now playing
    // Known once the first block has loaded the song; asking for it costs
    // a walk over every event, so it is asked until then, not per block.
    int totalTicks = 0;
    // The song ends at its last event. The player itself (from FluidSynth
    // 2.3.1 on) stays playing after it until every voice has died away,
    // which takes seconds and differs between SoundFonts, so the tail is
    // cut to a fixed length here instead.
    while (fluid.fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) {
        const bool farFromTheEnd =
            totalTicks > 0 && ticksPerCall > 0 && lastTick + kCallsBeforeTheEnd * ticksPerCall < totalTicks;
        const int count = farFromTheEnd ? kBlocksPerCall : 1;
        renderBlocks(count);
        blocks += count;
        if (blocks > maxBlocks)
            throw VorellaError("The song " + Quoted(songName) +
                               " plays for more than an hour, so it was not exported. "
                               "Create a new song and try again.");
        if (totalTicks <= 0) totalTicks = fluid.fluid_player_get_total_ticks(player.get());
        if (totalTicks <= 0) continue;
        const long long tick = fluid.fluid_player_get_current_tick(player.get());
        if (lastTick > 0) ticksPerCall = (tick - lastTick) * kBlocksPerCall / count;
        lastTick = tick;
        const int percent = static_cast<int>(std::min<long long>(99, tick * 100 / totalTicks));
        if (percent > job.percent.load()) {
            job.percent.store(percent);
            if (job.progressed != nullptr) job.progressed->notify_one();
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
    // The tail has no events left to end on.
    for (long long left = tailBlocks; left > 0; left -= kBlocksPerCall)
        renderBlocks(static_cast<int>(std::min<long long>(left, kBlocksPerCall)));
    if (!piece.empty()) keepPiece();
    job.percent.store(100);
}

/// The percussion channel's notes in three shares of about equal work: the
/// drums play most notes, and their cymbals ring longest, so one synthesizer
/// for them alone would take as long as the rest together. Notes that cut
/// each other off (the hi-hats; the whistles, guiros, cuicas and triangles of
/// an exclusive class) stay in one share, so the sum sounds as one kit.
std::vector<NoteSet> PercussionShares() {
    NoteSet kicksAndHats, snaresAndToms;
    for (const int note : {gm::kAcousticBassDrum, gm::kBassDrum, gm::kClosedHiHat, gm::kPedalHiHat, gm::kOpenHiHat})
        kicksAndHats.set(static_cast<std::size_t>(note));
    for (const int note : {gm::kSideStick, gm::kAcousticSnare, gm::kHandClap, gm::kElectricSnare, gm::kLowFloorTom,
                           gm::kHighFloorTom, gm::kLowTom, gm::kLowMidTom, gm::kHighMidTom, gm::kHighTom})
        snaresAndToms.set(static_cast<std::size_t>(note));
    const NoteSet rest = ~(kicksAndHats | snaresAndToms);
    return {kicksAndHats, snaresAndToms, rest};
}

/// The channels that play notes in the song, one synthesizer each (three for
/// the percussion channel); a song without notes is rendered by one
/// synthesizer that hears everything.
std::vector<ChannelShare> ChannelsWithNotes(std::span<const std::uint8_t> song) {
    std::uint16_t used = 0;
    try {
        for (const auto& track : ReadMidiNotes(song))
            for (const MidiNote& note : track) used = static_cast<std::uint16_t>(used | (1u << note.channel));
    } catch (const MidiFormatError&) {
        return {ChannelShare{}};
    }
    std::vector<ChannelShare> shares;
    for (int c = 0; c < 16; ++c) {
        if (((used >> c) & 1) == 0) continue;
        const auto channel = static_cast<std::uint16_t>(1u << c);
        if (c == kPercussionChannel)
            for (const NoteSet& notes : PercussionShares()) shares.push_back(ChannelShare{channel, notes});
        else
            shares.push_back(ChannelShare{channel, NoteSet().set()});
    }
    if (shares.empty()) shares.push_back(ChannelShare{});
    return shares;
}

/// Runs one job per synthesizer on threads of their own, reporting their
/// least progress on this thread; rethrows the first failure or the
/// progress callback's exception once every thread has stopped.
void RenderInParallel(std::span<const std::uint8_t> song, const std::filesystem::path& songName,
                      const std::filesystem::path& font, std::vector<std::unique_ptr<ChannelJob>>& jobs,
                      const std::function<void(int)>& progress) {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable wake;  // a job finished or went on
    std::vector<std::thread> threads;
    for (auto& job : jobs) job->progressed = &wake;
    for (auto& job : jobs)
        threads.emplace_back([&, job = job.get()] {
            try {
                CaptureFluidLog();
                RenderChannels(song, songName, font, *job, cancel);
            } catch (...) {
                job->error = std::current_exception();
                cancel.store(true);
            }
            const std::lock_guard lock(mutex);
            job->done.store(true);
            wake.notify_one();
        });
    std::exception_ptr stopped;
    int reported = -1;
    for (;;) {
        bool allDone = true;
        int least = 100;
        for (const auto& job : jobs) {
            allDone = allDone && job->done.load();
            least = std::min(least, job->percent.load());
        }
        if (allDone) break;
        const int percent = std::min(kRenderPercent - 1, least * kRenderPercent / 100);
        if (progress && percent > reported && !stopped) {
            try {
                progress(reported = percent);
            } catch (...) {
                stopped = std::current_exception();
                cancel.store(true);
            }
        }
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(40));
    }
    for (std::thread& thread : threads) thread.join();
    if (stopped) std::rethrow_exception(stopped);
    // A job's own failure comes before the others' "cancelled" that it caused.
    for (const auto& job : jobs)
        if (job->error) {
            try {
                std::rethrow_exception(job->error);
            } catch (const VorellaError& error) {
                if (std::string(error.what()) != "The export was cancelled.") throw;
            }
        }
    for (const auto& job : jobs)
        if (job->error) std::rethrow_exception(job->error);
}

std::size_t FramesOf(const ChannelJob& job) { return job.rendered->Size() / (kChannels * sizeof(float)); }

/// Adds count frames from first on of the jobs that play one of channels
/// into sum; a render that ended before them adds silence.
void AddFrames(const std::vector<std::unique_ptr<ChannelJob>>& jobs, std::uint16_t channels, std::size_t first,
               std::size_t count, std::span<float> sum, std::vector<float>& scratch) {
    scratch.resize(count * kChannels);
    for (const auto& job : jobs) {
        if ((job->share.channels & channels) == 0) continue;
        const std::size_t have = std::min(count, FramesOf(*job) > first ? FramesOf(*job) - first : 0);
        if (have == 0) continue;
        job->rendered->ReadAt(first * kChannels * sizeof(float),
                              std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(scratch.data()),
                                                      have * kChannels * sizeof(float)));
        for (std::size_t i = 0; i < have * kChannels; ++i) sum[i] += scratch[i];
    }
}

/// Writes frames of audio, mastered, to file; piece fills its span with the
/// frames from its first argument on (it may be called from several threads
/// at once when inParallel).
/// @param inParallel the pieces are mastered on threads of their own into
///        one buffer of the whole file, written at the end
void WriteMastered(ReplacingFile& file, std::size_t frames, const Mastering& mastering,
                   const std::function<void(std::size_t, std::span<float>)>& piece, bool inParallel) {
    file.Write(PcmWavHeader(kChannels, kSampleRate, frames, file.Target()));
    const auto master = [&](std::size_t done, std::size_t count, std::vector<float>& samples,
                            std::span<std::uint8_t> pcm) {
        const std::span<float> part(samples.data(), count * kChannels);
        std::fill(part.begin(), part.end(), 0.0f);
        piece(done, part);
        MasteredSixteenBits(part, kChannels, done, mastering, pcm);
    };
    if (inParallel) {
        SampleBuffer<std::uint8_t> pcm(frames * kChannels * 2);
        const std::size_t pieces = (frames + kFramesPerPiece - 1) / kFramesPerPiece;
        ForEachPiece(pieces, 4, [&](std::size_t firstPiece, std::size_t lastPiece) {
            std::vector<float> samples(kFramesPerPiece * kChannels);
            for (std::size_t p = firstPiece; p < lastPiece; ++p) {
                const std::size_t done = p * kFramesPerPiece;
                const std::size_t count = std::min(kFramesPerPiece, frames - done);
                master(done, count, samples, std::span<std::uint8_t>(pcm).subspan(done * kChannels * 2));
            }
        });
        file.Write(pcm);
        return;
    }
    std::vector<float> samples(kFramesPerPiece * kChannels);
    std::vector<std::uint8_t> pcm(kFramesPerPiece * kChannels * 2);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t count = std::min(kFramesPerPiece, frames - done);
        master(done, count, samples, pcm);
        file.Write(std::span<const std::uint8_t>(pcm.data(), count * kChannels * 2));
        done += count;
    }
}

}  // namespace

WavExportResult ExportWavFiles(std::span<const std::uint8_t> song, const std::filesystem::path& songName,
                               const std::filesystem::path& mixFile, std::span<const StemWav> stems,
                               const WavExportOptions& options) {
    // Loads FluidSynth first, so that a missing library is the error reported
    // even before a fault of the song or the paths.
    CaptureFluidLog();
    Fluid();
    CheckSongBytes(song, songName);
    const std::filesystem::path font =
        options.soundFont.empty() ? FindSoundFont() : RequireSoundFont(options.soundFont);
    if (!std::isfinite(options.loudnessLufs) || options.loudnessLufs < kLowestLoudnessLufs ||
        options.loudnessLufs > kHighestLoudnessLufs)
        throw VorellaError("The loudness " + std::to_string(options.loudnessLufs) +
                           " LUFS is out of range; choose one from -36 to -6 LUFS (-16 for music, -14 for streaming).");

    // Every file is opened before the render, so that one that cannot be
    // written is refused at once; each is written whole beside its target
    // and renamed into place, so none is left behind if the export fails.
    std::vector<std::unique_ptr<ReplacingFile>> files;
    if (!mixFile.empty()) files.push_back(std::make_unique<ReplacingFile>(mixFile, "WAV file"));
    for (const StemWav& stem : stems) files.push_back(std::make_unique<ReplacingFile>(stem.file, "WAV file"));

    const std::filesystem::path scratchFolder = files.empty() ? std::filesystem::path(".") : files.front()->Folder();
    std::vector<std::unique_ptr<ChannelJob>> jobs;
    for (const ChannelShare& share : ChannelsWithNotes(song)) {
        jobs.push_back(std::make_unique<ChannelJob>());
        jobs.back()->share = share;
        jobs.back()->rendered = std::make_unique<ScratchFile>(scratchFolder);
    }
    RenderInParallel(song, songName, font, jobs, options.progress);

    // Every player keeps the same time, so the renders are as long as each
    // other; a shorter one is padded with silence all the same.
    std::size_t frames = 0;
    for (const auto& job : jobs) frames = std::max(frames, FramesOf(*job));
    // The renders are summed piece by piece on threads of their own, each
    // clearing its piece of the mix first.
    SampleBuffer<float> mix(frames * kChannels);
    const std::size_t pieces = (frames + kFramesPerPiece - 1) / kFramesPerPiece;
    ForEachPiece(pieces, 4, [&](std::size_t firstPiece, std::size_t lastPiece) {
        std::vector<float> scratch;
        for (std::size_t done = firstPiece * kFramesPerPiece; done < std::min(frames, lastPiece * kFramesPerPiece);
             done += kFramesPerPiece) {
            const std::size_t count = std::min(kFramesPerPiece, frames - done);
            const std::span<float> part = std::span<float>(mix).subspan(done * kChannels, count * kChannels);
            std::fill(part.begin(), part.end(), 0.0f);
            AddFrames(jobs, kEveryChannel, done, count, part, scratch);
        }
    });

    const Mastering mastering = MasterMix(mix, kChannels, kSampleRate, options.loudnessLufs, kTruePeakCeilingDbtp);
    if (options.progress) options.progress(kRenderPercent + 5);
    // The mix and every stem are written on threads of their own; a file
    // alone is mastered piece by piece on threads of their own.
    const std::size_t firstStem = mixFile.empty() ? 0 : 1;
    const bool alone = files.size() == 1;
    ForEachPiece(files.size(), 2, [&](std::size_t firstFile, std::size_t lastFile) {
        std::vector<float> scratch;
        for (std::size_t f = firstFile; f < lastFile; ++f) {
            if (f < firstStem) {
                WriteMastered(
                    *files[f], frames, mastering,
                    [&](std::size_t first, std::span<float> part) {
                        std::copy_n(mix.begin() + static_cast<std::ptrdiff_t>(first * kChannels), part.size(),
                                    part.begin());
                    },
                    alone);
            } else {
                const StemWav& stem = stems[f - firstStem];
                WriteMastered(
                    *files[f], frames, mastering,
                    [&](std::size_t first, std::span<float> part) {
                        // Each call has a scratch of its own: a stem alone is written from several threads.
                        std::vector<float> own;
                        AddFrames(jobs, stem.channels, first, part.size() / kChannels, part, alone ? own : scratch);
                    },
                    alone);
            }
        }
    });
    if (options.progress) options.progress(99);
    for (auto& file : files) file->Commit();
    if (options.progress) options.progress(100);
    return {mastering.loudnessLufs, mastering.truePeakDbtp, frames};
}

void RenderWav(std::span<const std::uint8_t> song, const std::filesystem::path& songName,
               const std::filesystem::path& wavFile, const std::filesystem::path& soundFont,
               const std::function<void(int percent)>& progress) {
    WavExportOptions options;
    options.soundFont = soundFont;
    options.progress = progress;
    ExportWavFiles(song, songName, wavFile, {}, options);
}

}  // namespace vorella
