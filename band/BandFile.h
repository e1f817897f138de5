#pragma once

#include "band/BandSong.h"
#include "base/ByteFile.h"

namespace vorella {

/// The Standard MIDI File of a band: type 1, 960 ticks per quarter note; a
/// tempo track (time signature 4/4, the key signature (again where a lifted
/// last chorus changes it), the tempo, a marker at
/// every section and the chord's name as a text event at every chord change) and
/// one track per role in kBandRoles order, each named as the report names the
/// role, on its own channel, starting with its program change and its volume,
/// pan, reverb and chorus controllers. Every track ends at the song's end, or
/// at the last note's end when a note rings on past it.
Bytes BandFileBytes(const BandSong& band);

}  // namespace vorella
