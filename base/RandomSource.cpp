/*
 * Makes 32-bit seeds and replays scripted draws. ClockSeed gathers a device value and two clock
 * readings and hands them to MixSeed, which folds them into one number; ScriptedSource shares no
 * state with either.
 */
#include "base/RandomSource.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace vorella {

std::uint32_t MixSeed(std::uint32_t device, std::uint64_t nanoseconds) {
    // splitmix64's finaliser: a bijection that spreads every input bit.
    std::uint64_t x = (static_cast<std::uint64_t>(device) << 32 ^ nanoseconds) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // Folds the high half into the low one, so the cut to 32 bits still depends on both.
    return static_cast<std::uint32_t>(x ^ (x >> 32));
}

std::uint32_t ClockSeed() {
    std::uint32_t device = 0;
    try {
        // Construction and the draw can both throw; device then stays 0.
        std::random_device source;
        device = source();
    } catch (const std::exception&) {
        // No random device on this system: the clock alone still differs per start.
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch();
    const auto nanoseconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() ^
                                   std::chrono::duration_cast<std::chrono::nanoseconds>(steady).count() << 1);
    return MixSeed(device, nanoseconds);
}

std::uint32_t ScriptedSource::Next() {
    // Checked before the read, so a failed draw leaves m_next and Used() unchanged.
    if (m_next >= m_values.size())
        throw std::logic_error("scripted random source ran out after " + std::to_string(m_next) + " draws");
    return m_values[m_next++];
}

}  // namespace vorella
