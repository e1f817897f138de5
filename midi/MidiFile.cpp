#include "midi/MidiFile.h"

#include <cassert>
#include <string_view>

namespace vorella {
namespace {

constexpr std::array<std::uint8_t, 3> kEndOfTrack = {0xFF, 0x2F, 0x00};

// Track name meta event, then (Chords, Melody) the vibraphone on channel 1,
// then delta 0 and the note-on status that the scratch bytes continue.
Bytes Prologue(InstrumentTrack track) {
    auto named = [](std::string_view name) {
        Bytes bytes = {0x00, 0xFF, 0x03, static_cast<std::uint8_t>(name.size())};
        bytes.insert(bytes.end(), name.begin(), name.end());
        return bytes;
    };
    switch (track) {
        case InstrumentTrack::Drums: {
            Bytes bytes = named("Drums");
            bytes.insert(bytes.end(), {0x00, 0x99});
            return bytes;
        }
        case InstrumentTrack::Chords: {
            Bytes bytes = named("Chords");
            bytes.insert(bytes.end(), {0x00, 0xC1, 0x0B, 0x00, 0x90});
            return bytes;
        }
        case InstrumentTrack::Melody: {
            Bytes bytes = named("Melody");
            bytes.insert(bytes.end(), {0x00, 0xC1, 0x0B, 0x00, 0x91});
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
        'M', 'T', 'h', 'd', 0x00, 0x00, 0x00, 0x06,  // header chunk, length 6
        0x00, 0x01,                                  // format 1
        0x00, 0x04,                                  // conductor, Drums, Chords, Melody
        0x03, 0xC0,                                  // 960 ticks per quarter note
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x19,  // conductor track, 25 bytes
        0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,  // 4/4
        0x00, 0xFF, 0x59, 0x02, 0x00, 0x00,              // key signature: always C major
        0x00, 0xFF, 0x51, 0x03,                          // tempo
        static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
        static_cast<std::uint8_t>((microsecondsPerQuarter >> 8) & 0xFF),
        static_cast<std::uint8_t>(microsecondsPerQuarter & 0xFF),
        0x00, 0xFF, 0x2F, 0x00,
    };
}

Bytes TrackChunkStart(InstrumentTrack track, std::size_t scratchSize) {
    Bytes prologue = Prologue(track);
    // Without scratch bytes the status byte would stand alone in front of the
    // end of track; leave it out so the track stays well formed.
    if (scratchSize == 0) prologue.pop_back();
    const std::size_t length = prologue.size() + scratchSize + kEndOfTrack.size();
    Bytes bytes = {'M', 'T', 'r', 'k',
                   static_cast<std::uint8_t>((length >> 24) & 0xFF),
                   static_cast<std::uint8_t>((length >> 16) & 0xFF),
                   static_cast<std::uint8_t>((length >> 8) & 0xFF),
                   static_cast<std::uint8_t>(length & 0xFF)};
    bytes.insert(bytes.end(), prologue.begin(), prologue.end());
    return bytes;
}

void WriteHeaderTrack(const std::filesystem::path& outFile, int tempo) {
    WriteBytes(outFile, HeaderTrackBytes(tempo));
}

void AppendInstrumentTrack(const std::filesystem::path& outFile, InstrumentTrack track,
                           const std::filesystem::path& scratchFile) {
    // The whole scratch file: cutting it short could split an event in two.
    const Bytes scratch = ReadBytes(scratchFile).value_or(Bytes{});
    Bytes chunk = TrackChunkStart(track, scratch.size());
    chunk.insert(chunk.end(), scratch.begin(), scratch.end());
    AppendBytes(outFile, chunk);
}

void AppendDrumTrack(const std::filesystem::path& outFile, const std::filesystem::path& drumFile) {
    AppendInstrumentTrack(outFile, InstrumentTrack::Drums, drumFile);
}

void AppendChordTrack(const std::filesystem::path& outFile,
                      const std::filesystem::path& chordsFile) {
    AppendInstrumentTrack(outFile, InstrumentTrack::Chords, chordsFile);
}

void AppendMelodyTrack(const std::filesystem::path& outFile,
                       const std::filesystem::path& melodyFile) {
    AppendInstrumentTrack(outFile, InstrumentTrack::Melody, melodyFile);
}

void AppendEndOfTrack(const std::filesystem::path& outFile) { AppendBytes(outFile, kEndOfTrack); }

}  // namespace vorella
