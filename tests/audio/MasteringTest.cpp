// Mastering to a loudness through the true-peak limiter, on synthetic
// signals measured again with libebur128 after the rounding to 16 bits.

#include "audio/Mastering.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "audio/Loudness.h"
#include "audio/internal/Pieces.h"
#include "audio/internal/TruePeakLimiter.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kStereo = 2;

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

std::vector<float> Silence(double seconds) { return std::vector<float>(Frames(seconds) * kStereo, 0.0f); }

/// A stereo sine of the given peak, the right channel a little softer.
std::vector<float> Sine(double seconds, double amplitude, double hertz = 997.0, double phase = 0.0) {
    std::vector<float> samples = Silence(seconds);
    for (std::size_t n = 0; n < samples.size() / kStereo; ++n) {
        const double value =
            amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(n) / kRate + phase);
        samples[n * kStereo] = static_cast<float>(value);
        samples[n * kStereo + 1] = static_cast<float>(0.8 * value);
    }
    return samples;
}

/// A square wave of amplitude from second 1 to second 2 of four: its edges
/// overshoot between the samples once band-limited, so its true peak lies
/// above its sample peak.
std::vector<float> SquareBurst(double amplitude) {
    std::vector<float> samples = Silence(4.0);
    for (std::size_t n = Frames(1.0); n < Frames(2.0); ++n) {
        const float value = static_cast<float>(((n / 50) % 2 == 0) ? amplitude : -amplitude);
        samples[n * kStereo] = samples[n * kStereo + 1] = value;
    }
    return samples;
}

/// A quiet sine with full-scale clicks twice a second: peaks far above the
/// body of the sound, which a single gain could not raise to the target.
std::vector<float> SineWithClicks() {
    std::vector<float> samples = Sine(4.0, 0.02);
    for (std::size_t n = 100; n < samples.size() / kStereo; n += kRate / 2) samples[n * kStereo] = 1.0f;
    return samples;
}

/// A quiet sine with loud bursts of 2 ms twice a second, each a sine of a
/// quarter of the rate shifted by an eighth of a turn: their samples lie 3 dB
/// below the peaks between them, which only an oversampling limiter sees.
std::vector<float> SineWithPeaksBetweenSamples() {
    std::vector<float> samples = Sine(4.0, 0.02);
    for (std::size_t start = 100; start + Frames(0.002) < samples.size() / kStereo; start += kRate / 2)
        for (std::size_t n = start; n < start + Frames(0.002); ++n) {
            const double turn = std::numbers::pi / 2 * static_cast<double>(n - start) + std::numbers::pi / 4;
            samples[n * kStereo] = samples[n * kStereo + 1] = static_cast<float>(0.9 * std::sin(turn));
        }
    return samples;
}

/// One full-scale sample in silence: nothing can make it loud.
std::vector<float> Click() {
    std::vector<float> samples = Silence(4.0);
    samples[Frames(2.0) * kStereo] = 1.0f;
    return samples;
}

struct Measured {
    double loudness = -HUGE_VAL;
    double truePeak = -HUGE_VAL;
    int peakSample = 0;
};

Measured MeasureSixteenBits(const std::vector<std::int16_t>& pcm) {
    ebur128_state* state = ebur128_init(kStereo, kRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_short(state, pcm.data(), pcm.size() / kStereo);
    Measured measured;
    ebur128_loudness_global(state, &measured.loudness);
    double peak = 0.0;
    for (unsigned c = 0; c < kStereo; ++c) {
        double value = 0.0;
        ebur128_true_peak(state, c, &value);
        peak = std::max(peak, value);
    }
    ebur128_destroy(&state);
    measured.truePeak = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
    for (const std::int16_t sample : pcm) measured.peakSample = std::max(measured.peakSample, std::abs(int{sample}));
    return measured;
}

std::vector<std::int16_t> Mastered(const std::vector<float>& samples, const Mastering& mastering) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    MasteredSixteenBits(samples, kStereo, 0, mastering, bytes);
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return pcm;
}

struct MasterCase {
    const char* name;
    std::vector<float> samples;
    double target;
    bool reachable;  ///< the target loudness can be met under the ceiling
};

class MasterMixTest : public ::testing::TestWithParam<MasterCase> {};

TEST_P(MasterMixTest, MeetsTheLoudnessWherePossibleAndNeverPassesMinusOneDbtp) {
    const MasterCase& row = GetParam();
    const Mastering mastering = MasterMix(row.samples, kStereo, kRate, row.target, kTruePeakCeilingDbtp);
    const Measured measured = MeasureSixteenBits(Mastered(row.samples, mastering));
    EXPECT_LE(measured.truePeak, kTruePeakCeilingDbtp);
    EXPECT_LT(measured.peakSample, 32767) << "a sample at full scale is a clipped one";
    if (row.reachable)
        EXPECT_NEAR(measured.loudness, row.target, 0.2);
    else
        EXPECT_LT(measured.loudness, row.target - 1.0);
    EXPECT_NEAR(measured.loudness, mastering.loudnessLufs, 0.1) << "the mastering reports what it made";
}

