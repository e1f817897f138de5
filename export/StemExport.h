#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "audio/RenderWav.h"
#include "band/BandSong.h"
#include "song/Song.h"

namespace vorella {

/// What a stem export asks for.
struct StemRequest {
    std::filesystem::path folder;   ///< where the stems go; created when missing
    std::string songName;           ///< the start of every file name: "NAME-bass.wav"
    std::filesystem::path mixFile;  ///< also the mix, from the same render; empty: no mix
};

/// Writes one WAV and one MIDI file per role of a song's MIDI file (see
/// FileStems) into request.folder, the WAVs from one render mastered alike
/// (see ExportWavFiles), so that they sum to the mix and line up at zero.
/// Every file is checked before rendering starts and replaced whole; on a
/// failure none of them is written. Throws VorellaError naming the folder or file.
/// @param midiFile the song's file in memory: out-band.mid when band, else out.mid
/// @param songName the file's name in messages
/// @return the files written, the WAVs first
std::vector<std::filesystem::path> ExportStems(const Bytes& midiFile, bool band, const std::filesystem::path& songName,
                                               const StemRequest& request, const WavExportOptions& options);

/// ExportStems of a made song: its band's file when band is given, else its own.
std::vector<std::filesystem::path> ExportStems(const Song& song, const BandSong* band, const StemRequest& request,
                                               const WavExportOptions& options);

}  // namespace vorella
