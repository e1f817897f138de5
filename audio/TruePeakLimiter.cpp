#include "audio/internal/TruePeakLimiter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "audio/internal/Pieces.h"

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

SampleBuffer<float> OversampledPeaks(std::span<const float> samples, unsigned channels) {
    static const auto kPhases = InterpolationPhases();
    const std::size_t frames = channels == 0 ? 0 : samples.size() / channels;
    SampleBuffer<float> peaks(frames);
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

SampleBuffer<float> LimiterGainCurve(std::span<const float> peaks, double gain, double ceiling,
                                     unsigned long sampleRate) {
    const std::size_t frames = peaks.size();
    const std::size_t lookAhead =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kLimiterLookAheadSeconds * sampleRate)));
    // Each frame's own need: the factor that brings its peak to the ceiling.
    auto need = [&](std::size_t n) {
        const double peak = peaks[n] * gain;
        return peak > ceiling ? ceiling / peak : 1.0;
    };
    // The least need of the look-ahead window starting at each frame: a
    // running minimum over a queue of frames of rising need, which never holds
    // more than the window. Pieces of the song are done on threads of their
    // own, each with a queue of its own from its first frame on.
    SampleBuffer<double> least(frames);  // every frame is set below
    ForEachPiece(frames, 65536, [&](std::size_t firstStart, std::size_t lastStart) {
        struct Queued {
            std::size_t frame;
            double need;
        };
        std::vector<Queued> ring(lookAhead + 1);
        std::size_t head = 0;
        std::size_t size = 0;
        const auto at = [&](std::size_t k) -> Queued& { return ring[(head + k) % ring.size()]; };
        std::size_t next = firstStart;  // the next frame to queue
        for (std::size_t start = firstStart; start < lastStart; ++start) {
            for (const std::size_t windowEnd = std::min(frames, start + lookAhead); next < windowEnd; ++next) {
                const double own = need(next);
                while (size > 0 && at(size - 1).need >= own) --size;
                at(size++) = Queued{next, own};
            }
            while (size > 0 && at(0).frame < start) {
                head = (head + 1) % ring.size();
                --size;
            }
            least[start] = size == 0 ? 1.0 : at(0).need;
        }
    });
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
    // Its pages are first touched on threads of their own; the pass below is sequential.
    SampleBuffer<float> curve(frames);
    ForEachPiece(frames, 65536, [&curve](std::size_t first, std::size_t last) {
        std::fill(curve.begin() + static_cast<std::ptrdiff_t>(first), curve.begin() + static_cast<std::ptrdiff_t>(last),
                  1.0f);
    });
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
