#include "midi/PlayBytes.h"

#include <algorithm>
#include <vector>

#include "midi/MidiFile.h"
#include "midi/MidiReader.h"

namespace vorella {
namespace {

/// The longest delta time a variable-length quantity holds.
constexpr std::uint32_t kLongestDelta = 0x0FFFFFFF;

/// One event of a track at its tick from the track's start, with its status byte.
struct TimedEvent {
    std::uint64_t tick = 0;
    Bytes bytes;

    bool IsNoteOn() const { return bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0; }
    bool IsEndOfTrack() const { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0x2F; }
};

std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

void AppendBigEndian(Bytes& out, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// The events of a track chunk's data up to its end of track. The song was
/// checked by ReadMidiFile first, so every length lies inside the chunk.
std::vector<TimedEvent> ReadEvents(std::span<const std::uint8_t> track) {
    std::vector<TimedEvent> events;
    std::size_t at = 0;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (at < track.size()) {
        const VariableLength delta = *ReadVariableLength(track, at);
        at += delta.size;
        tick += delta.value;
        TimedEvent event{tick, {}};
        std::uint8_t status = track[at];
        if (status < 0x80) {
            status = running;  // running status: the data starts here
        } else {
            ++at;
        }
        event.bytes.push_back(status);
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            if (status == 0xFF) event.bytes.push_back(track[at++]);
            const VariableLength length = *ReadVariableLength(track, at);
            event.bytes.insert(event.bytes.end(), track.begin() + static_cast<std::ptrdiff_t>(at),
                               track.begin() + static_cast<std::ptrdiff_t>(at + length.size + length.value));
            // The reader keeps running status across meta and system-exclusive
            // events; so does this walk, so a file it took reads the same.
            at += length.size + length.value;
        } else {
            running = status;
            const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            event.bytes.insert(event.bytes.end(), track.begin() + static_cast<std::ptrdiff_t>(at),
                               track.begin() + static_cast<std::ptrdiff_t>(at + data));
            at += data;
        }
        const bool end = event.IsEndOfTrack();
        events.push_back(std::move(event));
        if (end) break;
    }
    return events;
}

/// Moves the events from the count-in on one bar later; at the count-in's
/// own tick only the note-ons move, so notes ending there end before it and
/// the tempo and programs set there hold during it.
void MakeRoomForCountIn(std::vector<TimedEvent>& events, const PlayLayout& layout) {
    for (TimedEvent& event : events)
        if (event.tick > layout.countInAt || (event.tick == layout.countInAt && event.IsNoteOn()))
            event.tick += layout.countInTicks;
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
}

/// Appends a track chunk of events, closed by an end of track at the last tick.
void AppendTrack(Bytes& out, std::vector<TimedEvent> events) {
    std::uint64_t last = 0;
    std::erase_if(events, [&last](const TimedEvent& event) {
        last = std::max(last, event.tick);
        return event.IsEndOfTrack();
    });
    events.push_back(TimedEvent{last, {0xFF, 0x2F, 0x00}});
    Bytes data;
    std::uint64_t tick = 0;
    for (const TimedEvent& event : events) {
        // A gap longer than a delta holds (the count-in can lengthen one) is
        // bridged by empty text events.
        for (; event.tick - tick > kLongestDelta; tick += kLongestDelta) {
            AppendVariableLength(data, kLongestDelta);
            data.insert(data.end(), {0xFF, 0x01, 0x00});
        }
        AppendVariableLength(data, static_cast<std::uint32_t>(event.tick - tick));
        data.insert(data.end(), event.bytes.begin(), event.bytes.end());
        tick = event.tick;
    }
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
}

void AddClick(std::vector<TimedEvent>& clicks, std::uint64_t tick, bool bar, std::uint64_t length) {
    const auto channel = static_cast<std::uint8_t>(kClickChannel);
    const auto key = static_cast<std::uint8_t>(bar ? kClickBarKey : kClickBeatKey);
    const auto velocity = static_cast<std::uint8_t>(bar ? kClickBarVelocity : kClickBeatVelocity);
    clicks.push_back(TimedEvent{tick, {static_cast<std::uint8_t>(0x90 | channel), key, velocity}});
    clicks.push_back(TimedEvent{tick + length, {static_cast<std::uint8_t>(0x80 | channel), key, 0}});
}

/// The click track: the count-in's four beats, and with the metronome every
/// beat of the song before songEnd, each a sixteenth long.
std::vector<TimedEvent> Clicks(const PlayOptions& options, const PlayLayout& layout, std::uint64_t beat,
                               std::uint64_t songEnd) {
    std::vector<TimedEvent> clicks;
    const std::uint64_t length = std::max<std::uint64_t>(beat / 4, 1);
    // A file can claim an end far beyond any song: the clicks stop in time.
    songEnd = std::min(songEnd, kMostClickedBeats * beat);
    if (options.metronome)
        for (std::uint64_t tick = 0, index = 0; tick < songEnd; tick += beat, ++index)
            if (tick < layout.countInAt) AddClick(clicks, tick, index % 4 == 0, length);
    for (std::uint64_t index = 0; index < 4 && options.countIn; ++index)
        AddClick(clicks, layout.countInAt + index * beat, index == 0, length);
    if (options.metronome)
        for (std::uint64_t tick = 0, index = 0; tick < songEnd; tick += beat, ++index)
            if (tick >= layout.countInAt) AddClick(clicks, layout.PlayTickOf(tick), index % 4 == 0, length);
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    return clicks;
}

}  // namespace

PlayBytes MakePlayBytes(std::span<const std::uint8_t> song, const PlayOptions& options) {
    const MidiFileSummary summary = ReadMidiFile(song);
    if (!options.countIn && !options.metronome && options.tailTicks == 0)
        return PlayBytes{Bytes(song.begin(), song.end()), PlayLayout{}};
    const auto beat = static_cast<std::uint64_t>(summary.division);
    PlayLayout layout;
    if (options.countIn) layout = PlayLayout{options.countInAt, 4 * beat};
    std::uint64_t songEnd = 0;
    for (const MidiTrackSummary& track : summary.tracks) songEnd = std::max(songEnd, track.endTick);

    PlayBytes played{{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, layout};
    AppendBigEndian(played.bytes, static_cast<std::uint32_t>(summary.tracks.size() + 1), 2);
    AppendBigEndian(played.bytes, static_cast<std::uint32_t>(summary.division), 2);
    // The chunks as the reader walked them: the tracks the header announces,
    // other chunks skipped, anything after the last track left out.
    std::size_t at = 8 + BigEndian(song, 4, 4);
    for (std::size_t tracks = 0; tracks < summary.tracks.size();) {
        const std::size_t length = BigEndian(song, at + 4, 4);
        if (std::equal(song.begin() + static_cast<std::ptrdiff_t>(at),
                       song.begin() + static_cast<std::ptrdiff_t>(at + 4), "MTrk")) {
            std::vector<TimedEvent> events = ReadEvents(song.subspan(at + 8, length));
            MakeRoomForCountIn(events, layout);
            AppendTrack(played.bytes, std::move(events));
            ++tracks;
        }
        at += 8 + length;
    }
    std::vector<TimedEvent> clicks = Clicks(options, layout, beat, songEnd);
    clicks.push_back(TimedEvent{layout.PlayTickOf(songEnd) + options.tailTicks, {0xFF, 0x2F, 0x00}});
    AppendTrack(played.bytes, std::move(clicks));
    return played;
}

}  // namespace vorella
