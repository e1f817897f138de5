#include "audio/Mastering.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "audio/Loudness.h"
#include "audio/internal/Pieces.h"
#include "audio/internal/TruePeakLimiter.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

struct StateDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using MeterState = std::unique_ptr<ebur128_state, StateDeleter>;

/// Below the ceiling the limiter aims at, for the difference between its
/// interpolation and libebur128's and for the rounding to 16 bits.
constexpr double kLimiterMarginDb = 0.1;
/// Close enough to the target loudness, in LU.
constexpr double kLoudnessToleranceLu = 0.1;
/// Rounds of gain and limiter before the best one is taken.
constexpr int kMostRounds = 12;
/// The most the gain may rise above the plain gain to the target, in dB:
/// beyond it, louder means only more limiting (a lone click).
constexpr double kMostLimitingDb = 24.0;
/// Frames measured before and after a piece of the true peak, so that its
/// interpolator starts and ends inside the signal.
constexpr std::size_t kPeakOverlapFrames = 64;

MeterState NewMeter(unsigned channels, unsigned long sampleRate, int mode) {
    MeterState meter(ebur128_init(channels, sampleRate, mode));
    if (!meter) throw VorellaError("The loudness of the song cannot be measured (out of memory).");
    return meter;
}

double Db(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL; }
double Linear(double db) { return std::pow(10.0, db / 20.0); }

/// OversampledPeaks on several threads, each on a piece with a little of its neighbours.
SampleBuffer<float> ParallelPeaks(std::span<const float> mix, unsigned channels) {
    const std::size_t frames = mix.size() / channels;
    const unsigned workers = frames < 65536 ? 1u : PieceWorkers();
    SampleBuffer<float> peaks(frames);  // every piece sets its frames
    std::vector<std::thread> threads;
    const std::size_t share = (frames + workers - 1) / workers;
    for (unsigned w = 0; w < workers; ++w) {
        const std::size_t first = std::min(frames, w * share);
        const std::size_t last = std::min(frames, first + share);
        threads.emplace_back([&, first, last] {
            const std::size_t from = first >= kPeakOverlapFrames ? first - kPeakOverlapFrames : 0;
            const std::size_t to = std::min(frames, last + kPeakOverlapFrames);
            const SampleBuffer<float> piece =
                OversampledPeaks(mix.subspan(from * channels, (to - from) * channels), channels);
            std::copy(piece.begin() + static_cast<std::ptrdiff_t>(first - from),
                      piece.begin() + static_cast<std::ptrdiff_t>(last - from),
                      peaks.begin() + static_cast<std::ptrdiff_t>(first));
        });
    }
    for (std::thread& thread : threads) thread.join();
    return peaks;
}

void Apply(std::span<const float> mix, unsigned channels, const Mastering& mastering, SampleBuffer<float>& out) {
    out.resize(mix.size());  // every frame is set below
    ForEachPiece(mix.size() / channels, 65536, [&](std::size_t first, std::size_t last) {
        for (std::size_t n = first; n < last; ++n) {
            const auto factor = static_cast<float>(mastering.Factor(n));
            for (unsigned c = 0; c < channels; ++c) out[n * channels + c] = mix[n * channels + c] * factor;
        }
    });
}

}  // namespace

double IntegratedLoudness(std::span<const float> samples, unsigned channels, unsigned long sampleRate) {
    // The loudness is gated over blocks of 400 ms every 100 ms. Pieces that
    // start on a 100 ms step, each fed the 300 ms before it first, make
    // between them exactly the blocks of the whole, so they are measured on
    // threads of their own and gated together.
    const std::size_t frames = samples.size() / channels;
    const std::size_t step = sampleRate / 10;
    const std::size_t steps = step == 0 ? 0 : frames / step;
    const unsigned workers = steps < 600 ? 1u : PieceWorkers();
    const std::size_t share = (steps + workers - 1) / std::max(1u, workers) * step;
    std::vector<MeterState> meters;
    for (unsigned w = 0; w < workers; ++w) meters.push_back(NewMeter(channels, sampleRate, EBUR128_MODE_I));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const std::size_t first = std::min(frames, w * share);
            const std::size_t last = w + 1 == workers ? frames : std::min(frames, first + share);
            const std::size_t before = std::min(first, 3 * step);
            if (last > first)
                ebur128_add_frames_float(meters[w].get(), samples.data() + (first - before) * channels,
                                         last - first + before);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<ebur128_state*> states;
    for (const MeterState& meter : meters) states.push_back(meter.get());
    double loudness = -HUGE_VAL;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &loudness) != EBUR128_SUCCESS ||
        !std::isfinite(loudness))
        return -HUGE_VAL;
    return loudness;
}

