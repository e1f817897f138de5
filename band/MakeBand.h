#pragma once

#include <cstdint>

#include "band/BandSong.h"
#include "band/Style.h"
#include "song/Song.h"

namespace vorella {

/// Arranges a made song for the band: all seven roles of the report playing
/// from the song's sections, chord timeline, melody notes, drum blocks and the
/// seven picks of every block, in the style, and the bytes of
/// out-band.mid. Reads nothing from disk and changes nothing in the song.
///
/// A dark pick plays sparser, lower and softer, a bright one busier and
/// brighter; verses are lighter than choruses, intros and outros thinned,
/// bridges contrasting. The band draws from random sources of its own, seeded
/// from seed, so it never takes a draw from the song's source: the same song,
/// style and seed always give the same band.
///
/// The song's band edits play here: a role made again (BandRoleAgain) draws
/// from its edit's seed, and the roles that play off it follow it (the bass
/// locks to the drums' kicks, the chords and harmony to the melody); every
/// other role plays as before, note for note. LastChorusUp lifts every
/// pitched role from the last chorus to the end.
///
/// Throws VorellaError when the song was not made (no emotion selected).
/// @param seed the seed the song was made with (any value)
BandSong MakeBand(const Song& song, const Style& style, std::uint32_t seed);

}  // namespace vorella
