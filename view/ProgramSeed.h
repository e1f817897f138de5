#pragma once

#include <cstdint>
#include <functional>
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

/// The seed of every song a window makes: the program's seed for the first
/// (so VORELLA_SEED makes the first song of a start as before), a fresh one
/// for each later song. A song is made from a fresh generator on its seed,
/// as vorella-cli --seed makes it.
class SongSeeds {
public:
    /// @param fresh where the seeds after the first come from
    explicit SongSeeds(std::uint32_t first, std::function<std::uint32_t()> fresh);

    /// The seed of the next song.
    std::uint32_t Next();

private:
    std::uint32_t m_first;
    bool m_firstTaken = false;
    std::function<std::uint32_t()> m_fresh;
};

}  // namespace vorella