double TruePeakDbtp(std::span<const float> samples, unsigned channels, unsigned long sampleRate) {
    const std::size_t frames = samples.size() / channels;
    const unsigned workers = frames < 65536 ? 1u : PieceWorkers();
    const std::size_t share = (frames + workers - 1) / workers;
    std::vector<double> peaks(workers, 0.0);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const std::size_t first = std::min(frames, w * share);
            const std::size_t last = std::min(frames, first + share + kPeakOverlapFrames);
            if (first >= last) return;
            MeterState meter = NewMeter(channels, sampleRate, EBUR128_MODE_TRUE_PEAK);
            // The overlap before the piece only fills the interpolator; its
            // own peaks belong to the piece before and are not counted here.
            const std::size_t warm = std::min(first, kPeakOverlapFrames);
            if (warm > 0) ebur128_add_frames_float(meter.get(), samples.data() + (first - warm) * channels, warm);
            ebur128_add_frames_float(meter.get(), samples.data() + first * channels, last - first);
            for (unsigned c = 0; c < channels; ++c) {
                double peak = 0.0;
                if (ebur128_prev_true_peak(meter.get(), c, &peak) == EBUR128_SUCCESS)
                    peaks[w] = std::max(peaks[w], peak);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    return Db(*std::max_element(peaks.begin(), peaks.end()));
}

Mastering MasterMix(std::span<const float> mix, unsigned channels, unsigned long sampleRate, double targetLufs,
                    double ceilingDbtp) {
    Mastering mastering;
    const double plainLoudness = IntegratedLoudness(mix, channels, sampleRate);
    if (!std::isfinite(plainLoudness)) {
        mastering.loudnessLufs = -HUGE_VAL;
        mastering.truePeakDbtp = TruePeakDbtp(mix, channels, sampleRate);
        return mastering;
    }
    const SampleBuffer<float> peaks = ParallelPeaks(mix, channels);
    const double plainGainDb = targetLufs - plainLoudness;
    double gainDb = plainGainDb;
    double limitDb = ceilingDbtp - kLimiterMarginDb;
    double lastGainDb = 0.0;
    double lastLoudness = 0.0;
    bool haveLast = false;
    SampleBuffer<float> out;
    for (int round = 0; round < kMostRounds; ++round) {
        mastering.gain = Linear(gainDb);
        mastering.curve = LimiterGainCurve(peaks, mastering.gain, Linear(limitDb), sampleRate);
        Apply(mix, channels, mastering, out);
        const double loudness = IntegratedLoudness(out, channels, sampleRate);
        mastering.loudnessLufs = loudness;
        const double miss = targetLufs - loudness;
        // Louder by more gain: the slope falls below 1 as the limiter works
        // harder, and towards 0 where it cannot make the audio any louder.
        double slope = 1.0;
        if (haveLast && std::abs(gainDb - lastGainDb) > 1e-6) slope = (loudness - lastLoudness) / (gainDb - lastGainDb);
        const bool unreachable = haveLast && miss > 0 && slope < 0.05;
        const bool atMost = miss > 0 && gainDb >= plainGainDb + kMostLimitingDb - 1e-9;
        if (std::abs(miss) <= kLoudnessToleranceLu || unreachable || atMost || round == kMostRounds - 1) {
            mastering.truePeakDbtp = TruePeakDbtp(out, channels, sampleRate);
            if (mastering.truePeakDbtp <= ceilingDbtp) return mastering;
            // libebur128 found a peak the limiter's interpolation missed:
            // limit lower and find the gain again.
            limitDb -= mastering.truePeakDbtp - ceilingDbtp + 0.05;
            haveLast = false;
            continue;
        }
        lastGainDb = gainDb;
        lastLoudness = loudness;
        haveLast = true;
        gainDb = std::min(plainGainDb + kMostLimitingDb, gainDb + miss / std::clamp(slope, 0.1, 1.0));
    }
    // Still over after every round: a plain cut lowers the true peak by as much.
    const double cutDb = mastering.truePeakDbtp - ceilingDbtp + 0.02;
    mastering.gain *= Linear(-cutDb);
    Apply(mix, channels, mastering, out);
    mastering.loudnessLufs = IntegratedLoudness(out, channels, sampleRate);
    mastering.truePeakDbtp = TruePeakDbtp(out, channels, sampleRate);
    return mastering;
}

void MasteredSixteenBits(std::span<const float> samples, unsigned channels, std::size_t firstFrame,
                         const Mastering& mastering, std::span<std::uint8_t> pcm) {
    const std::size_t frames = samples.size() / channels;
    for (std::size_t n = 0; n < frames; ++n) {
        const double factor = mastering.Factor(firstFrame + n);
        for (unsigned c = 0; c < channels; ++c) {
            const std::size_t i = n * channels + c;
            const auto bits = static_cast<std::uint16_t>(SixteenBitSample(samples[i], factor));
            pcm[2 * i] = static_cast<std::uint8_t>(bits & 0xFF);
            pcm[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
        }
    }
}

}  // namespace vorella
