#include "midi/DrumUnit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

constexpr std::array<std::uint8_t, 4> kEndMarker{0x00, 0xFF, 0x2F, 0x00};
constexpr std::size_t kHeaderChunkBytes = 14;  // "MThd", length 6, format, tracks, division
constexpr std::size_t kChunkHeadBytes = 8;     // "MTrk" and the length
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaMarker = 0x06;

/// Walks a unit's note events (see DrumUnitTicks), handing each to onEvent;
/// returns the unit's length in ticks, std::nullopt for a unit that is not
/// only drum note events (onEvent may have seen some of them then).
template <class OnEvent>
std::optional<long> WalkDrumUnit(std::span<const std::uint8_t> unit, OnEvent&& onEvent) {
    if (unit.empty()) return std::nullopt;
    long ticks = 0;
    std::size_t i = 0;
    while (i < unit.size()) {
        if (unit[i] == kDrumNoteOnStatus) ++i;  // a repeated status byte is allowed
        // One note event: note number and velocity, both data bytes.
        if (i + 2 > unit.size() || unit[i] >= 0x80 || unit[i + 1] >= 0x80) return std::nullopt;
        onEvent(DrumUnitEvent{ticks, unit[i], unit[i + 1]});
        i += 2;
        const std::optional<VariableLength> delta = ReadVariableLength(unit, i);
        if (!delta) return std::nullopt;
        i += delta->size;
        ticks += static_cast<long>(delta->value);
    }
    return ticks;
}

}  // namespace

std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes, std::string* fault) {
    const auto refuse = [&](std::string reason) -> std::optional<Bytes> {
        if (fault) *fault = std::move(reason);
        return std::nullopt;
    };
    if (fileBytes.size() > kMaxPatternBytes)
        return refuse("longer than " + std::to_string(kMaxPatternBytes) + " bytes");
    const auto status = std::find(fileBytes.begin(), fileBytes.end(), kDrumNoteOnStatus);
    if (status == fileBytes.end()) return refuse("no drum event 0x99");
    // The unit ends with the delta 00 that starts the end marker, so the search
    // for the marker begins at the status byte itself.
    const auto marker = std::search(status, fileBytes.end(), kEndMarker.begin(), kEndMarker.end());
    if (marker == fileBytes.end()) return refuse("no end of track 00 FF 2F 00");
    Bytes unit(status + 1, marker + 1);
    // The track's prologue ends with the status byte, so a unit starting with
    // it again would put two status bytes in a row: no reader takes that.
    if (!unit.empty() && unit.front() == kDrumNoteOnStatus)
        return refuse("its first drum event repeats the status byte (99 99)");
    // Anything but drum note events (another status, a meta event, a lone
    // delta) would break the running status of every block behind this one.
    const std::optional<long> ticks = DrumUnitTicks(unit);
    if (!ticks) return refuse("other events than drum notes");
    if (*ticks != kTicksPerBlock)
        return refuse(std::to_string(*ticks) + " ticks long instead of one block of " + std::to_string(kTicksPerBlock));
    return unit;
}

DrumPatternHints ReadDrumPatternHints(std::span<const std::uint8_t> fileBytes) {
    DrumPatternHints hints;
    const auto status = std::find(fileBytes.begin(), fileBytes.end(), kDrumNoteOnStatus);
    const auto end = static_cast<std::size_t>(status - fileBytes.begin());
    std::size_t at = kHeaderChunkBytes + kChunkHeadBytes;
    // Meta events only: delta, FF, type, length, data. Anything else ends the walk.
    while (at < end) {
        const std::optional<VariableLength> delta = ReadVariableLength(fileBytes, at);
        if (!delta) break;
        at += delta->size;
        if (at + 2 > end || fileBytes[at] != 0xFF) break;
        const std::uint8_t type = fileBytes[at + 1];
        const std::optional<VariableLength> size = ReadVariableLength(fileBytes, at + 2);
        if (!size) break;
        const std::size_t data = at + 2 + size->size;
        if (data + size->value > end) break;
        const std::span<const std::uint8_t> payload = fileBytes.subspan(data, size->value);
        if (type == kMetaTempo && payload.size() == 3) {
            const long micros = (static_cast<long>(payload[0]) << 16) | (payload[1] << 8) | payload[2];
            if (micros > 0) hints.tempoBpm = static_cast<int>((60000000L + micros / 2) / micros);
        } else if (type == kMetaMarker) {
            const std::string text(payload.begin(), payload.end());
            if (text.starts_with(kFillMarkerPrefix)) {
                int tick = -1;
                const char* first = text.data() + kFillMarkerPrefix.size();
                const char* last = text.data() + text.size();
                const auto read = std::from_chars(first, last, tick);
                if (read.ec == std::errc{} && read.ptr == last && first != last && tick >= 0 && tick < kTicksPerBlock)
                    hints.fillStartTicks = tick;
            }
        }
        at = data + size->value;
    }
    return hints;
}

std::optional<long> DrumUnitTicks(std::span<const std::uint8_t> unit) {
    return WalkDrumUnit(unit, [](const DrumUnitEvent&) {});
}

std::optional<std::vector<DrumUnitEvent>> DrumUnitEvents(std::span<const std::uint8_t> unit) {
    std::vector<DrumUnitEvent> events;
    if (!WalkDrumUnit(unit, [&](const DrumUnitEvent& event) { events.push_back(event); })) return std::nullopt;
    return events;
}

}  // namespace vorella
