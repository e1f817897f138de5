#include "audio/SongPlayer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "audio/internal/FluidSupport.h"
#include "audio/internal/SongFileCheck.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

using namespace vorella::audio;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsFile(const std::filesystem::path& file) {
    std::error_code ignored;
    return !file.empty() && std::filesystem::is_regular_file(file, ignored);
}

/// FluidSynth's own synth.default-soundfont, as its build configured it; empty when unset.
std::filesystem::path FluidDefaultSoundFont() {
    SettingsHandle settings = NewSettings();
    char* value = nullptr;
    std::filesystem::path soundFont;
    if (Fluid().fluid_settings_dupstr(settings.get(), "synth.default-soundfont", &value) == FLUID_OK && value)
        soundFont = value;
    // Returns nothing; takes the null a failed dupstr leaves.
    Fluid().fluid_free(value);
    return soundFont;
}

/// The synthesizer gain of a master volume.
/// @param percent 0 .. 100; clamped to that range
double GainOf(int percent) { return kSynthGain * std::clamp(percent, 0, kFullVolume) / kFullVolume; }

/// The synthesizer with its SoundFont: the slow part of getting ready to play
/// (a large General MIDI SoundFont takes about a second to load).
struct LoadedSynth {
    SettingsHandle settings;
    SynthHandle synth;
};

LoadedSynth LoadSynth(const PlayerSettings& playerSettings) {
    const std::filesystem::path soundFont =
        playerSettings.soundFont.empty() ? FindSoundFont() : RequireSoundFont(playerSettings.soundFont);
    LoadedSynth loaded;
    loaded.settings = NewSettings();
    fluid_settings_t* settings = loaded.settings.get();
    SetNumber(settings, "synth.gain", GainOf(playerSettings.volumePercent));
    // Notes ring out at the end of the song instead of being cut by a reset.
    SetInteger(settings, "player.reset-synth", 0);
    if (!playerSettings.audioDriver.empty()) SetString(settings, "audio.driver", playerSettings.audioDriver);
    if (!playerSettings.audioFile.empty()) SetString(settings, "audio.file.name", playerSettings.audioFile);
    if (!playerSettings.audioDriver.empty() && !playerSettings.audioDevice.empty())
        SetString(settings, ("audio." + playerSettings.audioDriver + ".device").c_str(), playerSettings.audioDevice);
    loaded.synth = NewSynthWithSoundFont(settings, soundFont);
    return loaded;
}

bool IsNoteOn(const FluidApi& fluid, fluid_midi_event_t* event) {
    return (fluid.fluid_midi_event_get_type(event) & 0xF0) == 0x90 && fluid.fluid_midi_event_get_velocity(event) > 0;
}

}  // namespace

PlayerSettings PlayerSettings::FromEnvironment() {
    PlayerSettings settings;
    settings.soundFont = Environment("VORELLA_SOUNDFONT");
    settings.audioDriver = Environment("VORELLA_AUDIO_DRIVER");
    settings.audioFile = Environment("VORELLA_AUDIO_FILE");
    return settings;
}

std::filesystem::path FindSoundFont() {
    const std::string chosen = Environment("VORELLA_SOUNDFONT");
    if (!chosen.empty()) return RequireSoundFont(chosen);

    if (std::filesystem::path fluidDefault = FluidDefaultSoundFont(); IsFile(fluidDefault)) return fluidDefault;
    for (const char* folder : {"/usr/share/sounds/sf2", "/usr/share/soundfonts"})
        for (const char* name : {"default-GM.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2"})
            if (std::filesystem::path candidate = std::filesystem::path(folder) / name; IsFile(candidate))
                return candidate;
    throw VorellaError(
        "No General MIDI SoundFont was found. Install one with: sudo apt-get install fluid-soundfont-gm "
        "(or set VORELLA_SOUNDFONT to a .sf2 file).");
}

// The FluidSynth objects are declared in the order they are made, so that
// they are torn down in reverse: driver, player, synth, settings; the
// background load, if it is still running, is joined last.
struct SongPlayer::Engine {
    /// The first load of the synth, started by the constructor; invalid once taken.
    std::future<LoadedSynth> loading;

    /// The gate between the player and the synth: while muted, note-ons are
    /// dropped. The audio thread takes the mutex for every event, so once Mute
    /// returns no note can start until Unmute, whatever the player's callback
    /// was doing at that moment.
    std::mutex gateMutex;
    bool muted = false;

