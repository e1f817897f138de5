#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/ByteFile.h"

namespace vorella::audio {

/// The largest song file the player reads, in bytes; a generated song is a few
/// tens of kilobytes.
inline constexpr std::size_t kMaxSongBytes = 16 * 1024 * 1024;

/// Reads a whole Standard MIDI File and checks that FluidSynth can play it: it
/// exists, starts with "MThd", is of format 0 or 1 with a division in ticks per
/// quarter note, and every track's events lie inside the file. FluidSynth
/// itself takes any file without complaint and then plays nothing, so the
/// check happens here. Throws VorellaError naming the file and the fault.
/// @return the file's bytes, at most kMaxSongBytes
Bytes ReadSongFile(const std::filesystem::path& midiFile);

/// The same check on a song's bytes in memory (the song in view, the band
/// just made). Throws VorellaError naming the song by songName and the fault.
void CheckSongBytes(std::span<const std::uint8_t> song, const std::filesystem::path& songName);

}  // namespace vorella::audio