INSTANTIATE_TEST_SUITE_P(Signals, MasterMixTest,
                         ::testing::Values(MasterCase{"QuietSineRaised", Sine(4.0, 0.01), kTargetLoudnessLufs, true},
                                           MasterCase{"LoudSineLowered", Sine(4.0, 0.99), kTargetLoudnessLufs, true},
                                           MasterCase{"SineForStreaming", Sine(4.0, 0.05), -14.0, true},
                                           MasterCase{"PeaksBetweenSamplesLimited", SineWithPeaksBetweenSamples(),
                                                      kTargetLoudnessLufs, true},
                                           // Flat tops at a level only a clipper would reach.
                                           MasterCase{"SquareBurstHeldUnderTheCeiling", SquareBurst(0.3), 0.0, false},
                                           MasterCase{"ClicksLimitedAway", SineWithClicks(), kTargetLoudnessLufs, true},
                                           MasterCase{"LoneClickOnlyPeaks", Click(), kTargetLoudnessLufs, false}),
                         testing::CaseName{});

TEST(MasterMixSilenceTest, SilenceStaysSilent) {
    const std::vector<float> silence = Silence(2.0);
    const Mastering mastering = MasterMix(silence, kStereo, kRate, kTargetLoudnessLufs, kTruePeakCeilingDbtp);
    const std::vector<std::int16_t> pcm = Mastered(silence, mastering);
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t sample) { return sample == 0; }));
    EXPECT_FALSE(std::isfinite(mastering.loudnessLufs));
}

TEST(IntegratedLoudnessTest, MeasuredInPiecesIsTheLoudnessOfTheWhole) {
    // Long enough to be measured in pieces; louder and softer by turns, so
    // that a block lost or counted twice at a piece's edge would show.
    std::vector<float> samples = Sine(75.0, 0.3);
    for (std::size_t n = 0; n < samples.size() / kStereo; ++n) {
        const double swell = 0.2 + 0.8 * std::abs(std::sin(static_cast<double>(n) / (3.7 * kRate)));
        samples[n * kStereo] = static_cast<float>(samples[n * kStereo] * swell);
        samples[n * kStereo + 1] = static_cast<float>(samples[n * kStereo + 1] * swell * swell);
    }
    ebur128_state* state = ebur128_init(kStereo, kRate, EBUR128_MODE_I);
    ebur128_add_frames_float(state, samples.data(), samples.size() / kStereo);
    double whole = 0.0;
    ebur128_loudness_global(state, &whole);
    ebur128_destroy(&state);
    EXPECT_NEAR(IntegratedLoudness(samples, kStereo, kRate), whole, 0.01);
}

struct PeakCase {
    const char* name;
    double hertz;
    double phase;
};

class OversampledPeaksTest : public ::testing::TestWithParam<PeakCase> {};

