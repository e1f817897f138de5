#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "band/BandSong.h"
#include "band/Style.h"
#include "base/ByteFile.h"
#include "history/SongHistory.h"
#include "plan/SongRequest.h"
#include "session/SessionHistory.h"
#include "song/CreateSong.h"
#include "song/EditSong.h"
#include "song/Song.h"
#include "song/SongEdit.h"

namespace vorella {

/// Where the seeds of a session's songs come from: each call gives the seed
/// of the next song (or of the next part an edit draws again), 0 .. 2^32 - 1.
using SeedSource = std::function<std::uint32_t()>;

/// Where a session works and what it plays with.
struct SessionSetup {
    std::filesystem::path workFolder;  ///< out.mid, scratch and keep files; searched first for patterns
    std::vector<std::filesystem::path> patternFolders;  ///< further drum pattern folders, searched after workFolder
    std::filesystem::path historyFolder;                ///< where every song is kept; empty: songs are not kept
    std::vector<Style> styles;                          ///< the band's styles; empty: no band can play
    SeedSource seeds;                                   ///< the seeds of songs made without a seed of their own
};

/// What a front asks a session to make.
struct SongOrder {
    SongRequest request;
    std::vector<SongEdit> edits;  ///< applied in order before the files are written
    std::string style;            ///< the band's style, any case; empty: no band
    /// Where ticked keep boxes read their files: empty for the working
    /// folder, or a kept song's folder to make it again from the files it started from.
    std::filesystem::path keepFrom;
};

/// What a song is made again from: its request as first made, its seed, its
/// edits and the keep files it started from. The same recipe always makes
/// the same bytes.
struct SongRecipe {
    SongRequest request;  ///< as first made, before any edit
    std::uint32_t seed = 0;
    std::vector<SongEdit> edits;
    /// The chord and melody keep files it started from.
    std::pair<KeptFiles, KeptFiles> startKeepFiles;
};

/// The recipe of a made song.
SongRecipe RecipeOf(const Song& song);

/// A song the session made, edited or put back: what a front shows, plays,
/// saves and exports. Undo and Redo put one of these back (Session::Restore).
struct SessionSong {
    std::shared_ptr<const Song> song;
    std::optional<Bytes> bandFile;         ///< the band's file, when the song has a band
    std::shared_ptr<const BandSong> band;  ///< the band in memory, when it was made in this session
    std::string style;                     ///< the band's style name; empty without a band
    std::optional<HistoryEntry> entry;     ///< its kept folder, when it is kept
    KeepOutcome kept;                      ///< how keeping it went (why not, when it is not kept)
};

/// The song a front holds and everything that happens to it: a request, a
/// seed source and a style in; the song, its band, its written set (out.mid,
/// the scratch and keep files, out-band.mid), its history entry, its edits
/// and undo steps out. Every song is made from a random source of its own on
/// its seed, made here and nowhere else, so that its seed alone makes it
/// again. The song state (the chord layout's last heading) lives as long as
/// the session.
class Session {
public:
    explicit Session(SessionSetup setup);

    const SessionSetup& Setup() const { return m_setup; }
    /// The band's styles; a front may fill them after the session starts.
    void SetStyles(std::vector<Style> styles) { m_setup.styles = std::move(styles); }
    const SongState& State() const { return m_state; }
    SessionHistory& History() { return m_history; }
    const SessionHistory& History() const { return m_history; }

    /// The next seed of the seed source: the seed of a song the user gave no seed for.
    std::uint32_t NextSeed() { return m_setup.seeds(); }

    /// Makes the song of order from seed (the user's, or NextSeed()), writes its files and its
    /// band's (when order names a style) into the working folder as one set,
    /// and keeps it. made receives the song as far as it got: its report and
    /// summary also when this throws, the error texts when no emotion is
    /// selected. Throws VorellaError as CreateSong, or naming the style when
    /// it is not one of the session's; nothing is written then.
    /// @return the song written and kept; std::nullopt when no emotion is
    ///         selected (nothing is written)
    std::optional<SessionSong> Make(const SongOrder& order, std::uint32_t seed, Song& made,
                                    const SongObserver& observer = {});

    /// The song of recipe made again in memory (not written, not kept).
    /// Throws VorellaError when it cannot be made.
    Song Remake(const SongRecipe& recipe);
    /// The song of recipe made again with its band in style (empty: none),
    /// written and kept as a new song. Throws as Remake and Make.
    SessionSong MakeAgain(const SongRecipe& recipe, const std::string& style);

    /// edit with a seed of its own from the session's seed source, for the
    /// edits that draw a part again (Again, BandRoleAgain); any other edit as it is.
    SongEdit WithNewSeed(SongEdit edit);
    /// before edited by edit: the new song (and its band, played in before's
    /// style), written into the working folder and kept as a new song.
    /// Throws VorellaError when the edit does not fit the song, the song has
    /// no band for a band edit or the style is gone; nothing is written then.
    SessionSong Edit(const SessionSong& before, const SongEdit& edit);
    /// Writes a song's files (and its band's) into the working folder as they
    /// were: an undo or redo step. Throws VorellaError naming the file that
    /// could not be written; the folder's files are then as they were.
    /// @return the out.mid written
    std::filesystem::path Restore(const SessionSong& song);

    /// The drum patterns a song of this session reads: the working folder, then the pattern folders.
    DrumPatternLibrary Patterns() const;
    /// The session's style named name (any case); throws VorellaError when
    /// there is none, saying what to do.
    const Style& StyleNamed(const std::string& name) const;

private:
    /// Writes song and bandFile as one set into the working folder.
    void WriteSet(Song& song, const std::optional<Bytes>& bandFile) const;
    /// The song and its band (null: none), played in style, kept as a SessionSong.
    SessionSong Kept(Song song, std::shared_ptr<const BandSong> band, const std::string& style);
    /// The band of song in style from seed.
    static std::shared_ptr<const BandSong> PlayedBand(const Song& song, const Style& style, std::uint32_t seed);

    SessionSetup m_setup;
    SessionHistory m_history;
    SongState m_state;
};

}  // namespace vorella
