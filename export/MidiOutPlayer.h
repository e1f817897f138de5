#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "export/MidiSequencer.h"
#include "export/MidiSink.h"

namespace vorella {

/// Plays a song's bytes to a MIDI port on a timing thread of its own, with the
/// operations of the FluidSynth player (audio/SongPlayer.h) so one transport
/// drives either. Every halt, seek, loop jump and the player's end send a
/// note-off for each note still sounding and All Notes Off on all 16 channels.
/// A port that fails while playing stops the song; the next call reports it.
class MidiOutPlayer {
public:
    /// @param port where the messages go; the player owns it
    explicit MidiOutPlayer(std::unique_ptr<MidiSink> port);
    /// Silences the port and ends the timing thread. Never throws.
    ~MidiOutPlayer();
    MidiOutPlayer(const MidiOutPlayer&) = delete;
    MidiOutPlayer& operator=(const MidiOutPlayer&) = delete;

    /// Takes a song, silencing one that sounds; playing will start at its
    /// beginning. Throws VorellaError naming songName when the bytes are not a
    /// Standard MIDI File that plays; the song open before stays open then.
    void Open(std::span<const std::uint8_t> song, const std::filesystem::path& songName);
    /// Starts playing, or resumes when paused; after Stop or the end, from the
    /// beginning. Throws when nothing is open or the port has failed.
    void Play();
    /// Pauses, silencing what sounds; when paused, resumes where it paused.
    void Pause();
    /// Halts and silences; the next Play starts from the beginning.
    void Stop();
    /// Silences and lets go of the song. Never throws.
    void Close();
    /// Moves to tick, silencing what sounds and sending each channel's program
    /// and controllers as they stand there; playing goes on from there.
    /// @param tick ticks of the song's division; clamped to 0 .. its last event
    void Seek(int tick);
    /// Plays range over and over; std::nullopt plays on to the end.
    void SetLoop(std::optional<LoopTicks> range);

    bool IsOpen() const;
    bool IsPaused() const;
    /// True while the song sounds: not paused, stopped or past its last event.
    bool IsPlaying() const;
    /// Where playing is, in ticks of the song (0 .. its last event); 0 when nothing is open.
    int CurrentTick() const;

private:
    void Run();
    /// Throws the port's failure, once.
    void ThrowFailure();
    static Microseconds Now();

    std::unique_ptr<MidiSink> m_port;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<MidiSequencer> m_sequencer;
    std::optional<LoopTicks> m_loop;
    bool m_started = false;  ///< Play was called since Open
    bool m_paused = false;
    bool m_quit = false;
    std::string m_failure;  ///< why the port stopped, until reported
    std::thread m_thread;   ///< last: started once everything it reads exists
};

}  // namespace vorella
