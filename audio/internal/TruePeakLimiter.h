#pragma once

#include <span>

#include "audio/SampleBuffer.h"

namespace vorella {

/// The look-ahead time of the limiter: the gain is fully down this long
/// before the peak it makes room for, in seconds.
inline constexpr double kLimiterLookAheadSeconds = 0.005;
/// How long the limiter's gain takes to rise about two thirds of the way back
/// to unity once a peak has passed, in seconds.
inline constexpr double kLimiterReleaseSeconds = 0.08;

/// The peak of every frame of interleaved samples, oversampled four times:
/// the largest magnitude of any channel at the frame and at the three points
/// a band-limited interpolation puts between it and the next frame, so that
/// peaks between samples (which a converter turns into overs) count.
/// @param samples  interleaved, whole frames, full scale 1.0
/// @param channels 1 .. 8
/// @return one peak per frame, 0.0 .. (full scale 1.0)
SampleBuffer<float> OversampledPeaks(std::span<const float> samples, unsigned channels);

/// The gain of a look-ahead limiter for audio of the given peaks brought by
/// gain: one factor per frame, 0 < factor <= 1, such that every frame's peak
/// times gain times its factor stays at or below ceiling. The gain goes down
/// over the look-ahead before a peak and comes back up with the release, with
/// no step, so the limiting neither clicks nor distorts the waveform.
/// @param peaks      from OversampledPeaks
/// @param gain       the linear gain applied before the limiter (> 0)
/// @param ceiling    the linear peak not to be exceeded (> 0)
/// @param sampleRate in Hz
SampleBuffer<float> LimiterGainCurve(std::span<const float> peaks, double gain, double ceiling,
                                     unsigned long sampleRate);

}  // namespace vorella
