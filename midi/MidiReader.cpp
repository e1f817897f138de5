#include "midi/MidiReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

using Kind = MidiFormatError::Kind;

[[noreturn]] void Damaged(const std::string& fault) { throw MidiFormatError(Kind::Damaged, fault); }

// Does not check bounds, so callers first make sure that count bytes exist at that offset. The
// bytes 03 C0 give 0x03C0, which is 960.
std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

/// Data bytes an event of a channel status carries: one for program change and
/// channel pressure, two for the others.
std::size_t DataBytes(std::uint8_t status) {
    // Masking drops the channel: 0xC1 becomes 0xC0 and takes one data byte, 0x99 becomes 0x90 and
    // takes two.
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

/// Pairs note-ons with the events that end them while a track is read.
class NoteCollector {
public:
    explicit NoteCollector(std::vector<MidiNote>& notes) : m_notes(notes) { m_sounding.fill(kNone); }

    void Event(std::uint8_t status, std::uint8_t key, std::uint8_t velocity, std::uint64_t tick) {
        const std::uint8_t kind = status & 0xF0;
        if (kind != 0x80 && kind != 0x90) return;
        const int channel = status & 0x0F;
        // One slot per channel and key: key 36 on channel 9 is slot 9 * 128 + 36 = 1188. ReadTrack
        // has already refused data bytes of 128 or more, which would reach into the next channel's
        // slots.
        const std::size_t slot = static_cast<std::size_t>(channel * 128 + key);
        // Runs for note-offs and note-ons alike, and before the slot is overwritten below, or the
        // earlier note would keep length 0.
        End(slot, tick);
        if (kind == 0x90 && velocity > 0) {
            m_sounding[slot] = m_notes.size();
            m_notes.push_back(MidiNote{channel, key, velocity, tick, 0});
        }
    }

    /// Ends every note that still sounds at the track's end.
    void Finish(std::uint64_t tick) {
        for (std::size_t slot = 0; slot < m_sounding.size(); ++slot) End(slot, tick);
    }

private:
    static constexpr std::size_t kNone = SIZE_MAX;

    void End(std::size_t slot, std::uint64_t tick) {
        // A note-off for a key that is not sounding changes nothing.
        if (m_sounding[slot] == kNone) return;
        MidiNote& note = m_notes[m_sounding[slot]];
        note.lengthTicks = tick - note.startTick;
        m_sounding[slot] = kNone;
    }

    std::vector<MidiNote>& m_notes;
    // Holds positions in m_notes rather than pointers, because push_back may move the notes. kNone
    // marks a silent key.
    std::array<std::size_t, 16 * 128> m_sounding{};
};

MidiTrackSummary ReadTrack(std::span<const std::uint8_t> track, int number, NoteCollector* notes,
                           std::vector<MidiTimedEvent>* events) {
    const std::string where = "track " + std::to_string(number);
    MidiTrackSummary summary;
    std::size_t at = 0;
    const auto need = [&](std::size_t count) {
        if (track.size() - at < count) Damaged(where + " ends in the middle of an event");
    };
    const auto readLength = [&]() {
        const std::optional<VariableLength> length = ReadVariableLength(track, at);
        if (!length) {
            if (track.size() - at < 4) Damaged(where + " ends in the middle of an event");
            Damaged(where + " has a length field longer than four bytes");
        }
        at += length->size;
        return length->value;
    };

    std::uint8_t runningStatus = 0;
    while (at < track.size()) {
        summary.endTick += readLength();  // the delta time
        need(1);
        ++summary.events;
        const std::uint8_t first = track[at];
        if (first == 0xFF) {
            need(2);
            const std::uint8_t type = track[at + 1];
            at += 2;
            const std::uint32_t length = readLength();
            need(length);
            if (events && type == 0x51 && length == 3) {
                MidiTimedEvent tempo;
                tempo.tick = summary.endTick;
                tempo.tempo = BigEndian(track, at, 3);
                events->push_back(tempo);
            }
            at += length;
            if (type == 0x2F) {  // end of track: a player reads no further
                summary.endOfTrack = true;
                if (notes) notes->Finish(summary.endTick);
                return summary;
            }
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            ++at;
            const std::uint32_t length = readLength();
            need(length);
            at += length;
            continue;
        }
        std::uint8_t status = runningStatus;
        if (first & 0x80) {
            if (first >= 0xF1) Damaged(where + " holds a system message that a file may not hold");
            status = first;
            ++at;
        } else if (status == 0) {
            Damaged(where + " has an event without a status byte");
        }
        const std::size_t data = DataBytes(status);
        need(data);
        for (std::size_t i = 0; i < data; ++i)
            if (track[at + i] >= 0x80)
                Damaged(where + " has an event whose data byte " + std::to_string(track[at + i]) + " is not below 128");
        if (notes && data == 2) notes->Event(status, track[at], track[at + 1], summary.endTick);
        if (events) {
            MidiTimedEvent event;
            event.tick = summary.endTick;
            event.size = static_cast<std::uint8_t>(1 + data);
            event.message[0] = status;
            for (std::size_t i = 0; i < data; ++i) event.message[1 + i] = track[at + i];
            events->push_back(event);
        }
        at += data;
        runningStatus = status;
    }
    if (notes) notes->Finish(summary.endTick);
    return summary;
}

MidiFileSummary ReadFile(std::span<const std::uint8_t> bytes, std::vector<std::vector<MidiNote>>* notes,
                         std::vector<MidiTimedEvent>* events) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "MThd", 4) != 0) Damaged("it does not start with \"MThd\"");
    if (bytes.size() < 14) Damaged("its header is cut short");
    const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
    if (headerLength < 6 || headerLength > bytes.size() - 8) Damaged("its header has a wrong length");
    MidiFileSummary summary;
    const std::uint32_t format = BigEndian(bytes, 8, 2);
    const std::uint32_t trackCount = BigEndian(bytes, 10, 2);
    const std::uint32_t division = BigEndian(bytes, 12, 2);
    if (format > 1)
        throw MidiFormatError(Kind::Unsupported, "it is of format " + std::to_string(format) + " (only 0 and 1 play)");
    if (trackCount == 0) Damaged("it has no tracks");
    if (division & 0x8000)
        throw MidiFormatError(Kind::Unsupported, "it counts time in SMPTE frames, not in ticks per quarter note");
    if (division == 0) Damaged("its header gives zero ticks per quarter note");
    summary.format = static_cast<int>(format);
    summary.division = static_cast<int>(division);

    std::size_t at = 8 + headerLength;
    for (std::uint32_t track = 1; track <= trackCount;) {
        if (bytes.size() - at < 8)
            Damaged("the header announces " + std::to_string(trackCount) + " tracks but the file holds " +
                    std::to_string(track - 1));
        const bool isTrack = std::memcmp(&bytes[at], "MTrk", 4) == 0;
        const std::uint32_t length = BigEndian(bytes, at + 4, 4);
        at += 8;
        if (length > bytes.size() - at)
            Damaged((isTrack ? "track " + std::to_string(track) : std::string("a chunk")) +
                    " runs past the end of the file");
        // Chunks of other kinds are skipped, as players do.
        if (isTrack) {
            std::optional<NoteCollector> collector;
            if (notes) collector.emplace(notes->emplace_back());
            summary.tracks.push_back(ReadTrack(bytes.subspan(at, length), static_cast<int>(track),
                                               collector ? &*collector : nullptr, events));
            ++track;
        }
        at += length;
    }
    return summary;
}

}  // namespace

MidiFileSummary ReadMidiFile(std::span<const std::uint8_t> bytes) { return ReadFile(bytes, nullptr, nullptr); }

std::vector<std::vector<MidiNote>> ReadMidiNotes(std::span<const std::uint8_t> bytes) {
    std::vector<std::vector<MidiNote>> notes;
    ReadFile(bytes, &notes, nullptr);
    for (std::vector<MidiNote>& track : notes)
        std::stable_sort(track.begin(), track.end(),
                         [](const MidiNote& a, const MidiNote& b) { return a.startTick < b.startTick; });
    return notes;
}

MidiEventList ReadMidiEvents(std::span<const std::uint8_t> bytes) {
    MidiEventList list;
    list.division = ReadFile(bytes, nullptr, &list.events).division;
    std::stable_sort(list.events.begin(), list.events.end(),
                     [](const MidiTimedEvent& a, const MidiTimedEvent& b) { return a.tick < b.tick; });
    return list;
}

}  // namespace vorella
