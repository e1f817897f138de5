#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/MidiSink.h"
#include "export/SongClock.h"

namespace vorella::testing {

/// One message a sink took, with the scripted time it was sent at and the time it was due.
struct SentMessage {
    Microseconds time = 0;
    Microseconds due = 0;
    std::vector<std::uint8_t> bytes;
};

/// Keeps every message with the time the test says it is.
class RecordingSink final : public MidiSink {
public:
    Microseconds now = 0;
    std::vector<SentMessage> sent;

    void Send(std::span<const std::uint8_t> message, Microseconds due) override {
        sent.push_back(SentMessage{now, due, std::vector<std::uint8_t>(message.begin(), message.end())});
    }
};

/// Tracks which notes a stream of messages leaves sounding: a note-on starts
/// one, only its own note-off ends it (All Notes Off is not counted, so a
/// player must end every note it started one by one).
class SoundingNotes {
public:
    void Take(std::span<const std::uint8_t> message) {
        if (message.size() < 3) return;
        const int kind = message[0] & 0xF0;
        const int slot = (message[0] & 0x0F) * 128 + message[1];
        if (kind == 0x90 && message[2] > 0) m_count[static_cast<std::size_t>(slot)] = 1;
        if (kind == 0x80 || (kind == 0x90 && message[2] == 0)) m_count[static_cast<std::size_t>(slot)] = 0;
    }
    /// "channel:key" of every note left sounding, for a failure's message.
    std::string Which() const {
        std::string which;
        for (std::size_t slot = 0; slot < m_count.size(); ++slot)
            if (m_count[slot]) which += std::to_string(slot / 128) + ":" + std::to_string(slot % 128) + " ";
        return which;
    }
    int Hanging() const {
        int hanging = 0;
        for (int count : m_count) hanging += count;
        return hanging;
    }

private:
    std::vector<int> m_count = std::vector<int>(16 * 128, 0);
};

}  // namespace vorella::testing
