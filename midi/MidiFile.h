#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/ByteFile.h"

namespace vorella {

inline constexpr int kTicksPerQuarter = 960;
inline constexpr int kTicksPerSixteenth = 240;
inline constexpr int kMaxDeltaSixteenths = 68;  ///< the largest length a two-byte delta holds

/// The scratch files of the three instrument tracks, in the working folder.
inline constexpr const char* kDrumScratchName = "drum.dat";
inline constexpr const char* kChordScratchName = "chords.dat";
inline constexpr const char* kMelodyScratchName = "melody.dat";

/// The two-byte delta-time field of a length: 0x80 + (ticks >> 7), ticks & 0x7F.
/// @param lengthSixteenths 1 .. 68 (240 .. 16320 ticks)
std::array<std::uint8_t, 2> EncodeDelta(int lengthSixteenths);

/// The three instrument tracks, in file order.
enum class InstrumentTrack { Drums, Chords, Melody };

/// The 47 bytes of the file header and the conductor track.
/// @param tempo beats per minute, 40 .. 320
Bytes HeaderTrackBytes(int tempo);

/// Chunk type, length field and prologue of an instrument track whose scratch
/// file holds scratchSize bytes. An empty scratch file gets a prologue without
/// its trailing status byte, so the delta 0 leads straight to the end of track.
Bytes TrackChunkStart(InstrumentTrack track, std::size_t scratchSize);

/// Creates outFile anew with the file header and the conductor track.
void WriteHeaderTrack(const std::filesystem::path& outFile, int tempo);

/// Appends the track chunk header, prologue and the whole scratch file.
void AppendInstrumentTrack(const std::filesystem::path& outFile, InstrumentTrack track,
                           const std::filesystem::path& scratchFile);

/// Appends the Drums track from drum.dat.
void AppendDrumTrack(const std::filesystem::path& outFile, const std::filesystem::path& drumFile);
/// Appends the Chords track from chords.dat.
void AppendChordTrack(const std::filesystem::path& outFile, const std::filesystem::path& chordsFile);
/// Appends the Melody track from melody.dat.
void AppendMelodyTrack(const std::filesystem::path& outFile,
                       const std::filesystem::path& melodyFile);

/// Appends FF 2F 00, closing the track chunk appended last.
void AppendEndOfTrack(const std::filesystem::path& outFile);

}  // namespace vorella
