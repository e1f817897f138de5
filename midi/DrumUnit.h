#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "base/ByteFile.h"

namespace vorella {

/// Pattern files longer than this are not used.
inline constexpr std::size_t kMaxPatternBytes = 3000;

/// The unit a drum pattern file contributes to the drum track: the bytes
/// behind its first 0x99 up to and including the delta 00 in front of
/// 00 FF 2F 00. std::nullopt for a file that breaks the pattern rules (longer
/// than 3000 bytes, no 0x99, no end marker, or a unit that is not a run of
/// drum note events, see DrumUnitTicks).
std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes);

/// The length in ticks of a unit whose bytes are note events of the drum
/// status (running status, the status byte 0x99 optionally repeated), each
/// followed by its variable-length delta. std::nullopt for anything else.
std::optional<long> DrumUnitTicks(std::span<const std::uint8_t> unit);

}  // namespace vorella
