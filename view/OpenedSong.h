#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteFile.h"
#include "history/SongHistory.h"
#include "plan/SongRequest.h"
#include "song/SongEdit.h"
#include "view/SongSketch.h"

namespace vorella {

/// What File > Open found at a path.
enum class OpenedKind {
    KeptSong,     ///< a kept song's folder (or its song.mid or band.mid): shown and played as kept
    Request,      ///< a song's request: its song is to be made, from the seed beside it
    SongFile,     ///< a song file Vorella wrote, without its request: shown and played
    ForeignFile,  ///< any other Standard MIDI File: shown read-only with its tracks, and played
};

/// A song opened from a path, ready to show (all but a Request) or to make
/// (a Request).
struct OpenedSong {
    OpenedKind kind = OpenedKind::ForeignFile;
    std::filesystem::path path;         ///< as opened: the folder or file
    std::optional<HistoryEntry> entry;  ///< KeptSong: the folder as an entry
    std::optional<KeptSong> kept;       ///< KeptSong: every kept file
    SongRequest request;                ///< KeptSong and Request
    std::vector<SongEdit> edits;        ///< Request: the edits its song was given, in order
    std::string bandStyle;              ///< Request: the style of the band it was made with; empty: none named
    std::optional<std::uint32_t> seed;  ///< KeptSong; Request when a seed lies beside it
    Bytes songFile;                     ///< all but Request
    std::optional<Bytes> bandFile;      ///< KeptSong and SongFile when the band's file is kept beside
    std::filesystem::path played;       ///< all but Request: the file Play plays (the band's, when there is one)
    SongSketch sketch;                  ///< all but Request
    int division = 960;                 ///< the song file's ticks per quarter note
};

/// Reads what path names: a folder holding song.mid, request and seed; a
/// file that is no .mid, read as a request (with the seed file beside it,
/// when there is one); or a .mid file (case aside), which is a kept song's
/// when its folder holds a request and seed. Every file is read as
/// SongHistory reads kept files: only regular files, never through a link,
/// no more than its kind allows. Throws VorellaError naming the path and
/// what to choose instead when it is none of these, or cannot be read.
OpenedSong OpenSongPath(const std::filesystem::path& path);

}  // namespace vorella
