#include "band/BandFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

constexpr std::uint8_t kVolume = 7;
constexpr std::uint8_t kPan = 10;
constexpr std::uint8_t kReverb = 91;
constexpr std::uint8_t kChorus = 93;
constexpr std::uint8_t kTextEvent = 0x01;  // meta event types
constexpr std::uint8_t kMarker = 0x06;
constexpr std::uint8_t kKeySignature = 0x59;

// Writes the lowest size bytes of value, highest first; anything above them is dropped. With size
// 2, 960 becomes 03 C0.
void AppendBigEndian(Bytes& out, std::uint32_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// Writes no delta time, so the caller must append one first. The length counts bytes, not
// characters.
void AppendMeta(Bytes& track, std::uint8_t type, const std::string& text) {
    track.insert(track.end(), {0xFF, type});
    AppendVariableLength(track, static_cast<std::uint32_t>(text.size()));
    track.insert(track.end(), text.begin(), text.end());
}

/// One timed event of a track: its tick, its bytes, and where it sorts among
/// events of the same tick (set-up first, then note-offs, then note-ons).
struct TimedEvent {
    int tick = 0;
    int order = 0;
    std::uint8_t bytes[3]{};
    int size = 0;
};

void AppendChunk(Bytes& file, const Bytes& track) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    AppendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
}

/// The events in time order, each behind its delta, then the end of track at endTick.
void AppendEvents(Bytes& track, std::vector<TimedEvent>& events, int endTick) {
    // At equal ticks a note-off must precede a note-on, or a pitch struck again just as it ends
    // would be silenced at once. Stability keeps the set-up events and chord notes in the order
    // they were added.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    int now = 0;
    for (const TimedEvent& event : events) {
        // Sorting keeps the deltas from going negative as long as no tick is below 0; the unsigned
        // cast would turn a negative one into a huge wait.
        AppendVariableLength(track, static_cast<std::uint32_t>(event.tick - now));
        track.insert(track.end(), event.bytes, event.bytes + event.size);
        now = event.tick;
    }
    AppendVariableLength(track, static_cast<std::uint32_t>(std::max(0, endTick - now)));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
}

// With a song of 7680 ticks and a last note struck at 3840 for 4320, this gives 8160. Without
// notes it is the song's length.
int EndTick(const BandSong& band) {
    int end = band.lengthTicks;
    for (const BandPart& part : band.parts)
        for (const BandNote& note : part.notes) end = std::max(end, note.startTick + note.lengthTicks);
    return end;
}

/// The tempo track: name, 4/4, the key signature, the tempo, then a marker
/// at every section and a text event with the chord's name at every chord
/// change, in time order (a section's marker before the chord it starts with).
Bytes TempoTrack(const BandSong& band, int endTick) {
    Bytes track;
    track.push_back(0x00);
    AppendMeta(track, 0x03, "Vorella band (" + band.style + ")");
    track.insert(track.end(), {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    track.insert(track.end(), {0x00, 0xFF, 0x59, 0x02, static_cast<std::uint8_t>(band.key.fifths & 0xFF),
                               static_cast<std::uint8_t>(band.key.minor ? 1 : 0)});
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
    AppendBigEndian(track, 60000000u / static_cast<std::uint32_t>(std::max(1, band.tempo)), 3);
    struct Text {
        int tick;
        std::uint8_t type;
        std::string text;
    };
    std::vector<Text> texts;
    texts.reserve(band.sections.size() + band.chords.size());
    for (const BandSection& section : band.sections) texts.push_back({section.startTick, kMarker, section.name});
    // A lifted last chorus changes key: its signature before its first chord's name.
    if (band.liftTick >= 0)
        texts.push_back(
            {band.liftTick, kKeySignature,
             std::string{static_cast<char>(band.liftedKey.fifths), static_cast<char>(band.liftedKey.minor)}});
    for (const BandChord& chord : band.chords)
        texts.push_back({chord.startTick, kTextEvent, ChordSymbolText(chord.symbol)});
    std::stable_sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) { return a.tick < b.tick; });
    int now = 0;
    for (const Text& text : texts) {
        AppendVariableLength(track, static_cast<std::uint32_t>(std::max(0, text.tick - now)));
        AppendMeta(track, text.type, text.text);
        now = std::max(now, text.tick);
    }
    AppendVariableLength(track, static_cast<std::uint32_t>(std::max(0, endTick - now)));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return track;
}

}  // namespace

Bytes BandFileBytes(const BandSong& band) {
    const int endTick = EndTick(band);
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    AppendBigEndian(file, static_cast<std::uint32_t>(1 + band.parts.size()), 2);
    AppendBigEndian(file, kTicksPerQuarter, 2);

    AppendChunk(file, TempoTrack(band, endTick));
    for (const BandPart& part : band.parts) {
        Bytes track;
        track.push_back(0x00);
        AppendMeta(track, 0x03, std::string(BandRoleName(part.role)));
        const auto channel = static_cast<std::uint8_t>(part.channel & 0x0F);
        std::vector<TimedEvent> events;
        events.reserve(2 * part.notes.size() + 5);
        auto setUp = [&](std::uint8_t status, int first, int second, int size) {
            events.push_back({0,
                              0,
                              {static_cast<std::uint8_t>(status | channel), static_cast<std::uint8_t>(first),
                               static_cast<std::uint8_t>(second)},
                              size});
        };
        setUp(kProgramChangeStatus, part.program, 0, 2);
        setUp(kControlChangeStatus, kVolume, part.volume, 3);
        setUp(kControlChangeStatus, kPan, part.pan, 3);
        setUp(kControlChangeStatus, kReverb, part.reverb, 3);
        setUp(kControlChangeStatus, kChorus, part.chorus, 3);
        for (const BandNote& note : part.notes) {
            const auto pitch = static_cast<std::uint8_t>(note.pitch);
            events.push_back(
                {note.startTick,
                 2,
                 {static_cast<std::uint8_t>(kNoteOnStatus | channel), pitch, static_cast<std::uint8_t>(note.velocity)},
                 3});
            // A note-on of velocity 0 switches the note off.
            events.push_back({note.startTick + note.lengthTicks,
                              1,
                              {static_cast<std::uint8_t>(kNoteOnStatus | channel), pitch, 0},
                              3});
        }
        for (const BandControl& control : part.controls)
            events.push_back({control.tick,
                              0,
                              {static_cast<std::uint8_t>(kControlChangeStatus | channel),
                               static_cast<std::uint8_t>(control.controller & 0x7F),
                               static_cast<std::uint8_t>(std::clamp(control.value, 0, 127))},
                              3});
        AppendEvents(track, events, endTick);
        AppendChunk(file, track);
    }
    return file;
}

}  // namespace vorella
