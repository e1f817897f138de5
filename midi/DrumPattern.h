#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ByteFile.h"

namespace vorella {

/// The emotion number every pattern search ends at; its file must exist for every kind.
inline constexpr int kDrumSearchTarget = 75;
/// Pattern files longer than this are not used.
inline constexpr std::size_t kMaxPatternBytes = 3000;

/// "drum" + kind + "-" + emotion + ".mid", for example "drum3-120.mid".
std::string DrumPatternFileName(int kind, int emotion);

/// The unit a pattern file contributes: the bytes behind its first 0x99 up to
/// and including the delta 00 in front of 00 FF 2F 00. std::nullopt for a file
/// that breaks the pattern rules (longer than 3000 bytes, no 0x99, no end marker,
/// or a unit that is not a run of drum note events, see DrumUnitTicks).
std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes);

/// The pattern file names a search for kind and emotion tries, in order: the
/// emotion steps one by one toward 75 and ends there (at most 76 names).
/// Empty for an emotion outside 0 .. 150.
/// @param kind    section kind 0 .. 5
/// @param emotion 0 .. 150
std::vector<std::string> DrumPatternSearchNames(int kind, int emotion);

/// The length in ticks of a unit whose bytes are note events of the drum
/// status (running status, the status byte 0x99 optionally repeated), each
/// followed by its variable-length delta. std::nullopt for anything else.
std::optional<long> DrumUnitTicks(std::span<const std::uint8_t> unit);

/// What a pattern search found.
struct DrumPatternSearch {
    std::vector<std::string> namesTried;       ///< names looked up, in order, up to the one used
    std::vector<std::filesystem::path> unusable;  ///< files skipped as broken
    std::filesystem::path file;                ///< the file used; empty when none
    Bytes unit;                                ///< its unit
};

/// Looks for a usable pattern without writing anything: each name of
/// DrumPatternSearchNames in every folder in order, skipping missing and
/// broken files. A file that exists but cannot be read throws VorellaError.
DrumPatternSearch FindDrumPattern(int kind, int emotion,
                                  std::span<const std::filesystem::path> folders);

/// Finds the pattern for a block and appends its unit to drumFile. The emotion
/// steps toward 75 until a usable file is found; each name is looked up in the
/// folders in order (the working folder first, then the shipped patterns).
/// Throws VorellaError, leaving drumFile as it was, when kind or emotion is
/// out of range or no usable file is found by 75.
/// @param kind    section kind 0 .. 5
/// @param emotion the block's drum pick, 0 .. 150
/// @return the pattern file used
std::filesystem::path AppendDrumPattern(int kind, int emotion,
                                        std::span<const std::filesystem::path> folders,
                                        const std::filesystem::path& drumFile);

}  // namespace vorella
