#pragma once

#include <cstdint>
#include <span>

#include "band/BandSong.h"
#include "view/SongSketch.h"

namespace vorella {

/// The band roles the song view shows as lanes of their own beside the
/// song's melody, chords and drums: bass, harmony, counter melody, guitar riff.
void AddBandLanes(SongSketch& sketch, const BandSong& band);

/// The same lanes read back from a kept out-band.mid (a tempo track, then one
/// track per role in report order). A file that cannot be read adds nothing.
void AddBandLanesOfFile(SongSketch& sketch, std::span<const std::uint8_t> bandFile);

}  // namespace vorella
