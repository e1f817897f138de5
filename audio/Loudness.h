#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "base/ByteFile.h"

namespace vorella {

/// The integrated loudness every exported WAV is brought to, in LUFS (EBU R128 / ITU-R BS.1770).
inline constexpr double kTargetLoudnessLufs = -16.0;
/// The true peak an exported WAV never exceeds, in dBTP.
inline constexpr double kTruePeakCeilingDbtp = -1.0;

/// What normalising one WAV file measured and did.
struct LoudnessGain {
    double loudnessLufs = 0.0;  ///< integrated loudness before the gain; -HUGE_VAL for silence
    double truePeakDbtp = 0.0;  ///< true peak before the gain; -HUGE_VAL for silence
    double gainDb = 0.0;        ///< the one gain applied
};

/// The gain that brings audio of the given loudness to -16 LUFS, lowered so
/// that its true peak stays at or below -1 dBTP (with a twentieth of a dB to
/// spare for the rounding to 16 bits); 0 dB for silence.
/// @param loudnessLufs integrated loudness, -HUGE_VAL for silence
/// @param truePeakDbtp true peak, -HUGE_VAL for silence
double NormalizingGainDb(double loudnessLufs, double truePeakDbtp);

/// Measures the integrated loudness and true peak of interleaved float
/// samples as they are made, so that rendering and measuring are one pass.
class LoudnessMeter {
public:
    /// Throws VorellaError when libebur128 cannot start (out of memory).
    /// @param channels 1 .. 8
    /// @param sampleRate in Hz
    LoudnessMeter(unsigned channels, unsigned long sampleRate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    /// Adds whole frames of interleaved samples (full scale is 1.0).
    void Add(std::span<const float> samples);

    /// What the samples added so far measure, and the gain that NormalizingGainDb gives for it.
    LoudnessGain Gain() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// The 16-bit sample of sample brought up or down by factor: rounded to the
/// nearest step, clipped to -32768 .. 32767; a NaN or infinity is silence.
std::int16_t SixteenBitSample(float sample, double factor);

/// Writes samples brought by factor to 16 bits, little-endian, into pcm,
/// which holds 2 bytes per sample.
void ToSixteenBits(std::span<const float> samples, double factor, std::span<std::uint8_t> pcm);

/// The 44-byte header of a 16-bit PCM WAV file of frames frames. Throws
/// VorellaError naming wavFile when that many do not fit in a WAV file.
Bytes PcmWavHeader(unsigned channels, unsigned long sampleRate, std::uint64_t frames,
                   const std::filesystem::path& wavFile);

/// Reads a WAV file of 32-bit float samples (as FluidSynth renders it),
/// measures its integrated loudness and true peak with libebur128, and writes
/// it to pcmWav as a 16-bit PCM WAV file of the same rate and channels with
/// the normalising gain applied. Both files are read and written in pieces,
/// so a long song needs little memory; pcmWav is replaced whole
/// (base/SafeFile.h), never written through a link. Throws VorellaError when floatWav is no
/// such file, or pcmWav cannot be written; the message names the file.
/// @param progress called with 0 .. 100 as the work goes on; may be empty;
///        an exception it throws stops the work
LoudnessGain NormalizeWav(const std::filesystem::path& floatWav, const std::filesystem::path& pcmWav,
                          const std::function<void(int percent)>& progress = {});

}  // namespace vorella
