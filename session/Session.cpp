#include "session/Session.h"

#include "band/BandFile.h"
#include "band/MakeBand.h"
#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "song/SongFiles.h"

namespace vorella {

SongRecipe RecipeOf(const Song& song) {
    return SongRecipe{song.madeFrom, song.seed, song.edits,
                      std::make_pair(song.startChordKeepFiles, song.startMelodyKeepFiles)};
}

Session::Session(SessionSetup setup) : m_setup(std::move(setup)), m_history(m_setup.historyFolder) {
    if (!m_setup.seeds) m_setup.seeds = &ClockSeed;
}

DrumPatternLibrary Session::Patterns() const { return PatternLibraryOf({m_setup.workFolder, m_setup.patternFolders}); }

const Style& Session::StyleNamed(const std::string& name) const {
    const Style* style = FindStyle(m_setup.styles, name);
    if (!style) throw VorellaError("The band has no style to play: no style file was found. Reinstall Vorella.");
    return *style;
}

std::optional<SessionSong> Session::Make(const SongOrder& order, std::uint32_t seed, Song& made,
                                         const SongObserver& observer) {
    SongFolders folders{m_setup.workFolder, m_setup.patternFolders};
    folders.keepFrom = order.keepFrom;
    // The band is made from the finished song and written with the song's
    // files, from the song's own seed, so out-band.mid always belongs to the
    // out.mid beside it.
    std::optional<BandSong> band;
    const Style* style = order.style.empty() ? nullptr : &StyleNamed(order.style);
    if (style)
        folders.alsoWrite = [&band, style, seed](const Song& song) {
            band = MakeBand(song, *style, seed);
            return std::vector<SongFileBytes>{{kBandFileName, band->file}};
        };
    // Every song starts a generator of its own, so that its seed alone makes it again.
    MersenneSource random(seed);
    CreateSong(order.request, order.edits, m_state, random, folders, made, observer);
    made.seed = seed;
    if (!made.complete) return std::nullopt;
    return Kept(made, band ? std::make_shared<const BandSong>(std::move(*band)) : nullptr,
                style ? style->name : std::string());
}

SessionSong Session::Kept(Song song, std::shared_ptr<const BandSong> band, const std::string& style) {
    SessionSong kept;
    if (band) kept.bandFile = band->file;
    kept.kept = m_history.Keep(song, song.seed, kept.bandFile, style);
    kept.entry = kept.kept.entry;
    kept.song = std::make_shared<const Song>(std::move(song));
    kept.band = std::move(band);
    kept.style = style;
    return kept;
}

std::shared_ptr<const BandSong> Session::PlayedBand(const Song& song, const Style& style, std::uint32_t seed) {
    return std::make_shared<const BandSong>(MakeBand(song, style, seed));
}

Song Session::Remake(const SongRecipe& recipe) {
    DrumPatternLibrary patterns = Patterns();
    MersenneSource random(recipe.seed);
    // A song made again in memory leaves the session's state as it was.
    SongState state = m_state;
    Song song;
    MakeSong(recipe.request, state, random, patterns, song, [&recipe](Song& started) {
        started.chordKeepFiles = recipe.startKeepFiles.first;
        started.melodyKeepFiles = recipe.startKeepFiles.second;
        started.startChordKeepFiles = started.chordKeepFiles;
        started.startMelodyKeepFiles = started.melodyKeepFiles;
    });
    if (song.plan.BlockCount() == 0 && recipe.request.emotions.empty())
        throw VorellaError("The kept song has no mood selected, so there is nothing to make again.");
    song.seed = recipe.seed;
    song.madeFrom = recipe.request;
    return recipe.edits.empty() ? song : ApplyEdits(song, recipe.edits, patterns);
}

SessionSong Session::MakeAgain(const SongRecipe& recipe, const std::string& styleName) {
    Song song = Remake(recipe);
    const Style* style = styleName.empty() ? nullptr : &StyleNamed(styleName);
    std::shared_ptr<const BandSong> band = style ? PlayedBand(song, *style, recipe.seed) : nullptr;
    WriteSet(song, band ? std::optional<Bytes>(band->file) : std::nullopt);
    return Kept(std::move(song), std::move(band), style ? style->name : std::string());
}

SongEdit Session::WithNewSeed(SongEdit edit) {
    if (edit.kind == EditKind::Again || edit.kind == EditKind::BandRoleAgain) edit.seed = NextSeed();
    return edit;
}

SessionSong Session::Edit(const SessionSong& before, const SongEdit& edit) {
    if (!before.song) throw VorellaError("Make a song or choose one in the history first: there is no song to edit.");
    DrumPatternLibrary patterns = Patterns();
    Song edited = EditSong(*before.song, edit, patterns);
    std::shared_ptr<const BandSong> band;
    if (before.bandFile) {
        const Style* style = FindStyle(m_setup.styles, before.style);
        if (!style)
            throw VorellaError("The band's style \"" + before.style +
                               "\" is gone, so the band cannot play the edit. Reinstall Vorella.");
        band = PlayedBand(edited, *style, edited.seed);
    } else if (edit.kind == EditKind::BandRoleAgain || edit.kind == EditKind::LastChorusUp) {
        throw VorellaError("This song has no band: tick \"Band\" and make a song to edit its band.");
    }
    WriteSet(edited, band ? std::optional<Bytes>(band->file) : std::nullopt);
    return Kept(std::move(edited), std::move(band), before.style);
}

std::filesystem::path Session::Restore(const SessionSong& song) {
    if (!song.song) throw VorellaError("There is no song to put back.");
    Song written = *song.song;
    WriteSet(written, song.bandFile);
    return written.outFile;
}

void Session::WriteSet(Song& song, const std::optional<Bytes>& bandFile) const {
    SongFolders write{m_setup.workFolder, m_setup.patternFolders};
    if (bandFile)
        write.alsoWrite = [&bandFile](const Song&) { return std::vector<SongFileBytes>{{kBandFileName, *bandFile}}; };
    WriteSongSet(write, song);
}

}  // namespace vorella
