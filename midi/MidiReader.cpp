#include "midi/MidiReader.h"

#include <cstring>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

using Kind = MidiFormatError::Kind;

[[noreturn]] void Damaged(const std::string& fault) { throw MidiFormatError(Kind::Damaged, fault); }

std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

/// Data bytes an event of a channel status carries: one for program change and
/// channel pressure, two for the others.
std::size_t DataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

MidiTrackSummary ReadTrack(std::span<const std::uint8_t> track, int number) {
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
            at += length;
            if (type == 0x2F) {  // end of track: a player reads no further
                summary.endOfTrack = true;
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
                Damaged(where + " has an event whose data byte " + std::to_string(track[at + i]) +
                        " is not below 128");
        at += data;
        runningStatus = status;
    }
    return summary;
}

}  // namespace

MidiFileSummary ReadMidiFile(std::span<const std::uint8_t> bytes) {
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
            summary.tracks.push_back(ReadTrack(bytes.subspan(at, length), static_cast<int>(track)));
            ++track;
        }
        at += length;
    }
    return summary;
}

}  // namespace vorella
