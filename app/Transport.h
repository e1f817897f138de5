#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <string>
#include "base/ByteFile.h"
#include "midi/MidiFile.h"
#include "midi/PlayBytes.h"

class QLabel;
class QPushButton;

namespace vorella {

/// A range of ticks, from startTick up to (not including) endTick.
struct TickRange {
    long startTick = 0;
    long endTick = 0;  ///< greater than startTick

    bool operator==(const TickRange&) const = default;
};

/// The player the transport drives: the song's bytes to play (with the
/// count-in and clicks already in them), where to play them from and the
/// range to repeat, in ticks of those bytes; any player that honours these
/// (a synthesizer, a MIDI port) can follow the transport. Every operation throws VorellaError with
/// a message for the user when it fails, leaving the player as it was.
class PlaybackDevice {
public:
    virtual ~PlaybackDevice() = default;
    /// Opens the bytes to play of a song, closing a song still open; playback
    /// starts at the beginning.
    /// @param songName the song's file, for messages
    virtual void Open(const Bytes& song, const std::filesystem::path& songName) = 0;
    virtual void Play() = 0;
    /// Pauses; when already paused, resumes.
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    /// Harmless when nothing is open.
    virtual void Close() = 0;
    /// Moves playback to tick (ticks of the file); a paused song resumes
    /// there, a stopped or finished one starts there at the next Play.
    virtual void Seek(int tick) = 0;
    /// Repeats loop (ticks of the bytes played) from now on: at its end
    /// playback goes on at its start, without a note hanging over the jump.
    /// std::nullopt ends the loop. Holds across Open.
    virtual void SetLoop(std::optional<TickRange> loop) = 0;
    /// Sets the master volume, 0 .. 100 percent, at once.
    virtual void SetVolume(int percent) = 0;
    /// True while the open file sounds: not paused, stopped or past its end.
    virtual bool IsPlaying() const = 0;
    /// The playback position in ticks of the open file; 0 when nothing is open.
    virtual int CurrentTick() const = 0;
};

/// What the player plays with: the General MIDI SoundFont and the master
/// volume, FluidSynth's audio driver and device, or a MIDI port instead.
struct SoundChoice {
    std::filesystem::path soundFont;  ///< empty: the default (VORELLA_SOUNDFONT, then the system's)
    int volumePercent = 100;          ///< 0 .. 100
    double loudnessLufs = -16.0;      ///< of every export, -36 .. -6 LUFS (-14 for streaming)
    std::string audioDriver;          ///< FluidSynth's audio.driver; empty: its default
    std::string audioDevice;          ///< the driver's device; empty: the driver's default
    std::string midiPort;             ///< a MIDI port's text ("JACK: synth:in"); empty: play through FluidSynth

    /// A choice of SoundFont and volume, with the default driver, device and no MIDI port.
    static SoundChoice Of(std::filesystem::path soundFont, int volumePercent) {
        SoundChoice sound;
        sound.soundFont = std::move(soundFont);
        sound.volumePercent = volumePercent;
        return sound;
    }
    /// Whether playing with other needs a new player (anything but the volume differs).
    bool NeedsNewPlayer(const SoundChoice& other) const {
        return soundFont != other.soundFont || audioDriver != other.audioDriver || audioDevice != other.audioDevice ||
               midiPort != other.midiPort;
    }

    bool operator==(const SoundChoice&) const = default;
};

/// Makes the player on first use, so the window appears without waiting for
/// the sound system; made again when the SoundFont changes.
using PlayerFactory = std::function<std::unique_ptr<PlaybackDevice>(const SoundChoice& sound)>;

/// FluidSynth through SongPlayer with the settings of the environment and the
/// sound chosen (VORELLA_SOUNDFONT and VORELLA_AUDIO_DRIVER win over the
/// choice); with a MIDI port chosen, the song's bytes played to that port; in
/// a build without audio, a player whose Open says so.
PlayerFactory DefaultPlayerFactory();

/// The buttons and status label the transport shows.
struct TransportControls {
    QPushButton* play = nullptr;       ///< "Play"
    QPushButton* pause = nullptr;      ///< "Pause" or "Resume"
    QPushButton* stop = nullptr;       ///< "Stop"
    QLabel* playbackStatus = nullptr;  ///< "Playing...", "- Paused -", "File Stopped.", "Finished." or empty
    QPushButton* exportWav = nullptr;  ///< enabled once there is a song; may be null
};

/// Play, Pause/Resume and Stop of the song in view (out.mid after a run).
/// The visible buttons, the Pause caption and the status follow from one
/// state; Stabilize() shows it. While playing it asks the player every 50 ms
/// where it is (PositionChanged) and, once the song is over, shows the
/// finished state: Play shown, Pause and Stop hidden, "Finished.".
class Transport final : public QObject {
    Q_OBJECT

public:
    enum class State { NoSong, Ready, Playing, Paused };

