#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteFile.h"

namespace vorella {

/// Pattern files longer than this are not used.
inline constexpr std::size_t kMaxPatternBytes = 3000;

/// The unit a drum pattern file contributes to the drum track: the bytes
/// behind its first 0x99 up to and including the delta 00 in front of
/// 00 FF 2F 00. std::nullopt for a file that breaks the pattern rules; fault,
/// when given, then says which: longer than 3000 bytes, no 0x99, no end
/// marker, a first event that repeats the status byte (99 99), anything but
/// drum note events (see DrumUnitTicks), or deltas that do not add up to
/// exactly one block (kTicksPerBlock, 7680 ticks), the length that keeps the
/// drums in step with the chords and the melody.
std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes, std::string* fault = nullptr);

/// The length in ticks of a unit whose bytes are note events of the drum
/// status (running status, the status byte 0x99 optionally repeated), each
/// followed by its variable-length delta. std::nullopt for anything else.
std::optional<long> DrumUnitTicks(std::span<const std::uint8_t> unit);

/// One note event of a drum unit.
struct DrumUnitEvent {
    long tick = 0;     ///< from the unit's start, 0 .. its length in ticks
    int note = 0;      ///< the General MIDI drum's note number, 0 .. 127
    int velocity = 0;  ///< 0 .. 127; 0 ends the note

    bool operator==(const DrumUnitEvent&) const = default;
};

/// The note events of a unit, in order, read as DrumUnitTicks reads them;
/// std::nullopt where DrumUnitTicks gives std::nullopt.
std::optional<std::vector<DrumUnitEvent>> DrumUnitEvents(std::span<const std::uint8_t> unit);

/// The text of a marker meta event in front of a pattern's first drum event
/// that says where the block's fill starts: "fill " and the tick, counted from
/// the first drum event (for example "fill 6720", the last beat).
inline constexpr std::string_view kFillMarkerPrefix = "fill ";

/// What a pattern file says about itself in the meta events in front of its
/// first drum event. The drum unit ignores them.
struct DrumPatternHints {
    std::optional<int> tempoBpm;        ///< its tempo, rounded to beats per minute, 1 .. 60000000
    std::optional<int> fillStartTicks;  ///< where its fill starts, 0 .. 7679 ticks from the first drum event
};

/// Reads the tempo (FF 51) and the fill marker (FF 06 "fill N") of the
/// pattern file's first track, up to its first drum event. A hint that is
/// missing, malformed or out of range is left empty; never fails.
DrumPatternHints ReadDrumPatternHints(std::span<const std::uint8_t> fileBytes);

}  // namespace vorella
