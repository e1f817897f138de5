#pragma once

#include <span>

#include "song/SongEdit.h"

namespace vorella {

struct Song;
class DrumPatternLibrary;

/// The song with edit applied: a new song whose every derived byte is
/// rebuilt from it in memory (drum, chord and melody scratch, the keep files
/// as the edited song leaves them, out.mid, the report; the summary as it
/// was) and whose edits are song's with edit appended. The new song is not
/// written: its complete is false and its outFile empty until WriteSongSet. Reads no file but the
/// drum patterns an Again edit of the drums needs; song is not changed.
///
/// Again draws its new part from a song made from the same request with
/// edit.seed and splices that part into song: only the chosen sections'
/// part changes. Transpose shifts every chord and melody note by exactly
/// the interval and moves the request's key (wrapping 0 .. 11); onsets,
/// lengths, velocities and the drums stay. Tempo changes the tempo only.
/// The band's edits change none of the song's own files: they are carried in
/// edits and played when the band is made from the song.
///
/// Deterministic: the same song and edit always give the same bytes. Throws
/// VorellaError with a message for the user when the edit does not fit the
/// song (no such section, a value out of range, a song that was not made) or
/// a drum pattern cannot be found.
Song EditSong(const Song& song, const SongEdit& edit, DrumPatternLibrary& patterns);

/// Applies edits to song in order (EditSong one after another). Throws as
/// EditSong; the message names the edit that failed.
Song ApplyEdits(const Song& song, std::span<const SongEdit> edits, DrumPatternLibrary& patterns);

/// How far a song's pitches lie from those its first request gives: the sum
/// of its transpositions, in semitones. A chord's notes are then
/// ChordNotes(degree, song.madeFrom.key, mode) moved by it (the key number
/// alone wraps at G#/Ab, the notes do not).
int TransposedSemitones(const Song& song);

}  // namespace vorella