    inline static const QString kPlaying = QStringLiteral("Playing...");
    inline static const QString kPaused = QStringLiteral("- Paused -");
    inline static const QString kStopped = QStringLiteral("File Stopped.");
    inline static const QString kFinished = QStringLiteral("Finished.");
    /// While the first Play (or one after a new SoundFont) loads the sound.
    inline static const QString kLoadingSound = QStringLiteral("Loading the sound\u2026");

    /// How often the position is asked for while playing, in milliseconds.
    static constexpr int kPollMilliseconds = 50;

    Transport(TransportControls controls, std::filesystem::path midiFile, PlayerFactory makePlayer);
    ~Transport() override;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    /// "Play": opens the song again (so a playing song restarts) and plays it.
    void PlayButClick();
    /// "Pause" pauses, "Resume" resumes.
    void PauseButClick();
    /// "Stop": stops and closes the file; the position goes back to where
    /// the next Play starts (the loop's start, or 0).
    void StopButClick();
    /// Space: plays when ready, pauses while playing, resumes while paused;
    /// does nothing before there is a song.
    void PlayOrPause();
    /// Moves playback to tick: playing and paused songs go on from there; a
    /// song that is not sounding starts playing there.
    /// @param tick ticks of the song file, at least 0
    void Seek(long tick);
    /// No song is in view (a kept song that could not be read): the player
    /// closes and Play is no longer offered until the next song.
    void ShowNoSong();
    /// A song creation starts: the player closes and the status clears.
    void RunStarts();
    /// A song creation wrote a new out.mid: Play is offered, of out.mid.
    void RunCompleted();
    /// Another song comes into view (a kept one, or out.mid again): playback
    /// ends and the next Play plays midiFile; Play is offered.
    void ShowSong(const std::filesystem::path& midiFile);
    /// The SoundFont or volume changed: the volume applies at once, a new
    /// SoundFont from the next Play on.
    void SetSound(const SoundChoice& sound);
    /// Repeats range (ticks of the song) while playing, and Play starts at
    /// its start; std::nullopt plays the song through again. A sounding song
    /// loops from now on.
    void SetLoop(std::optional<TickRange> range);
    const std::optional<TickRange>& Loop() const { return m_loop; }
    /// A one-bar count-in before playback starts, from the next start on.
    void SetCountIn(bool on);
    /// A click on every beat; a sounding song goes on with it (or without) at once.
    void SetMetronome(bool on);
    bool CountIn() const { return m_countIn; }
    bool Metronome() const { return m_metronome; }
    /// The bars of the loop as the status shows them, "Looping bars 5–8";
    /// empty without a loop.
    QString LoopText() const;
    /// Asks the player where it is; at the song's end shows the finished
    /// state. Called by the timer while playing.
    void Poll();

    State CurrentState() const { return m_state; }
    const std::filesystem::path& SongFile() const { return m_midiFile; }
    const SoundChoice& Sound() const { return m_sound; }
    /// The last position the player gave, or the one sought, in ticks.
    long Position() const { return m_position; }
    /// Shows the buttons, caption and status of the current state.
    void Stabilize();

signals:
    /// The playback position moved, in ticks of the song file.
    void PositionChanged(long tick);
    /// The loop was set or cleared (ticks of the song file).
    void LoopChanged(std::optional<TickRange> range);
    /// The transport's state was shown again (it may be the same state).
    void StateChanged();

private:
    PlaybackDevice& Player();
    /// Closes and forgets a player made with a SoundFont no longer chosen.
    void DropStalePlayer();
    /// Back to Ready with status; the player is left as it is.
    void BecomeReady(const QString& status);
    /// Opens the song in view with the clicks chosen and starts it at
    /// songTick (with a count-in, at the count-in before songTick's bar).
    void StartAt(long songTick, bool countIn);
    /// The loop in ticks of the bytes played.
    std::optional<TickRange> PlayedLoop() const;

    TransportControls m_controls;
    std::filesystem::path m_outFile;   ///< out.mid, which every run writes
    std::filesystem::path m_midiFile;  ///< the song in view, which Play plays
    PlayerFactory m_makePlayer;
    SoundChoice m_sound;
    std::unique_ptr<PlaybackDevice> m_player;
    bool m_staleSoundFont = false;  ///< m_player plays with a SoundFont no longer chosen
    State m_state = State::NoSong;
    QString m_readyStatus;  ///< empty after a run, "File Stopped." after Stop, "Finished." at the end
    long m_position = 0;
    std::optional<TickRange> m_loop;  ///< ticks of the song
    bool m_countIn = false;
    bool m_metronome = false;
    PlayLayout m_layout;     ///< of the bytes the player has open
    long m_barTicks = 3840;  ///< one bar of the song open, four quarters of its division
    QTimer m_poll;
};

}  // namespace vorella