    SettingsHandle settings;
    SynthHandle synth;
    PlayerHandle player;
    DriverHandle driver;

    /// The open file's bytes: the player is rebuilt from them to start over,
    /// so a file changed or deleted on disk meanwhile does not matter.
    Bytes song;
    bool started = false;  ///< Play was called on the current player
    bool paused = false;

    /// The loop, read by the audio thread at every step of the player:
    /// loopEnd <= loopStart when there is none.
    std::atomic<int> loopStart{0};
    std::atomic<int> loopEnd{0};
    /// The position at the player's last step; -1 after a seek from outside.
    std::atomic<int> previousTick{-1};
    /// A seek from outside on its way; -1 when there is none. The step that
    /// lands there starts the loop's watch afresh.
    std::atomic<int> soughtTick{-1};
    /// The loop's end was reached and the jump back is on its way: note-ons wait.
    std::atomic<bool> jumping{false};

    ~Engine() { Teardown(); }

    void Mute() {
        std::lock_guard lock(gateMutex);
        muted = true;
    }
    void Unmute() {
        std::lock_guard lock(gateMutex);
        muted = false;
    }

    static int ForwardEvent(void* data, fluid_midi_event_t* event) {
        auto* engine = static_cast<Engine*>(data);
        const FluidApi& fluid = Fluid();  // loaded: the player that calls this was made through it
        std::lock_guard lock(engine->gateMutex);
        if ((engine->muted || engine->PastLoopEnd()) && IsNoteOn(fluid, event)) return FLUID_OK;
        // Handed back to the player, which reports a failed event itself.
        return fluid.fluid_synth_handle_midi_event(engine->synth.get(), event);
    }

    /// Whether the step the player is in has reached the loop's end, so that
    /// its notes belong after the jump back and are not played.
    bool PastLoopEnd() const {
        if (jumping.load()) return true;
        const int end = loopEnd.load();
        if (end <= loopStart.load()) return false;
        const int previous = previousTick.load();
        return previous >= 0 && previous < end && Fluid().fluid_player_get_current_tick(player.get()) >= end;
    }

    /// Called by the player at every step, on the audio thread: jumps back
    /// at the loop's end.
    static int OnTick(void* data, int tick) {
        auto* engine = static_cast<Engine*>(data);
        const LoopRange loop{engine->loopStart.load(), engine->loopEnd.load()};
        int previous = engine->previousTick.load();
        if (const int sought = engine->soughtTick.load(); sought >= 0 && tick == sought) {
            engine->soughtTick = -1;
            engine->jumping = false;
            previous = -1;
            engine->previousTick = -1;
        }
        if (const std::optional<int> jump = LoopJump(previous, tick, loop)) {
            const FluidApi& fluid = Fluid();
            engine->jumping = true;
            fluid.fluid_synth_all_notes_off(engine->synth.get(), -1);
            // A refused seek (one still pending) is asked again at the next step.
            if (fluid.fluid_player_seek(engine->player.get(), *jump) == FLUID_OK) engine->previousTick = *jump;
            return FLUID_OK;
        }
        engine->jumping = false;
        if (previous >= 0 || tick < loop.endTick) engine->previousTick = tick;
        return FLUID_OK;
    }

    /// The synth, loading it now when the background load failed or was never started.
    fluid_synth_t* Synth(const PlayerSettings& playerSettings) {
        if (!synth) {
            // A failed background load is reported once; the next call loads
            // again, so installing a SoundFont in between helps without a restart.
            LoadedSynth loaded = loading.valid() ? loading.get() : LoadSynth(playerSettings);
            settings = std::move(loaded.settings);
            synth = std::move(loaded.synth);
            // The volume may have changed while the background load ran.
            Fluid().fluid_synth_set_gain(synth.get(), static_cast<float>(GainOf(playerSettings.volumePercent)));
        }
        return synth.get();
    }

    /// Silences everything and drops the player and the driver. The player's
    /// callback runs on the driver's thread, so the driver goes first.
    void Teardown() noexcept {
        driver.reset();
        player.reset();
        // Fails only for a null synth, which is ruled out here; a teardown has
        // nobody to report to in any case.
        if (synth) Fluid().fluid_synth_system_reset(synth.get());
        started = false;
        paused = false;
    }

