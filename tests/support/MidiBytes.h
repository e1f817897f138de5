#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteFile.h"

namespace vorella::testing {

/// A format 0 Standard MIDI File of one track at 960 ticks per quarter:
/// the header chunk, then track (its events, ending with FF 2F 00) in an
/// MTrk chunk. track is at most 65535 bytes long.
inline Bytes Format0File(const Bytes& track) {
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0};
    file.push_back(static_cast<std::uint8_t>(track.size() >> 8));
    file.push_back(static_cast<std::uint8_t>(track.size() & 0xFF));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

/// A variable-length quantity of a MIDI event's delta time.
inline void AppendDelta(Bytes& into, std::uint32_t ticks) {
    Bytes groups{static_cast<std::uint8_t>(ticks & 0x7F)};
    while (ticks >>= 7) groups.insert(groups.begin(), static_cast<std::uint8_t>(0x80 | (ticks & 0x7F)));
    into.insert(into.end(), groups.begin(), groups.end());
}

/// One event of a track: its start from the track's start, then its bytes.
struct MidiEvent {
    std::uint32_t tick;
    Bytes bytes;
};

inline MidiEvent On(std::uint32_t tick, int channel, int key) {
    return {tick, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key), 100}};
}
inline MidiEvent Off(std::uint32_t tick, int channel, int key) {
    return {tick, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0}};
}
/// A track name event.
inline MidiEvent Named(const std::string& name) {
    Bytes bytes{0xFF, 0x03, static_cast<std::uint8_t>(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    return {0, bytes};
}
/// A tempo event at tick 0: microseconds a quarter note, 0 .. 16777215.
inline MidiEvent TempoEvent(std::uint32_t microseconds) {
    return {0,
            {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microseconds >> 16),
             static_cast<std::uint8_t>((microseconds >> 8) & 0xFF), static_cast<std::uint8_t>(microseconds & 0xFF)}};
}
/// A tempo event of 100 beats per minute (600000 microseconds a quarter).
inline MidiEvent Tempo100() { return TempoEvent(600000); }

/// A Standard MIDI File another program might write: format 0 or 1, the
/// given ticks per quarter, one MTrk per track of events in order.
inline Bytes ForeignFile(int format, int division, const std::vector<std::vector<MidiEvent>>& tracks) {
    Bytes file{'M',
               'T',
               'h',
               'd',
               0,
               0,
               0,
               6,
               0,
               static_cast<std::uint8_t>(format),
               0,
               static_cast<std::uint8_t>(tracks.size()),
               static_cast<std::uint8_t>(division >> 8),
               static_cast<std::uint8_t>(division & 0xFF)};
    for (const std::vector<MidiEvent>& events : tracks) {
        Bytes track;
        std::uint32_t now = 0;
        for (const MidiEvent& event : events) {
            AppendDelta(track, event.tick - now);
            now = event.tick;
            track.insert(track.end(), event.bytes.begin(), event.bytes.end());
        }
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<std::uint8_t>(track.size() >> 8),
                                 static_cast<std::uint8_t>(track.size() & 0xFF)});
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

}  // namespace vorella::testing
