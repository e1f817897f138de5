#include "midi/DrumUnit.h"

#include <algorithm>
#include <array>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

constexpr std::uint8_t kDrumStatus = 0x99;  // note on, channel 9 (the percussion channel)
constexpr std::array<std::uint8_t, 4> kEndMarker{0x00, 0xFF, 0x2F, 0x00};

}  // namespace

std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes) {
    if (fileBytes.size() > kMaxPatternBytes) return std::nullopt;
    const auto status = std::find(fileBytes.begin(), fileBytes.end(), kDrumStatus);
    if (status == fileBytes.end()) return std::nullopt;
    // The unit ends with the delta 00 that starts the end marker, so the search
    // for the marker begins at the status byte itself.
    const auto marker = std::search(status, fileBytes.end(), kEndMarker.begin(), kEndMarker.end());
    if (marker == fileBytes.end()) return std::nullopt;
    Bytes unit(status + 1, marker + 1);
    // Anything but drum note events (another status, a meta event, a lone
    // delta) would break the running status of every block behind this one.
    if (!DrumUnitTicks(unit)) return std::nullopt;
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
