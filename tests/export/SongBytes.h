#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/ByteFile.h"

namespace vorella::testing {

/// Writes small Standard MIDI Files of format 1 at 960 ticks per quarter,
/// one track at a time, in any order of ticks, for the MIDI out tests.
class SongBytes {
public:
    /// Starts a new track; events before the first Track() go into the first.
    SongBytes& Track() {
        m_tracks.emplace_back();
        return *this;
    }
    /// Adds a message (status byte first, or a meta event FF ...) at tick.
    SongBytes& At(std::uint64_t tick, std::vector<std::uint8_t> message) {
        if (m_tracks.empty()) Track();
        m_tracks.back().push_back(Event{tick, std::move(message)});
        return *this;
    }
    /// A tempo event at tick, in beats per minute.
    SongBytes& Tempo(std::uint64_t tick, int beatsPerMinute) {
        const std::uint32_t micros = 60000000U / static_cast<std::uint32_t>(beatsPerMinute);
        return At(tick, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                         static_cast<std::uint8_t>((micros >> 8) & 0xFF), static_cast<std::uint8_t>(micros & 0xFF)});
    }
    /// A note of velocity 100 on channel from tick for lengthTicks.
    SongBytes& Note(int channel, int key, std::uint64_t tick, std::uint64_t lengthTicks) {
        const auto ch = static_cast<std::uint8_t>(channel);
        const auto k = static_cast<std::uint8_t>(key);
        At(tick, {static_cast<std::uint8_t>(0x90 | ch), k, 100});
        return At(tick + lengthTicks, {static_cast<std::uint8_t>(0x80 | ch), k, 0});
    }

    /// The file: every track's events by tick, note-offs first at equal ticks.
    Bytes File() const {
        Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(m_tracks.size()), 0x03, 0xC0};
        for (std::vector<Event> events : m_tracks) {
            std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
                return a.tick != b.tick ? a.tick < b.tick : a.IsNoteOff() && !b.IsNoteOff();
            });
            Bytes track;
            std::uint64_t last = 0;
            for (const Event& event : events) {
                Delta(track, event.tick - last);
                last = event.tick;
                track.insert(track.end(), event.message.begin(), event.message.end());
            }
            track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
            file.insert(file.end(), {'M', 'T', 'r', 'k'});
            for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<std::uint8_t>((track.size() >> shift) & 0xFF));
            file.insert(file.end(), track.begin(), track.end());
        }
        return file;
    }

private:
    struct Event {
        std::uint64_t tick;
        std::vector<std::uint8_t> message;
        bool IsNoteOff() const { return (message[0] & 0xF0) == 0x80; }
    };
    static void Delta(Bytes& track, std::uint64_t delta) {
        std::vector<std::uint8_t> field{static_cast<std::uint8_t>(delta & 0x7F)};
        while (delta >>= 7) field.insert(field.begin(), static_cast<std::uint8_t>(0x80 | (delta & 0x7F)));
        track.insert(track.end(), field.begin(), field.end());
    }

    std::vector<std::vector<Event>> m_tracks;
};

}  // namespace vorella::testing
