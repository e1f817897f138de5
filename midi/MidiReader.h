#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorella {

/// What reading a Standard MIDI File found wrong with it.
class MidiFormatError : public std::runtime_error {
public:
    enum class Kind {
        Damaged,      ///< the bytes break the file format
        Unsupported,  ///< well formed, but of a kind a player does not take (format 2, SMPTE time)
    };
    MidiFormatError(Kind kind, const std::string& fault) : std::runtime_error(fault), m_kind(kind) {}
    Kind FaultKind() const { return m_kind; }

private:
    Kind m_kind;
};

/// One track chunk as the reader walked it.
struct MidiTrackSummary {
    std::uint64_t endTick = 0;  ///< the tick of its end-of-track event (or of its last event)
    std::size_t events = 0;     ///< events read, end of track included
    bool endOfTrack = false;    ///< it ends with FF 2F 00
};

/// The shape of a Standard MIDI File.
struct MidiFileSummary {
    int format = 0;                        ///< 0, 1
    int division = 0;                      ///< ticks per quarter note, 1 .. 32767
    std::vector<MidiTrackSummary> tracks;  ///< the track chunks in file order; other chunks are skipped
};

/// One note of a track, from its note-on to the note that ends it.
struct MidiNote {
    int channel = 0;                ///< 0 .. 15
    int key = 0;                    ///< 0 .. 127
    int velocity = 0;               ///< of the note-on, 1 .. 127
    std::uint64_t startTick = 0;    ///< from the start of the track
    std::uint64_t lengthTicks = 0;  ///< to the note-off, the next note-on of the key, or the track's end

    bool operator==(const MidiNote&) const = default;
};

/// One event of a Standard MIDI File that a player acts on: a channel message
/// or a tempo change.
struct MidiTimedEvent {
    std::uint64_t tick = 0;   ///< from the start of the file, in ticks of its division
    std::uint32_t tempo = 0;  ///< microseconds per quarter note of a tempo event (FF 51); 0 for a channel message
    std::array<std::uint8_t, 3> message{};  ///< the channel message, status byte first; zeros after its size
    std::uint8_t size = 0;                  ///< bytes of message: 2 or 3; 0 for a tempo event

    bool operator==(const MidiTimedEvent&) const = default;
};

/// Every channel message and tempo event of a Standard MIDI File.
struct MidiEventList {
    int division = 0;                    ///< ticks per quarter note, 1 .. 32767
    std::vector<MidiTimedEvent> events;  ///< all tracks merged by tick; equal ticks keep the file's order
};

/// Reads a Standard MIDI File the way a player does and checks every event:
/// the header, every chunk length, every variable-length quantity, running
/// status, data bytes below 0x80, meta and system-exclusive lengths. Reading a
/// track stops at its end-of-track event. Throws MidiFormatError with a
/// fault written for a user ("track 2 ends in the middle of an event").
MidiFileSummary ReadMidiFile(std::span<const std::uint8_t> bytes);

/// The notes of every track chunk of a Standard MIDI File, in file order,
/// each track's in the order they start. A note ends at the note-off (or
/// note-on of velocity 0) of its channel and key; a note-on of a key that
/// still sounds (a drum hit) ends the one before; a note never ended lasts to
/// the end of its track. Throws MidiFormatError as ReadMidiFile does.
std::vector<std::vector<MidiNote>> ReadMidiNotes(std::span<const std::uint8_t> bytes);

/// The channel messages (running status written out) and tempo events of a
/// Standard MIDI File, as a player meets them; system-exclusive and other
/// meta events are left out. Throws MidiFormatError as ReadMidiFile does.
MidiEventList ReadMidiEvents(std::span<const std::uint8_t> bytes);

}  // namespace vorella