TEST_P(OversampledPeaksTest, FindsThePeakOfTheWaveNotOfItsSamples) {
    const std::vector<float> samples = Sine(0.1, 0.5, GetParam().hertz, GetParam().phase);
    const SampleBuffer<float> peaks = OversampledPeaks(samples, kStereo);
    ASSERT_EQ(peaks.size(), samples.size() / kStereo);
    // Away from the edges, where the wave starts and stops.
    const float highest = *std::max_element(peaks.begin() + 100, peaks.end() - 100);
    EXPECT_NEAR(highest, 0.5, 0.5 * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Waves, OversampledPeaksTest,
                         ::testing::Values(PeakCase{"OnTheSamples", kRate / 4.0, 0.0},
                                           // Every sample 3 dB below the peak.
                                           PeakCase{"BetweenTheSamples", kRate / 4.0, std::numbers::pi / 4},
                                           PeakCase{"ALowTone", 100.0, 0.3}),
                         testing::CaseName{});

TEST(LimiterGainCurveTest, RampsDownBeforeAPeakAndBackUpWithoutASteps) {
    // One frame over the ceiling by 6 dB in the middle of a second.
    std::vector<float> peaks(kRate, 0.25f);
    peaks[kRate / 2] = 1.0f;
    const SampleBuffer<float> curve = LimiterGainCurve(peaks, 1.0, 0.5, kRate);
    ASSERT_EQ(curve.size(), peaks.size());
    EXPECT_LE(curve[kRate / 2], 0.5f + 1e-6f) << "the peak itself is brought to the ceiling";
    const auto lookAhead = static_cast<std::size_t>(kLimiterLookAheadSeconds * kRate);
    EXPECT_FLOAT_EQ(curve[kRate / 2 - lookAhead - 1], 1.0f) << "no gain change before the look-ahead";
    EXPECT_LT(curve[kRate / 2 - lookAhead / 2], 1.0f) << "the gain falls ahead of the peak";
    EXPECT_GT(curve.back(), 0.99f) << "the gain recovers after the release";
    float steepest = 0.0f;
    for (std::size_t n = 1; n < curve.size(); ++n) steepest = std::max(steepest, std::abs(curve[n] - curve[n - 1]));
    EXPECT_LE(steepest, 1.0f / static_cast<float>(lookAhead) + 1e-5f) << "a step in the gain clicks";
    for (std::size_t n = 0; n < curve.size(); ++n) ASSERT_LE(peaks[n] * curve[n], 0.5f + 1e-6f) << "frame " << n;
}

// The song's peaks are limited in pieces on threads of their own: across
// every piece's edges the curve keeps each frame under the ceiling without a
// step, and its start is the curve of that start alone, short enough to be
// done in one piece.
TEST(LimiterGainCurveTest, PiecesOfALongSongJoinWithoutASeam) {
    std::mt19937 random(5);
    std::vector<float> peaks(200000, 0.2f);
    // Bursts over the ceiling, some right on or across the pieces' edges.
    const std::size_t share = (peaks.size() + PieceWorkers() - 1) / PieceWorkers();
    std::vector<std::size_t> bursts;
    for (unsigned w = 1; w < PieceWorkers(); ++w) bursts.push_back(w * share - 3);
    for (int i = 0; i < 200; ++i) bursts.push_back(random() % peaks.size());
    for (const std::size_t at : bursts)
        for (std::size_t n = at; n < std::min(peaks.size(), at + 1 + random() % 400); ++n)
            peaks[n] = 0.5f + static_cast<float>(random() % 1000) / 1000.0f;
    const SampleBuffer<float> curve = LimiterGainCurve(peaks, 1.0, 0.5, kRate);
    ASSERT_EQ(curve.size(), peaks.size());
    const auto lookAhead = static_cast<std::size_t>(kLimiterLookAheadSeconds * kRate);
    for (std::size_t n = 0; n < curve.size(); ++n) {
        ASSERT_LE(peaks[n] * curve[n], 0.5f + 1e-6f) << "frame " << n;
        ASSERT_GT(curve[n], 0.0f) << "frame " << n;
        if (n > 0) {
            ASSERT_LE(std::abs(curve[n] - curve[n - 1]), 1.0f / static_cast<float>(lookAhead) + 1e-5f) << n;
        }
    }
    // Up to where its look-ahead sees past its end.
    const std::vector<float> first(peaks.begin(), peaks.begin() + 65535);
    const SampleBuffer<float> alone = LimiterGainCurve(first, 1.0, 0.5, kRate);
    for (std::size_t n = 0; n + 2 * lookAhead < first.size(); ++n) ASSERT_EQ(alone[n], curve[n]) << "frame " << n;
}

struct PiecesCase {
    const char* name;
    std::size_t count;
    std::size_t minCount;
};

class ForEachPieceTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(ForEachPieceTest, CoversEveryIndexOnce) {
    std::vector<int> seen(GetParam().count, 0);
    ForEachPiece(GetParam().count, GetParam().minCount, [&seen](std::size_t first, std::size_t last) {
        ASSERT_LT(first, last);
        for (std::size_t i = first; i < last; ++i) ++seen[i];
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(seen.size()));
}

INSTANTIATE_TEST_SUITE_P(Counts, ForEachPieceTest,
                         ::testing::Values(PiecesCase{"None", 0, 1}, PiecesCase{"BelowTheLeast", 10, 100},
                                           PiecesCase{"FewerThanWorkers", 3, 1}, PiecesCase{"Uneven", 100003, 1}),
                         testing::CaseName{});

TEST(ForEachPieceTest, APiecesExceptionComesBackAfterEveryPieceIsDone) {
    std::vector<int> seen(1000, 0);
    EXPECT_THROW(ForEachPiece(seen.size(), 1,
                              [&seen](std::size_t first, std::size_t last) {
                                  for (std::size_t i = first; i < last; ++i) ++seen[i];
                                  if (first == 0) throw std::runtime_error("first piece");
                              }),
                 std::runtime_error);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000) << "the other pieces ran to their end";
}

}  // namespace
}  // namespace vorella
