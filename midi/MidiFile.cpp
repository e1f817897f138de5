#include "midi/MidiFile.h"

#include <cassert>
#include <string_view>

namespace vorella {
namespace {

constexpr std::array<std::uint8_t, 3> kEndOfTrack = {0xFF, 0x2F, 0x00};

// Track name meta event, then the track's program on its own channel (the
// chords keep the piano they have always sounded with, program 0 on channel
// 0; the melody the vibraphone, program 11 on channel 1), then delta 0 and
// the note-on status that the scratch bytes continue. Each track speaks only
// to its own channel, so notation programs see one instrument per track.
Bytes Prologue(InstrumentTrack track, MelodyStreamForm form) {
    auto named = [](std::string_view name) {
        Bytes bytes = {0x00, 0xFF, 0x03, static_cast<std::uint8_t>(name.size())};
        bytes.insert(bytes.end(), name.begin(), name.end());
        return bytes;
    };
    switch (track) {
        case InstrumentTrack::Drums: {
            Bytes bytes = named("Drums");
            bytes.insert(bytes.end(), {0x00, kDrumNoteOnStatus});
            return bytes;
        }
        case InstrumentTrack::Chords: {
            Bytes bytes = named("Chords");
            bytes.insert(bytes.end(), {0x00, 0xC0, 0x00, 0x00, 0x90});
            return bytes;
        }
        case InstrumentTrack::Melody: {
            Bytes bytes = named("Melody");
            bytes.insert(bytes.end(), {0x00, 0xC1, 0x0B});
            // A timed stream starts with its own delta and note-on status.
            if (form == MelodyStreamForm::Units) bytes.insert(bytes.end(), {0x00, 0x91});
            return bytes;
        }
    }
    return {};
}

}  // namespace

std::array<std::uint8_t, 2> EncodeDelta(int lengthSixteenths) {
    assert(lengthSixteenths >= 1 && lengthSixteenths <= kMaxDeltaSixteenths);
    const int ticks = kTicksPerSixteenth * lengthSixteenths;
    return {static_cast<std::uint8_t>(0x80 + (ticks >> 7)), static_cast<std::uint8_t>(ticks & 0x7F)};
}

Bytes HeaderTrackBytes(int tempo) {
    const std::uint32_t microsecondsPerQuarter = 60000000u / static_cast<std::uint32_t>(tempo);
    return {
        'M',
        'T',
        'h',
        'd',
        0x00,
        0x00,
        0x00,
        0x06,  // header chunk, length 6
        0x00,
        0x01,  // format 1
        0x00,
        0x04,  // conductor, Drums, Chords, Melody
        0x03,
        0xC0,  // 960 ticks per quarter note
        'M',
        'T',
        'r',
        'k',
        0x00,
        0x00,
        0x00,
        0x19,  // conductor track, 25 bytes
        0x00,
        0xFF,
        0x58,
        0x04,
        0x04,
        0x02,
        0x18,
        0x08,  // 4/4
        0x00,
        0xFF,
        0x59,
        0x02,
        0x00,
        0x00,  // key signature: always C major
        0x00,
        0xFF,
        0x51,
        0x03,  // tempo
        static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
        static_cast<std::uint8_t>((microsecondsPerQuarter >> 8) & 0xFF),
        static_cast<std::uint8_t>(microsecondsPerQuarter & 0xFF),
        0x00,
        0xFF,
        0x2F,
        0x00,
    };
}

Bytes TrackChunkStart(InstrumentTrack track, std::size_t scratchSize, MelodyStreamForm form) {
    const MelodyStreamForm own = track == InstrumentTrack::Melody ? form : MelodyStreamForm::Units;
    Bytes prologue = Prologue(track, own);
    // Without scratch bytes the status byte would stand alone in front of the
    // end of track; leave it out so the track stays well formed. A timed
    // stream without bytes still needs the delta before the end of track.
    if (scratchSize == 0 && own == MelodyStreamForm::Units) prologue.pop_back();
    if (scratchSize == 0 && own == MelodyStreamForm::Timed) prologue.push_back(0x00);
    const std::size_t length = prologue.size() + scratchSize + kEndOfTrack.size();
    Bytes bytes = {'M',
                   'T',
                   'r',
                   'k',
                   static_cast<std::uint8_t>((length >> 24) & 0xFF),
                   static_cast<std::uint8_t>((length >> 16) & 0xFF),
                   static_cast<std::uint8_t>((length >> 8) & 0xFF),
                   static_cast<std::uint8_t>(length & 0xFF)};
    bytes.insert(bytes.end(), prologue.begin(), prologue.end());
    return bytes;
}

void WriteHeaderTrack(Bytes& out, int tempo) { out = HeaderTrackBytes(tempo); }

namespace {

void AppendTrackOfForm(Bytes& out, InstrumentTrack track, std::span<const std::uint8_t> scratch,
                       MelodyStreamForm form) {
    const Bytes start = TrackChunkStart(track, scratch.size(), form);
    out.insert(out.end(), start.begin(), start.end());
    out.insert(out.end(), scratch.begin(), scratch.end());
}

}  // namespace

void AppendInstrumentTrack(Bytes& out, InstrumentTrack track, std::span<const std::uint8_t> scratch) {
    AppendTrackOfForm(out, track, scratch, MelodyStreamForm::Units);
}

void AppendDrumTrack(Bytes& out, std::span<const std::uint8_t> drumScratch) {
    AppendInstrumentTrack(out, InstrumentTrack::Drums, drumScratch);
}

void AppendChordTrack(Bytes& out, std::span<const std::uint8_t> chordScratch) {
    AppendInstrumentTrack(out, InstrumentTrack::Chords, chordScratch);
}

void AppendMelodyTrack(Bytes& out, std::span<const std::uint8_t> melodyScratch, MelodyStreamForm form) {
    AppendTrackOfForm(out, InstrumentTrack::Melody, melodyScratch, form);
}

void AppendEndOfTrack(Bytes& out) { out.insert(out.end(), kEndOfTrack.begin(), kEndOfTrack.end()); }

Bytes AssembleSongFile(int tempo, std::span<const std::uint8_t> drumScratch, std::span<const std::uint8_t> chordScratch,
                       std::span<const std::uint8_t> melodyScratch, MelodyStreamForm form) {
    // Header and conductor (47 bytes), three chunk starts with prologues and
    // end-of-track events (under 40 bytes each), and the streams.
    Bytes out;
    WriteHeaderTrack(out, tempo);
    out.reserve(47 + 3 * 40 + drumScratch.size() + chordScratch.size() + melodyScratch.size());
    AppendDrumTrack(out, drumScratch);
    AppendEndOfTrack(out);
    AppendChordTrack(out, chordScratch);
    AppendEndOfTrack(out);
    AppendMelodyTrack(out, melodyScratch, form);
    AppendEndOfTrack(out);
    return out;
}

void AppendVariableLength(Bytes& out, std::uint32_t value) {
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count > 1) out.push_back(static_cast<std::uint8_t>(0x80 | groups[--count]));
    out.push_back(groups[0]);
}

std::optional<VariableLength> ReadVariableLength(std::span<const std::uint8_t> bytes, std::size_t offset) {
    VariableLength result;
    for (std::size_t i = offset; i < bytes.size() && result.size < 4; ++i) {
        const std::uint8_t byte = bytes[i];
        result.value = (result.value << 7) | (byte & 0x7Fu);
        ++result.size;
        if (byte < 0x80) return result;
    }
    return std::nullopt;
}

}  // namespace vorella
