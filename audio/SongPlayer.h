#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vorella {

/// How the player reaches the sound system. Empty fields take the defaults:
/// the SoundFont from FindSoundFont(), FluidSynth's default audio driver.
struct PlayerSettings {
    std::filesystem::path soundFont;  ///< a General MIDI SoundFont (.sf2)
    std::string audioDriver;          ///< FluidSynth's audio.driver, e.g. "pulseaudio", "alsa", "file"
    std::string audioFile;            ///< audio.file.name when audioDriver is "file"

    /// Defaults, overridden by VORELLA_SOUNDFONT, VORELLA_AUDIO_DRIVER and
    /// VORELLA_AUDIO_FILE when those are set.
    static PlayerSettings FromEnvironment();
};

/// The SoundFont to use: VORELLA_SOUNDFONT when set, else FluidSynth's default
/// setting, then the system's General MIDI SoundFonts. Throws VorellaError
/// saying which package to install when none is found.
std::filesystem::path FindSoundFont();

/// Plays one Standard MIDI File through FluidSynth. Every failure throws
/// VorellaError with a message for the user; the player is then unchanged.
class SongPlayer {
public:
    explicit SongPlayer(PlayerSettings settings = PlayerSettings::FromEnvironment());
    ~SongPlayer();
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;

    /// Opens midiFile, closing a file that is still open; playback will start
    /// at the beginning. Throws when the file is missing or not a MIDI file,
    /// no SoundFont is found or the audio system refuses.
    void Open(const std::filesystem::path& midiFile);
    /// Starts or continues playback of the open file.
    void Play();
    /// Pauses; when already paused, resumes.
    void Pause();
    /// Stops playback; the file stays open until Close.
    void Stop();
    /// Closes the file; nothing sounds afterwards. Harmless when nothing is open.
    void Close();

    bool IsOpen() const;
    bool IsPaused() const;
    /// True while the open file is sounding: not paused, stopped or finished.
    bool IsPlaying() const;

private:
    struct Engine;
    PlayerSettings m_settings;
    std::unique_ptr<Engine> m_engine;
};

/// Renders midiFile offline into a 16-bit stereo 44.1 kHz WAV file, up to the
/// end of the song plus a short tail. Throws VorellaError when a file cannot be
/// read or written or no SoundFont is found.
/// @param progress called with 0 .. 100 while rendering; may be empty
void RenderWav(const std::filesystem::path& midiFile, const std::filesystem::path& wavFile,
               const std::filesystem::path& soundFont,
               const std::function<void(int percent)>& progress = {});

}  // namespace vorella