    /// Tears down and makes a new player at the beginning of song.
    void Rebuild() {
        Teardown();
        ClearFluidLog();
        PlayerHandle fresh(Fluid().new_fluid_player(synth.get()));
        if (!fresh)
            throw VorellaError("FluidSynth could not create a MIDI player" + FluidReasonInParentheses() +
                               ". The computer may be out of memory; close other programs and try again.");
        previousTick = 0;
        soughtTick = -1;
        jumping = false;
        if (Fluid().fluid_player_set_playback_callback(fresh.get(), &Engine::ForwardEvent, this) != FLUID_OK ||
            Fluid().fluid_player_set_tick_callback(fresh.get(), &Engine::OnTick, this) != FLUID_OK ||
            Fluid().fluid_player_add_mem(fresh.get(), song.data(), song.size()) != FLUID_OK)
            throw VorellaError("FluidSynth could not take the song" + FluidReasonInParentheses() +
                               ". Create a new song and try again.");
        Unmute();
        player = std::move(fresh);
    }

    /// Whether the started player has passed its song's last event. FluidSynth
    /// (from 2.3.1 on) keeps its player playing after that until every voice
    /// has died away, seconds later; the song counts as over at its last event.
    bool PastTheEnd() const {
        const FluidApi& fluid = Fluid();
        if (fluid.fluid_player_get_status(player.get()) != FLUID_PLAYER_PLAYING) return true;
        const int totalTicks = fluid.fluid_player_get_total_ticks(player.get());
        return totalTicks > 0 && fluid.fluid_player_get_current_tick(player.get()) >= totalTicks;
    }

    /// Halts the player where it is and releases the notes that sound.
    void Silence() {
        const FluidApi& fluid = Fluid();
        // fluid_player_stop always returns FLUID_OK for a player that exists,
        // and the callers have one.
        fluid.fluid_player_stop(player.get());
        // Fails only for a null synth or a channel out of range; a player is
        // made only on a synth, and -1 means every channel.
        fluid.fluid_synth_all_notes_off(synth.get(), -1);
    }

    void StartDriver() {
        if (driver) return;
        ClearFluidLog();
        driver.reset(Fluid().new_fluid_audio_driver(settings.get(), synth.get()));
        if (!driver) {
            const std::string reason = LastFluidMessage();
            std::string offered;
            Fluid().fluid_settings_foreach_option(settings.get(), "audio.driver", &offered,
                                                  [](void* data, const char*, const char* option) {
                                                      auto& text = *static_cast<std::string*>(data);
                                                      text += (text.empty() ? "" : ", ") + std::string(option);
                                                  });
            throw VorellaError("The audio system refused to start" + (reason.empty() ? "" : ": " + reason) +
                               ". Check that a sound device is available, or choose another audio driver or "
                               "device in Sound Settings" +
                               (offered.empty() ? std::string() : " (this FluidSynth offers " + offered + ")") + ".");
        }
    }
};

SongPlayer::SongPlayer(PlayerSettings settings)
    : m_settings(std::move(settings)), m_engine(std::make_unique<Engine>()) {
    try {
        m_engine->loading = std::async(std::launch::async, [copy = m_settings] { return LoadSynth(copy); });
    } catch (const std::system_error&) {
        // No thread to spare: the first Open loads the SoundFont itself.
    }
}

SongPlayer::~SongPlayer() = default;

void SongPlayer::Open(const std::filesystem::path& midiFile) { OpenBytes(ReadSongFile(midiFile), midiFile); }

void SongPlayer::OpenBytes(Bytes song, const std::filesystem::path& songName) {
    CheckSongBytes(song, songName);
    m_engine->Synth(m_settings);
    m_engine->Teardown();
    m_engine->song = std::move(song);
    try {
        m_engine->Rebuild();
    } catch (...) {
        m_engine->song.clear();
        throw;
    }
}

void SongPlayer::Play() {
    Engine& engine = *m_engine;
    if (!engine.player) throw VorellaError("There is no song open to play. Create a song first.");
    // After Stop, or at the end of the song: from the beginning.
    if (engine.started && !engine.paused && engine.PastTheEnd()) engine.Rebuild();
    engine.StartDriver();
    engine.Unmute();
    ClearFluidLog();
    if (Fluid().fluid_player_play(engine.player.get()) != FLUID_OK)
        throw VorellaError("FluidSynth could not start playing" + FluidReasonInParentheses() +
                           ". Press Play again, or create a new song.");
    engine.started = true;
    engine.paused = false;
}

