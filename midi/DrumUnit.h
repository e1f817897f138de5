#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "base/ByteFile.h"

namespace vorella {

/// Pattern files longer than this are not used.
inline constexpr std::size_t kMaxPatternBytes = 3000;

/// Ticks of one block, two 4/4 measures: the length every drum unit must have
/// to keep the drums in step with the chords and the melody.
inline constexpr long kDrumUnitTicks = 7680;

/// The unit a drum pattern file contributes to the drum track: the bytes
/// behind its first 0x99 up to and including the delta 00 in front of
/// 00 FF 2F 00. std::nullopt for a file that breaks the pattern rules; fault,
/// when given, then says which: longer than 3000 bytes, no 0x99, no end
/// marker, a first event that repeats the status byte (99 99), anything but
/// drum note events (see DrumUnitTicks), or deltas that do not add up to
/// exactly one block of 7680 ticks.
std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes, std::string* fault = nullptr);

/// The length in ticks of a unit whose bytes are note events of the drum
/// status (running status, the status byte 0x99 optionally repeated), each
/// followed by its variable-length delta. std::nullopt for anything else.
std::optional<long> DrumUnitTicks(std::span<const std::uint8_t> unit);

}  // namespace vorella
