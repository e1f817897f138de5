#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "band/BandSong.h"
#include "base/ByteFile.h"
#include "history/SongHistory.h"
#include "session/Session.h"
#include "song/Song.h"

namespace vorella {

/// The song the song view shows, and what Play, Save As, Export WAV and a
/// drag take.
struct SongInView {
    Bytes songFile;                     ///< the MIDI file's bytes
    std::optional<Bytes> bandFile;      ///< the band's file, when the song has one
    std::filesystem::path midiFile;     ///< where it plays from: out.mid, or a kept song.mid
    std::optional<HistoryEntry> entry;  ///< its history entry, when it is kept
    std::uint32_t seed = 0;
    bool seedKnown = true;  ///< false for an opened song file without its request and seed
    bool readOnly = false;  ///< a MIDI file of another program: shown and played, never edited
    int division = 960;     ///< the MIDI file's ticks per quarter note (the song view's are 960)
    /// The song in memory, when this window made it (or made it again to
    /// edit it); a song loaded from the history has none until its first edit.
    std::shared_ptr<const Song> song;
    std::string style;  ///< the band's style name, when it has a band
    /// How it is made again, when this window knows: a song it made, or a
    /// kept one; none for a song opened from elsewhere. While the controls
    /// still hold its request and the seed field its seed, Make Again makes
    /// this song again, its edits included.
    std::optional<SongRecipe> recipe;
    std::string name;  ///< what its files are called when saved, exported or dragged: the entry's name or the mood
    /// The band made with song, for the lead sheet's chord symbols; null
    /// when the song has no band or was not made in this window.
    std::shared_ptr<const BandSong> band = nullptr;
};

}  // namespace vorella
