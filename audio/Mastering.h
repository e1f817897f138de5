#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/SampleBuffer.h"

namespace vorella {

/// How a mix is brought to its loudness: one gain, then the true-peak
/// limiter's factor per frame. The same mastering applied to every stem of
/// the mix keeps their sum equal to the mastered mix.
struct Mastering {
    double gain = 1.0;          ///< linear, applied to every sample
    SampleBuffer<float> curve;  ///< the limiter's factor per frame, 0 < f <= 1; empty: 1 throughout
    double loudnessLufs = 0.0;  ///< integrated loudness of the mastered mix; -HUGE_VAL for silence
    double truePeakDbtp = 0.0;  ///< true peak of the mastered mix; -HUGE_VAL for silence

    /// The factor a sample of frame is multiplied by.
    double Factor(std::size_t frame) const { return curve.empty() ? gain : gain * curve[frame]; }
};

/// The lowest and highest loudness a mix can be mastered to, in LUFS.
inline constexpr double kLowestLoudnessLufs = -36.0;
inline constexpr double kHighestLoudnessLufs = -6.0;

/// Finds the gain and the limiter curve that bring mix to targetLufs
/// integrated (within 0.1 LU where a limiter can reach it: a lone click
/// cannot be made loud) with its true peak, measured with libebur128 on the
/// result, at or below ceilingDbtp. Silence stays silent (gain 1).
/// @param mix         interleaved, whole frames, full scale 1.0
/// @param channels    1 .. 8
/// @param sampleRate  in Hz
/// @param targetLufs  kLowestLoudnessLufs .. kHighestLoudnessLufs
/// @param ceilingDbtp the true peak not to be passed, e.g. -1
Mastering MasterMix(std::span<const float> mix, unsigned channels, unsigned long sampleRate, double targetLufs,
                    double ceilingDbtp);

/// The integrated loudness (EBU R128) of interleaved samples in LUFS; -HUGE_VAL for silence.
double IntegratedLoudness(std::span<const float> samples, unsigned channels, unsigned long sampleRate);

/// The true peak (libebur128's, 4x oversampled) of interleaved samples in dBTP;
/// -HUGE_VAL for silence. Measured in pieces on several threads.
double TruePeakDbtp(std::span<const float> samples, unsigned channels, unsigned long sampleRate);

/// Writes samples (frames from firstFrame on) mastered to 16 bits,
/// little-endian, into pcm, which holds 2 bytes per sample.
void MasteredSixteenBits(std::span<const float> samples, unsigned channels, std::size_t firstFrame,
                         const Mastering& mastering, std::span<std::uint8_t> pcm);

}  // namespace vorella
