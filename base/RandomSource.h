#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace vorella {

/// The program's source of random draws. Every decision takes the next value
/// modulo 100, 1000 or 10000 and compares it with fixed thresholds, so the
/// order of the draws is part of each algorithm.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    /// The next raw value of the sequence.
    virtual std::uint32_t Next() = 0;

    /// The next value taken modulo modulus (100, 1000 or 10000): 0 .. modulus - 1.
    int Draw(int modulus) { return static_cast<int>(Next() % static_cast<std::uint32_t>(modulus)); }
};

/// The standard library's Mersenne Twister, seeded once.
class MersenneSource final : public RandomSource {
public:
    explicit MersenneSource(std::uint32_t seed) : m_engine(seed) {}
    std::uint32_t Next() override { return static_cast<std::uint32_t>(m_engine()); }

private:
    std::mt19937 m_engine;
};

/// A fresh seed for a program start: the system's random device mixed with a
/// nanosecond clock, so programs started within the same second (or on a
/// system whose random device is deterministic) still get different seeds.
std::uint32_t ClockSeed();

/// Mixes a random-device value and a clock reading into one seed; every bit of
/// either input changes about half the bits of the result.
/// @param device      a value of std::random_device
/// @param nanoseconds a clock reading in nanoseconds
std::uint32_t MixSeed(std::uint32_t device, std::uint64_t nanoseconds);

/// Replays a fixed list of values, for tests that follow an algorithm draw by
/// draw. Running past the end of the list throws std::logic_error, so a test
/// notices an algorithm that draws more than it should.
class ScriptedSource final : public RandomSource {
public:
    explicit ScriptedSource(std::vector<std::uint32_t> values) : m_values(std::move(values)) {}
    std::uint32_t Next() override;

    /// How many values have been drawn so far.
    std::size_t Used() const { return m_next; }
    /// How many values are left.
    std::size_t Left() const { return m_values.size() - m_next; }

private:
    std::vector<std::uint32_t> m_values;
    std::size_t m_next = 0;
};

}  // namespace vorella
