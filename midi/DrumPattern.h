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
/// that breaks the pattern rules (longer than 3000 bytes, no 0x99, no end marker).
std::optional<Bytes> DrumUnit(std::span<const std::uint8_t> fileBytes);

/// Finds the pattern for a block and appends its unit to drumFile. The emotion
/// steps toward 75 until a usable file is found; each name is looked up in the
/// folders in order. Throws VorellaError when nothing usable is found.
/// @param kind    section kind 0 .. 5
/// @param emotion the block's drum pick, 0 .. 150
/// @return the pattern file used
std::filesystem::path AppendDrumPattern(int kind, int emotion,
                                        std::span<const std::filesystem::path> folders,
                                        const std::filesystem::path& drumFile);

}  // namespace vorella
