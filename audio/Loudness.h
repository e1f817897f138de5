#pragma once

#include <cstdint>
#include <filesystem>

#include "base/ByteFile.h"

namespace vorella {

/// The integrated loudness every exported WAV is brought to, in LUFS (EBU R128 / ITU-R BS.1770).
inline constexpr double kTargetLoudnessLufs = -16.0;
/// The true peak an exported WAV never exceeds, in dBTP.
inline constexpr double kTruePeakCeilingDbtp = -1.0;

/// The 16-bit sample of sample brought up or down by factor: rounded to the
/// nearest step, clipped to -32768 .. 32767; a NaN or infinity is silence.
std::int16_t SixteenBitSample(float sample, double factor);

/// The 44-byte header of a 16-bit PCM WAV file of frames frames. Throws
/// VorellaError naming wavFile when that many do not fit in a WAV file.
Bytes PcmWavHeader(unsigned channels, unsigned long sampleRate, std::uint64_t frames,
                   const std::filesystem::path& wavFile);

}  // namespace vorella