void SongPlayer::Pause() {
    Engine& engine = *m_engine;
    if (!engine.player || !engine.started) return;
    if (engine.paused) {
        engine.Unmute();
        ClearFluidLog();
        if (Fluid().fluid_player_play(engine.player.get()) != FLUID_OK) {
            engine.Mute();
            throw VorellaError("FluidSynth could not resume playing" + FluidReasonInParentheses() +
                               ". Press Stop, then Play.");
        }
        engine.paused = false;
    } else {
        engine.Mute();
        engine.Silence();
        engine.paused = true;
    }
}

void SongPlayer::Stop() {
    Engine& engine = *m_engine;
    if (!engine.player || !engine.started) return;
    engine.Mute();
    engine.Silence();
    // Still counted as started, so the next Play rebuilds the player and
    // starts from the beginning.
    engine.paused = false;
}

void SongPlayer::Close() {
    m_engine->Teardown();
    m_engine->song.clear();
}

void SongPlayer::Seek(int tick) {
    Engine& engine = *m_engine;
    if (!engine.player) throw VorellaError("There is no song open to play. Create a song first.");
    const FluidApi& fluid = Fluid();
    // After Stop or the song's end the player has let go of the song; a fresh
    // one at the beginning takes the new position for the next Play.
    if (engine.started && !engine.paused && engine.PastTheEnd()) engine.Rebuild();
    const int totalTicks = fluid.fluid_player_get_total_ticks(engine.player.get());
    tick = std::max(tick, 0);
    // The length is known once the player has read the file (at its first
    // block); before that any position is taken.
    if (totalTicks > 0) tick = std::min(tick, totalTicks);
    // Notes that sound now would hang: the seek skips their note-offs.
    fluid.fluid_synth_all_notes_off(engine.synth.get(), -1);
    // A position sought past the loop's end plays on; one inside loops.
    engine.soughtTick = tick;
    // While playing, a seek still pending from an earlier call is refused;
    // the audio thread takes it within one period of a few milliseconds.
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 40; ++attempt) {
        ClearFluidLog();
        if (fluid.fluid_player_seek(engine.player.get(), tick) == FLUID_OK) {
            // Before the first step nothing reports the landing: start afresh now.
            if (!engine.started || engine.paused) engine.previousTick = -1;
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
    throw VorellaError("FluidSynth could not move playback to tick " + std::to_string(tick) +
                       FluidReasonInParentheses() + ". Click the song again, or press Stop and Play.");
}

void SongPlayer::SetLoop(std::optional<LoopRange> loop) {
    Engine& engine = *m_engine;
    const LoopRange range = loop.value_or(LoopRange{});
    // The end first: for a moment there is no loop rather than a wrong one.
    engine.loopEnd = 0;
    engine.loopStart = range.startTick;
    engine.loopEnd = range.endTick;
    engine.jumping = false;
    // Inside the new range, playback loops from here on.
    if (engine.player) engine.previousTick = CurrentTick() < range.endTick ? CurrentTick() : -1;
}

void SongPlayer::SetVolume(int percent) {
    m_settings.volumePercent = std::clamp(percent, 0, kFullVolume);
    if (m_engine->synth)
        Fluid().fluid_synth_set_gain(m_engine->synth.get(), static_cast<float>(GainOf(m_settings.volumePercent)));
}

bool SongPlayer::IsOpen() const { return m_engine->player != nullptr; }

bool SongPlayer::IsPaused() const { return m_engine->player && m_engine->paused; }

bool SongPlayer::IsPlaying() const {
    const Engine& engine = *m_engine;
    return engine.player && engine.started && !engine.paused && !engine.PastTheEnd();
}

int SongPlayer::CurrentTick() const {
    return m_engine->player ? Fluid().fluid_player_get_current_tick(m_engine->player.get()) : 0;
}

int SongPlayer::SoundingVoices() const {
    return m_engine->synth ? Fluid().fluid_synth_get_active_voice_count(m_engine->synth.get()) : 0;
}

}  // namespace vorella
