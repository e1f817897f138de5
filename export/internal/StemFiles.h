#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "band/BandSong.h"
#include "base/ByteFile.h"
#include "song/Song.h"

namespace vorella {

/// One role of a song on its own: its MIDI file and the channels it sounds on.
struct Stem {
    std::string role;            ///< in file names: "drums", "counter-melody", "bass"
    Bytes midi;                  ///< a type-1 file: the song's tempo track and the role's track
    std::uint16_t channels = 0;  ///< bit c set: the role plays on MIDI channel c (0 .. 15)
};

/// The stems of a made song: the band's seven roles in the report's order
/// when band is given, else the plain song's drums, chords and melody. Each
/// stem's MIDI file is the track of its role with the tempo track before it,
/// so it opens on its own in a DAW at the song's tempo and lines up with the
/// others at zero. Throws VorellaError when the song was not made.
/// @param band the song's band, or nullptr for the plain song
std::vector<Stem> SongStems(const Song& song, const BandSong* band);

/// The stems of a song's MIDI file as SongStems makes them: the band's seven
/// roles when band is true (out-band.mid), else the plain song's three (out.mid).
std::vector<Stem> FileStems(const Bytes& midiFile, bool band);

/// The MIDI file of one track of a type-1 file with its first (tempo) track.
/// Throws VorellaError when the bytes are no such file or have no such track.
/// @param track 1 .. the file's tracks - 1
Bytes TrackWithTempo(const Bytes& midiFile, std::size_t track);

/// A stem's file name: "NAME-role" and the extension, "song-bass.wav".
/// @param extension with its dot, ".wav" or ".mid"
std::string StemFileName(const std::string& songName, const Stem& stem, const std::string& extension);

}  // namespace vorella
