#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

#include "export/MidiSink.h"
#include "export/SongClock.h"
#include "midi/MidiReader.h"

namespace vorella {

/// A range of a song that plays over and over, in ticks of the file.
struct LoopTicks {
    std::uint64_t begin = 0;  ///< the first tick that plays
    std::uint64_t end = 0;    ///< the tick at which playing goes back to begin; after begin

    bool operator==(const LoopTicks&) const = default;
};

/// Decides which of a song's messages go out when, on a clock it is told
/// (microseconds on any monotonic clock); it keeps no time of its own, so a
/// test can script the clock. Every message goes with the time it is due. Sends through its sink: the song's channel
/// messages as they fall due, and on Pause, Stop, Seek and every loop jump a
/// note-off for every note it started that still sounds followed by All Notes
/// Off (controller 123) on all 16 channels. After a seek or loop jump it sends
/// each channel's program, controllers and pitch bend as they stand at the new
/// place, so notes played from there sound as they would have.
class MidiSequencer {
public:
    /// @param song its channel messages and tempo events, merged by tick
    /// @param sink receives the messages; must outlive the sequencer
    MidiSequencer(MidiEventList song, MidiSink& sink);

    /// Starts or resumes playing from the position at now; after Stop or the
    /// song's end, from the beginning.
    void Start(Microseconds now);
    /// Halts where playing is and silences; Start resumes there.
    void Pause(Microseconds now);
    /// Halts and silences at now; the next Start plays from the beginning.
    void Stop(Microseconds now);
    /// Moves to tick (clamped to the song's length) and silences what sounds;
    /// a playing song goes on from there at now, a halted one starts there.
    void Seek(std::uint64_t tick, Microseconds now);
    /// Plays range over and over from now on; std::nullopt, or a range whose
    /// end is not after its begin, plays on to the song's end.
    void SetLoop(std::optional<LoopTicks> range, Microseconds now);
    /// Sends every message due by now, jumping back at the loop's end.
    void Advance(Microseconds now);
    /// Sends the note-offs and All Notes Off of a halt, due at now, without moving.
    void Silence(Microseconds now);

    /// When the next message or loop jump falls due; std::nullopt while halted or after the end.
    std::optional<Microseconds> NextDue() const;
    bool Running() const { return m_running; }
    /// True once every message of the song has gone out with no loop to go back to.
    bool Finished() const;
    /// Where playing is at now, in ticks of the file, 0 .. the song's last tick.
    std::uint64_t TickAt(Microseconds now) const;
    /// The song's last event's tick.
    std::uint64_t LengthTicks() const { return m_lengthTicks; }

private:
    struct Timed {
        MidiTimedEvent event;
        Microseconds time = 0;  ///< from the start of the song
    };

    Microseconds SongTimeAt(Microseconds now) const;
    /// Moves to the first message at or after tick, the song's time there.
    void MoveTo(std::uint64_t tick);
    /// Sends each channel's state as it stands at the current message, due at due.
    void Chase(Microseconds due);
    void Send(const MidiTimedEvent& event, Microseconds due);
    bool Looping() const { return m_loop.has_value(); }

    MidiSink& m_sink;
    SongClock m_clock;
    std::vector<Timed> m_events;  ///< channel messages only
    std::uint64_t m_lengthTicks = 0;
    std::size_t m_next = 0;  ///< the next message to send
    bool m_running = false;
    bool m_ended = false;  ///< played to the end: the next Start begins again
    /// The song's time at m_anchorClock while running; the song's time itself while halted.
    Microseconds m_anchorSong = 0;
    Microseconds m_anchorClock = 0;
    std::optional<LoopTicks> m_loop;
    Microseconds m_loopBeginTime = 0;
    Microseconds m_loopEndTime = 0;
    std::bitset<16 * 128> m_sounding;  ///< channel * 128 + key of every note started and not ended
};

}  // namespace vorella
