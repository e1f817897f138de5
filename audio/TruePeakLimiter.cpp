#include "audio/TruePeakLimiter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <numbers>

namespace vorella {
namespace {

constexpr int kOversampling = 4;
/// Taps of each interpolating phase: samples before and after the gap.
constexpr int kTapsBefore = 8;
constexpr int kTapsAfter = 8;
constexpr int kTaps = kTapsBefore + kTapsAfter;

using Phase = std::array<double, kTaps>;

/// Windowed-sinc (Blackman) phases for the points 1/4, 2/4 and 3/4 between two samples.
std::array<Phase, kOversampling - 1> InterpolationPhases() {
    std::array<Phase, kOversampling - 1> phases{};
    for (int p = 1; p < kOversampling; ++p) {
        const double offset = static_cast<double>(p) / kOversampling;
        double sum = 0.0;
        for (int k = 0; k < kTaps; ++k) {
            const double x = static_cast<double>(k - (kTapsBefore - 1)) - offset;  // tap k-7 is the sample before
            const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double w = (x + kTapsBefore) / kTaps;  // 0 .. 1 across the span
            const double window =
                0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) + 0.08 * std::cos(4 * std::numbers::pi * w);
            phases[p - 1][k] = sinc * window;
            sum += phases[p - 1][k];
        }
        for (double& tap : phases[p - 1]) tap /= sum;
    }
    return phases;
}

}  // namespace

std::vector<float> OversampledPeaks(std::span<const float> samples, unsigned channels) {
    static const auto kPhases = InterpolationPhases();
    const std::size_t frames = channels == 0 ? 0 : samples.size() / channels;
    std::vector<float> peaks(frames, 0.0f);
    auto at = [&](std::ptrdiff_t frame, unsigned channel) -> double {
        if (frame < 0 || frame >= static_cast<std::ptrdiff_t>(frames)) return 0.0;
        return samples[static_cast<std::size_t>(frame) * channels + channel];
    };
    for (std::size_t n = 0; n < frames; ++n) {
        double peak = 0.0;
        for (unsigned c = 0; c < channels; ++c) {
            peak = std::max(peak, std::abs(at(static_cast<std::ptrdiff_t>(n), c)));
            const auto first = static_cast<std::ptrdiff_t>(n) - (kTapsBefore - 1);
            const bool inside = first >= 0 && first + kTaps <= static_cast<std::ptrdiff_t>(frames);
            for (const Phase& phase : kPhases) {
                double value = 0.0;
                if (inside) {
                    const float* x = samples.data() + static_cast<std::size_t>(first) * channels + c;
                    for (int k = 0; k < kTaps; ++k) value += phase[k] * x[static_cast<std::size_t>(k) * channels];
                } else {
                    for (int k = 0; k < kTaps; ++k) value += phase[k] * at(first + k, c);
                }
                peak = std::max(peak, std::abs(value));
            }
        }
        peaks[n] = static_cast<float>(peak);
    }
    return peaks;
}

std::vector<float> LimiterGainCurve(std::span<const float> peaks, double gain, double ceiling,
                                    unsigned long sampleRate) {
    const std::size_t frames = peaks.size();
    const std::size_t lookAhead =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kLimiterLookAheadSeconds * sampleRate)));
    // Each frame's own need: the factor that brings its peak to the ceiling.
    auto need = [&](std::size_t n) {
        const double peak = peaks[n] * gain;
        return peak > ceiling ? ceiling / peak : 1.0;
    };
    // The least need of the look-ahead window starting at each frame
    // (a running minimum over a queue of frames of rising need).
    std::vector<double> least(frames, 1.0);
    std::deque<std::size_t> window;
    for (std::size_t i = 0; i < frames + lookAhead; ++i) {
        if (i < frames) {
            while (!window.empty() && need(window.back()) >= need(i)) window.pop_back();
            window.push_back(i);
        }
        if (i + 1 < lookAhead) continue;
        const std::size_t start = i + 1 - lookAhead;
        while (!window.empty() && window.front() < start) window.pop_front();
        if (start < frames) least[start] = window.empty() ? 1.0 : need(window.front());
    }
    // The release lets the gain rise slowly; never above the window's least,
    // so every frame the average below covers keeps its peak under the ceiling.
    const double release = 1.0 - std::exp(-1.0 / (kLimiterReleaseSeconds * static_cast<double>(sampleRate)));
    double held = 1.0;
    for (double& value : least) {
        held = std::min(value, held + (1.0 - held) * release);
        value = held;
    }
    // A moving average over the look-ahead turns the steps into ramps; each
    // frame averages windows that all contain it, so it stays at or below its need.
    std::vector<float> curve(frames, 1.0f);
    double sum = 0.0;
    for (std::size_t n = 0; n < frames; ++n) {
        sum += least[n];
        if (n >= lookAhead) sum -= least[n - lookAhead];
        const std::size_t count = std::min(n + 1, lookAhead);
        // Windows that would start before the first frame count as the
        // first one, which covers every frame they would have covered.
        const double before = frames > 0 ? least[0] : 1.0;
        const double average = (sum + before * static_cast<double>(lookAhead - count)) / static_cast<double>(lookAhead);
        // The minimum only guards against rounding in the running sum.
        curve[n] = static_cast<float>(std::min(average, need(n)));
    }
    return curve;
}

}  // namespace vorella
