#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace vorella {

/// The player the transport drives. Every operation throws VorellaError with
/// a message for the user when it fails, leaving the player as it was.
class PlaybackDevice {
public:
    virtual ~PlaybackDevice() = default;
    /// Opens midiFile, closing a file still open; playback starts at the beginning.
    virtual void Open(const std::filesystem::path& midiFile) = 0;
    virtual void Play() = 0;
    /// Pauses; when already paused, resumes.
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    /// Harmless when nothing is open.
    virtual void Close() = 0;
};

/// Makes the player on first use, so the window appears without waiting for
/// the sound system.
using PlayerFactory = std::function<std::unique_ptr<PlaybackDevice>()>;

/// FluidSynth through SongPlayer with the settings of the environment; in a
/// build without audio, a player whose Open says so.
PlayerFactory DefaultPlayerFactory();

/// The buttons and status label the transport shows.
struct TransportControls {
    QPushButton* play = nullptr;            ///< "Play"
    QPushButton* pause = nullptr;           ///< "Pause" or "Resume"
    QPushButton* stop = nullptr;            ///< "Stop"
    QLabel* playbackStatus = nullptr;       ///< "Playing...", "- Paused -", "File Stopped." or empty
    QPushButton* exportWav = nullptr;  ///< enabled once there is a song; may be null
};

/// Play, Pause/Resume and Stop of out.mid. The visible buttons, the Pause
/// caption and the status follow from one state; Stabilize() shows it.
class Transport {
public:
    enum class State { NoSong, Ready, Playing, Paused };

    inline static const QString kPlaying = QStringLiteral("Playing...");
    inline static const QString kPaused = QStringLiteral("- Paused -");
    inline static const QString kStopped = QStringLiteral("File Stopped.");

    Transport(TransportControls controls, std::filesystem::path midiFile, PlayerFactory makePlayer);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    /// "Play": opens out.mid again (so a playing song restarts) and plays it.
    void PlayButClick();
    /// "Pause" pauses, "Resume" resumes.
    void PauseButClick();
    /// "Stop": stops and closes the file.
    void StopButClick();
    /// A song creation starts: the player closes and the status clears.
    void RunStarts();
    /// A song creation wrote a new out.mid: Play is offered.
    void RunCompleted();

    State CurrentState() const { return m_state; }
    /// Shows the buttons, caption and status of the current state.
    void Stabilize();

private:
    PlaybackDevice& Player();

    TransportControls m_controls;
    std::filesystem::path m_midiFile;
    PlayerFactory m_makePlayer;
    std::unique_ptr<PlaybackDevice> m_player;
    State m_state = State::NoSong;
    QString m_readyStatus;  ///< empty after a run, "File Stopped." after Stop
};

}  // namespace vorella
