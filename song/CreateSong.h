#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "harmony/ChordLayout.h"
#include "plan/SongRequest.h"
#include "song/Song.h"

namespace vorella {

/// What a front keeps from one song creation to the next: the chord layout's
/// last section heading, which the next song's report continues from.
struct SongState {
    std::string lastSectionHeading{kNoLastPart};
};

/// Where a song creation reads and writes.
struct SongFolders {
    std::filesystem::path work;                   ///< out.mid, the scratch and keep files; searched first for patterns
    std::vector<std::filesystem::path> patterns;  ///< further pattern folders, searched in order
    /// Files made from the finished song (such as its band arrangement) that
    /// are written together with the song's files, under the same lock, so
    /// they always belong to the out.mid beside them. May be empty.
    std::function<std::vector<SongFileBytes>(const Song&)> alsoWrite = {};
    /// Where the ticked keep files are read: empty for the working folder, or
    /// a kept song's folder when a song is made again from the keep files it
    /// started from. What the song leaves is written to work either way.
    std::filesystem::path keepFrom = {};
};

/// The drum patterns a song creation in folders reads: the working folder
/// first (no link followed there), then folders.patterns in order. What an
/// edit of a song made there needs (EditSong).
DrumPatternLibrary PatternLibraryOf(const SongFolders& folders);

/// Progress while a song is created.
struct SongObserver {
    std::function<void(int percent)> progress;  ///< 0 .. 100
};

/// The song a creation writes into its working folder.
inline constexpr const char* kOutFileName = "out.mid";

/// The fixed text in front of the selected indices.
inline constexpr const char* kSummaryStart = "Items Selected:  ";
/// The report text when no emotion is selected.
inline constexpr const char* kNoEmotionReport = "ERROR!  Please select an Emotion.";

/// Makes the song of a request: fills song with the whole song in memory,
/// then writes drum.dat, chords.dat, melody.dat, the keep files and out.mid
/// into folders.work, each once.
///
/// With no emotion selected it writes the two error texts and returns with
/// song.complete false, touching no file. Throws VorellaError when a count is
/// not a number, the song is too long, a pattern is missing or a file cannot
/// be read or written; out.mid is then left as it was. The caller owns song,
/// so after a failure it still holds what the run wrote before it stopped
/// (the cleared report, the emotion summary).
void CreateSong(const SongRequest& request, SongState& state, RandomSource& random, const SongFolders& folders,
                Song& song, const SongObserver& observer = {});

/// CreateSong with edits: the song of the request is made, edits are applied
/// to it in order (ApplyEdits) and only the edited song's files are written,
/// as one set. Throws as CreateSong and ApplyEdits; nothing is written then.
void CreateSong(const SongRequest& request, std::span<const SongEdit> edits, SongState& state, RandomSource& random,
                const SongFolders& folders, Song& song, const SongObserver& observer = {});

/// Writes a made song's files into folders.work as one set, under the
/// folder's lock: drum.dat, chords.dat, melody.dat, the keep files, the files
/// of folders.alsoWrite (such as out-band.mid) and out.mid, exactly as a new
/// song's are written; a keep file the song read and left unchanged is put
/// back as it read it, so writing the song before an edit again (an undo)
/// gives the folder's files as they were. Sets song.outFile and song.complete. Throws
/// VorellaError naming the file that could not be written; the folder's
/// files are then as they were.
void WriteSongSet(const SongFolders& folders, Song& song);

/// The part of CreateSong that happens in memory: the summary, the plan, the
/// picks, drums, chords, melody, report and song file, checked by
/// CheckSongFile. start is called once the request has passed its checks and
/// before the first block, with song holding its plan; it sets the keep files
/// the song starts from (song.chordKeepFiles, song.melodyKeepFiles). With no
/// emotion selected, start is not called and only the two error texts are
/// written. song.complete stays false: no file is written.
void MakeSong(const SongRequest& request, SongState& state, RandomSource& random, DrumPatternLibrary& patterns,
              Song& song, const std::function<void(Song&)>& start, const SongObserver& observer = {});

/// Reads song.songFile back with the project's MIDI file reader and checks
/// that it is a well-formed four-track file whose drum, chord and melody
/// tracks all end at the song's length. Throws VorellaError when not.
void CheckSongFile(const Song& song);

}  // namespace vorella
