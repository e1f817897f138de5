#pragma once

#include <cstdint>
#include <span>

#include "export/SongClock.h"

namespace vorella {

/// Where a MIDI player's messages go: a port of the system, or a recorder in a test.
class MidiSink {
public:
    virtual ~MidiSink() = default;
    /// Sends one complete channel message, status byte first, meant to sound
    /// at due (microseconds of the monotonic clock, at or before now). A port
    /// that can place a message in time (JACK) plays it a constant latency
    /// after due, so a late call costs no timing; the others send it at once.
    /// Throws VorellaError when the port is gone.
    virtual void Send(std::span<const std::uint8_t> message, Microseconds due) = 0;
};

}  // namespace vorella
