#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "audio/LoopRange.h"
#include "base/ByteFile.h"

namespace vorella {

/// The master volume at which the synthesizer plays at its full gain.
inline constexpr int kFullVolume = 100;

/// How the player reaches the sound system. Empty fields take the defaults:
/// the SoundFont from FindSoundFont(), FluidSynth's default audio driver.
struct PlayerSettings {
    std::filesystem::path soundFont;  ///< a General MIDI SoundFont (.sf2 or .sf3)
    std::string audioDriver;          ///< FluidSynth's audio.driver, e.g. "pulseaudio", "alsa", "file"
    std::string audioFile;            ///< audio.file.name when audioDriver is "file"
    std::string audioDevice;          ///< audio.DRIVER.device of audioDriver; empty: the driver's default
    int volumePercent = kFullVolume;  ///< master volume, 0 (silent) .. 100 (the full synthesizer gain)

    /// Defaults, overridden by VORELLA_SOUNDFONT, VORELLA_AUDIO_DRIVER and
    /// VORELLA_AUDIO_FILE when those are set.
    static PlayerSettings FromEnvironment();
};

/// The SoundFont to use: VORELLA_SOUNDFONT when set, else FluidSynth's default
/// setting, then the system's General MIDI SoundFonts. Throws VorellaError
/// saying which package to install when none is found. Loads FluidSynth (see
/// SongPlayer) unless VORELLA_SOUNDFONT is set, and throws VorellaError saying
/// what to install when it cannot be loaded.
std::filesystem::path FindSoundFont();

/// Plays one Standard MIDI File through FluidSynth. Every failure throws
/// VorellaError with a message for the user; the player is then unchanged.
/// The programs do not link FluidSynth: the audio library loads it with its
/// many dependencies on first use, and when it cannot be loaded, every call
/// that needs it throws VorellaError naming the library and what to install.
class SongPlayer {
public:
    /// Starts loading FluidSynth and the SoundFont on a background thread, so
    /// make the player when sound is wanted rather than at start. Never
    /// throws VorellaError; a failed load is reported by Open.
    explicit SongPlayer(PlayerSettings settings = PlayerSettings::FromEnvironment());
    ~SongPlayer();
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;

    /// Opens midiFile, closing a file that is still open; playback will start
    /// at the beginning. Waits for the SoundFont when it is still loading.
    /// Throws when the file is missing or not a MIDI file, no SoundFont is
    /// found or FluidSynth cannot be loaded; a file that was open then stays
    /// open and goes on playing.
    void Open(const std::filesystem::path& midiFile);
    /// Opens a song in memory as Open opens a file (the bytes to play: the
    /// song with its count-in and clicks). Throws, naming the song by
    /// songName, when song is not a MIDI file FluidSynth can play.
    void OpenBytes(Bytes song, const std::filesystem::path& songName);
    /// Starts playback of the open file, or continues it when paused. After
    /// Stop, or once the song has played to its end, starts from the beginning.
    /// Throws when nothing is open or the audio system refuses to start.
    void Play();
    /// Pauses, silencing the notes that sound; when already paused, resumes
    /// where it paused. Does nothing before Play or after Stop.
    void Pause();
    /// Stops playback and silences it; the file stays open until Close and the
    /// next Play starts from the beginning. Does nothing when not playing.
    void Stop();
    /// Closes the file and releases the sound device; nothing sounds
    /// afterwards. Harmless when nothing is open. Never throws.
    void Close();
    /// Moves playback of the open file to tick, releasing the notes that
    /// sound. Playing goes on from there, a paused song resumes there, and
    /// after Stop or the song's end the next Play starts there.
    /// @param tick ticks of the file's division; clamped to 0 .. the file's length
    /// Throws when nothing is open or FluidSynth refuses to move.
    void Seek(int tick);
    /// Repeats loop while playing: once playback reaches its end from inside
    /// or before it, it goes on at its start, the notes that sound released
    /// and no note of the end's tick or after sounding. A position sought past
    /// the end plays on. std::nullopt ends the loop; it holds across Open.
    void SetLoop(std::optional<LoopRange> loop);
    /// Sets the master volume, at once while a song sounds.
    /// @param percent 0 (silent) .. 100 (full gain); clamped to that range
    void SetVolume(int percent);

    bool IsOpen() const;
    bool IsPaused() const;
    /// True while the open file is sounding: not paused, stopped or finished.
    bool IsPlaying() const;
    /// The playback position in the open file, in ticks of the file's division
    /// (0 .. the file's length); 0 when nothing is open.
    int CurrentTick() const;
    /// How many synthesizer voices still sound, notes in their release
    /// included (0 .. FluidSynth's synth.polyphony); 0 before the SoundFont is loaded.
    int SoundingVoices() const;

private:
    struct Engine;
    PlayerSettings m_settings;
    std::unique_ptr<Engine> m_engine;
};

/// Renders a song in memory offline into a 16-bit stereo 44.1 kHz WAV file,
/// up to the last event of the song plus 1.5 seconds for the notes to die
/// away, mastered to an integrated loudness of -16 LUFS with its true peak
/// at -1 dBTP or below: ExportWavFiles (audio/RenderWav.h) with the mix alone
/// and the default loudness. wavFile is replaced whole (base/SafeFile.h): an
/// existing wavFile is replaced only by a complete file, never written through
/// a link, and a folder, FIFO or device in its place is refused. Throws
/// VorellaError when FluidSynth cannot be loaded (checked first), the song is
/// not a playable MIDI file, wavFile cannot be written or the SoundFont is
/// missing; no file is left behind then.
/// @param song      the Standard MIDI File's bytes: the song the user sees, never a file read back
/// @param songName  the song's name in messages, "out.mid"
/// @param soundFont the General MIDI SoundFont to play with; empty: FindSoundFont()
/// @param progress  called with 0 .. 100 while rendering, rising, 100 once the
///        file is in place; may be empty. An exception it throws stops the
///        render (a way to cancel) and leaves no file.
void RenderWav(std::span<const std::uint8_t> song, const std::filesystem::path& songName,
               const std::filesystem::path& wavFile, const std::filesystem::path& soundFont,
               const std::function<void(int percent)>& progress = {});

}  // namespace vorella
