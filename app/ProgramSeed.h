#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorella {

/// The seed of VORELLA_SEED when that is set: a decimal whole number
/// 0 .. 4294967295. Throws VorellaError when the text is anything else.
/// @return std::nullopt when seedText is null (the variable is not set)
std::optional<std::uint32_t> SeedFromText(const char* seedText);

/// The seed of this program start: VORELLA_SEED when set, else the calendar
/// clock in seconds. Throws VorellaError for an unusable VORELLA_SEED.
std::uint32_t ProgramSeed();

}  // namespace vorella
