#pragma once

#include <filesystem>
#include <functional>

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

/// Reads a WAV file of 32-bit float samples (as FluidSynth renders it),
/// measures its integrated loudness and true peak with libebur128, and writes
/// it to pcmWav as a 16-bit PCM WAV file of the same rate and channels with
/// the normalising gain applied. Both files are read and written in pieces,
/// so a long song needs little memory. Throws VorellaError when floatWav is no
/// such file, or pcmWav cannot be written; the message names the file.
/// @param progress called with 0 .. 100 as the work goes on; may be empty;
///        an exception it throws stops the work
LoudnessGain NormalizeWav(const std::filesystem::path& floatWav, const std::filesystem::path& pcmWav,
                          const std::function<void(int percent)>& progress = {});

}  // namespace vorella
