#include "view/ProgramSeed.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Printable.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"

namespace vorella {

std::optional<std::uint32_t> SeedFromText(const char* seedText) {
    if (seedText == nullptr) return std::nullopt;
    const char* end = seedText + std::strlen(seedText);
    std::uint32_t seed = 0;
    auto [stop, error] = std::from_chars(seedText, end, seed);
    if (seedText == end || error != std::errc() || stop != end)
        throw VorellaError("VORELLA_SEED is '" + Printable(seedText) +
                           "'; set it to a whole number from 0 to 4294967295, or unset it.");
    return seed;
}

SongSeeds::SongSeeds(std::uint32_t first, std::function<std::uint32_t()> fresh)
    : m_first(first), m_fresh(std::move(fresh)) {}

std::uint32_t SongSeeds::Next() {
    if (m_firstTaken) return m_fresh();
    m_firstTaken = true;
    return m_first;
}

std::uint32_t ProgramSeed() {
    if (auto seed = SeedFromText(std::getenv("VORELLA_SEED"))) return *seed;
    return ClockSeed();
}

}  // namespace vorella
