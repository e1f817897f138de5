#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "audio/Loudness.h"

namespace vorella {

/// How a song is rendered to WAV files. Options of later exports join here.
struct WavExportOptions {
    std::filesystem::path soundFont;            ///< a General MIDI SoundFont; empty: FindSoundFont()
    double loudnessLufs = kTargetLoudnessLufs;  ///< integrated loudness of the mix, -36 .. -6 LUFS
    /// Called with 0 .. 100 on the calling thread while rendering, rising, 100
    /// once the files are in place; may be empty. An exception it throws
    /// stops the export (a way to cancel) and leaves no file.
    std::function<void(int percent)> progress;
};

/// One stem: the song's channels of one role, alone.
struct StemWav {
    std::uint16_t channels = 0;  ///< bit c set: MIDI channel c (0 .. 15) sounds in the stem
    std::filesystem::path file;  ///< the WAV file written
};

/// What an export measured on the mix it wrote.
struct WavExportResult {
    double loudnessLufs = 0.0;  ///< integrated loudness, -HUGE_VAL for silence
    double truePeakDbtp = 0.0;  ///< true peak, -HUGE_VAL for silence
    std::uint64_t frames = 0;   ///< of every file written, 44.1 kHz stereo
};

/// Renders a song offline into 16-bit stereo 44.1 kHz WAV files: the mix and
/// any stems, up to the last event plus 1.5 seconds for the notes to die
/// away. Every MIDI channel with notes plays in a synthesizer of its own, on
/// a thread of its own; their sum is the mix (FluidSynth's reverb and chorus
/// are linear, so it is the file's own rendering). The mix is brought to
/// options.loudnessLufs with its true peak at or below -1 dBTP by one gain and
/// a look-ahead true-peak limiter (audio/Mastering.h); each stem gets the same
/// gain and limiter curve, so the stems sum to the mix and all have its
/// length. Every file is replaced whole (base/SafeFile.h) and checked before
/// rendering starts. Throws VorellaError when FluidSynth cannot be loaded
/// (checked first), the song is not a playable MIDI file, a file cannot be
/// written or the SoundFont is missing; no file is left behind then.
/// @param song     the Standard MIDI File's bytes: the song the user sees, never a file read back
/// @param songName the song's name in messages, "out.mid"
/// @param mixFile  the mix's WAV file; empty: no mix file (stems only)
WavExportResult ExportWavFiles(std::span<const std::uint8_t> song, const std::filesystem::path& songName,
                               const std::filesystem::path& mixFile, std::span<const StemWav> stems,
                               const WavExportOptions& options);

}  // namespace vorella
