#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "band/BandSong.h"
#include "plan/SongRequest.h"
#include "song/Song.h"

namespace vorella {

/// The lead sheet's title: the selected moods as the emotion list names
/// them, each capitalised, at most three ("Calm, Hopeful, Joy"), then
/// " and 2 more" for the rest; "Untitled" when none is selected.
std::string LeadSheetTitle(const SongRequest& request);

/// The lead sheet of a song as MusicXML 3.1 (score-partwise) text: the title
/// from the moods, one part of the melody in 4/4 in the vocal range's clef
/// (treble for soprano and alto, treble an octave down for tenor, bass for
/// bass), the key signature, the tempo (a metronome mark and its sound), a
/// chord symbol at every chord change spelled for the key, a rehearsal mark
/// with its name where every section starts, double bars between sections
/// and a final barline. Notes and rests are written in values a score knows,
/// tied across barlines and chord changes.
/// @param band the band's arrangement of the song, when it has one: its
///             chord symbols, with the style's added tones, are written
///             instead of the song's triads (unless the band lifts its last
///             chorus out of the melody's key); null for the song's own chords
std::string LeadSheetXml(const Song& song, const BandSong* band);

/// The lead sheet of a kept song, from its request and its song file (the
/// four-track out.mid): the same text LeadSheetXml gives for the song the
/// file was made from without a band, with every chord named from the notes
/// it plays. Throws VorellaError when the file is no song file or the
/// request's arrangement cannot be read.
std::string LeadSheetXmlOfSongFile(const SongRequest& request, std::span<const std::uint8_t> songFile);

/// Writes a lead sheet's text to file through the safe writer: a complete
/// file in its place, or the file as it was. Throws VorellaError naming the file.
void WriteLeadSheet(const std::filesystem::path& file, std::string_view xml);

}  // namespace vorella
