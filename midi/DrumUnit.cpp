#include "midi/DrumUnit.h"

#include <algorithm>
#include <array>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

constexpr std::uint8_t kDrumStatus = 0x99;  // note on, channel 9 (the percussion channel)
constexpr std::array<std::uint8_t, 4> kEndMarker{0x00, 0xFF, 0x2F, 0x00};

}  // namespace

std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes, std::string* fault) {
    const auto refuse = [&](std::string reason) -> std::optional<Bytes> {
        if (fault) *fault = std::move(reason);
        return std::nullopt;
    };
    if (fileBytes.size() > kMaxPatternBytes) return refuse("longer than " + std::to_string(kMaxPatternBytes) + " bytes");
    const auto status = std::find(fileBytes.begin(), fileBytes.end(), kDrumStatus);
    if (status == fileBytes.end()) return refuse("no drum event 0x99");
    // The unit ends with the delta 00 that starts the end marker, so the search
    // for the marker begins at the status byte itself.
    const auto marker = std::search(status, fileBytes.end(), kEndMarker.begin(), kEndMarker.end());
    if (marker == fileBytes.end()) return refuse("no end of track 00 FF 2F 00");
    Bytes unit(status + 1, marker + 1);
    // The track's prologue ends with the status byte, so a unit starting with
    // it again would put two status bytes in a row: no reader takes that.
    if (!unit.empty() && unit.front() == kDrumStatus) return refuse("its first drum event repeats the status byte (99 99)");
    // Anything but drum note events (another status, a meta event, a lone
    // delta) would break the running status of every block behind this one.
    const std::optional<long> ticks = DrumUnitTicks(unit);
    if (!ticks) return refuse("other events than drum notes");
    if (*ticks != kDrumUnitTicks)
        return refuse(std::to_string(*ticks) + " ticks long instead of one block of " + std::to_string(kDrumUnitTicks));
    return unit;
}

std::optional<long> DrumUnitTicks(std::span<const std::uint8_t> unit) {
    if (unit.empty()) return std::nullopt;
    long ticks = 0;
    std::size_t i = 0;
    while (i < unit.size()) {
        if (unit[i] == kDrumStatus) ++i;  // a repeated status byte is allowed
        // One note event: note number and velocity, both data bytes.
        if (i + 2 > unit.size() || unit[i] >= 0x80 || unit[i + 1] >= 0x80) return std::nullopt;
        i += 2;
        const std::optional<VariableLength> delta = ReadVariableLength(unit, i);
        if (!delta) return std::nullopt;
        i += delta->size;
        ticks += static_cast<long>(delta->value);
    }
    return ticks;
}

}  // namespace vorella
