#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteFile.h"
#include "plan/SongRequest.h"
#include "song/Song.h"

namespace vorella {

/// How many unpinned songs the history keeps; the oldest unpinned go when a
/// new one comes. Pinned songs stay, however many there are.
inline constexpr int kHistoryCapacity = 200;

/// The files of one kept song, in its folder.
inline constexpr const char* kKeptSongName = "song.mid";      ///< the song file, as out.mid held it
inline constexpr const char* kKeptBandName = "band.mid";      ///< the band's file, when the song had one
inline constexpr const char* kKeptReportName = "report.txt";  ///< the report, as the window showed it
inline constexpr const char* kKeptRequestName = "request";    ///< RequestText of the request
inline constexpr const char* kKeptSeedName = "seed";          ///< the seed in decimal, 0 .. 4294967295
inline constexpr const char* kKeptTitleName = "title";        ///< the user's title, one line of UTF-8, when renamed
inline constexpr const char* kKeptPinName = "pinned";         ///< present (and empty) when the entry is pinned

/// A song to keep: everything it is made again and listed from.
struct KeptSong {
    Bytes songFile;                 ///< out.mid's bytes
    std::optional<Bytes> bandFile;  ///< out-band.mid's bytes, when the song has a band
    std::string report;
    SongRequest request;  ///< the request as the song was first made (Song::madeFrom)
    std::uint32_t seed = 0;
    std::vector<SongEdit> edits;  ///< the edits made to it, in order; kept in the request file
    std::string bandStyle;        ///< the style its band played in, with a band; kept in the request file
    /// The ticked keep files the song started from, by their names
    /// ("prev-verse.dat", "m_prev-chorus.dat"), kept in the entry's folder so
    /// the entry can be made again from them. Only ticked kinds' files that
    /// held something.
    std::vector<SongFileBytes> keepFiles;
};

/// What the history keeps of a made (and maybe edited) song: its files, its
/// first request, seed and edits, and the ticked keep files it started from.
/// @param bandStyle the band's style when bandFile holds its band
KeptSong KeptSongOf(const Song& song, std::uint32_t seed, const std::optional<Bytes>& bandFile,
                    const std::string& bandStyle = {});

/// One kept song as the history lists it.
struct HistoryEntry {
    std::filesystem::path folder;  ///< the entry's own folder inside the history folder
    std::string name;              ///< the folder's name, "2026-12-18 17-40-05 calm joy" (local time, moods)
    std::uint32_t seed = 0;
    bool hasBand = false;  ///< a band.mid is kept with it
    bool pinned = false;   ///< never pruned
    std::string title;     ///< the user's title; empty when never renamed

    /// What the listing shows: the title, or the folder's name without one.
    const std::string& Shown() const { return title.empty() ? name : title; }

    std::filesystem::path SongFile() const { return folder / kKeptSongName; }
    std::filesystem::path BandFile() const { return folder / kKeptBandName; }
    bool operator==(const HistoryEntry&) const = default;
};

/// The band file saved beside a song file: "mine.mid" gives "mine-band.mid".
std::filesystem::path BandFileBeside(const std::filesystem::path& songFile);

/// "Save Song As": writes song to target and, when there is one, band to
/// BandFileBeside(target). Each is written whole beside its target (never
/// through a link; a FIFO, device or folder in the way is refused) and
/// renamed into place once both are complete, the band first. Throws VorellaError naming
/// the file and what to do when the folder cannot be written; files that
/// were there before are then as they were and no temporary file is left.
void SaveSongFiles(const std::filesystem::path& target, const Bytes& song, const std::optional<Bytes>& band);

/// The most mood words an entry's name carries.
inline constexpr int kMaxNameMoods = 3;

/// The mood words of an entry's name: the first kMaxNameMoods distinct
/// emotions selected, in list order, each in lower case with only its
/// letters and hyphens ("calm", "self-destructive"), blanks between them;
/// "none" when nothing is selected.
std::string MoodWords(const SongRequest& request);

/// The words an entry is named by after its time: MoodWords, then, after
/// ", ", "songwriter" for the Songwriter composer, the band's style
/// ("blues", "bossa-nova") with a band, and the last edit ("chords-again",
/// "transpose+2", "tempo-93", "bass-again", "chorus-up-1"), so that songs
/// of the same moods read apart in the list: "calm joy, songwriter blues
/// transpose+2". Each word after the comma is lower-case letters, digits,
/// '-' and '+', a letter first; just MoodWords when there is none.
std::string EntryWords(const KeptSong& song);

/// The folder name of an entry made at local time when: "2026-12-18 17-40-05
/// calm joy", and "2026-12-18 17-40-05 calm joy 2" for the second song of
/// that second.
/// @param mood     MoodWords' text
/// @param sequence 1 for the first song of a second, then 2, 3, ...
std::string EntryName(const std::tm& when, std::string_view mood, int sequence);

/// The songs made, one folder each under a history folder (the window's is
/// the user's data folder, ~/.local/share/Vorella/songs). Entries are written
/// under a hidden temporary name and renamed into place when complete, so a
/// listing never sees half an entry. Only folders named like entries are
/// listed or removed; anything else in the folder is left alone.
class SongHistory {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// @param folder   where the entries go; created with the first entry
    /// @param capacity how many entries are kept, at least 1
    /// @param clock    the time an entry is named after
    explicit SongHistory(std::filesystem::path folder, int capacity = kHistoryCapacity,
                         Clock clock = &std::chrono::system_clock::now);

    const std::filesystem::path& Folder() const { return m_folder; }
    int Capacity() const { return m_capacity; }

    /// Keeps song as a new entry, then removes the oldest unpinned entries
    /// beyond the capacity (PrunedByNextAdd). Throws VorellaError when the history folder cannot be made
    /// or written; nothing is left behind then, and no entry is removed.
    /// @return the new entry
    HistoryEntry Add(const KeptSong& song);

    /// Add for a caller that keeps the listing in memory: listing is List()'s
    /// result as earlier calls left it. The new entry is named after the
    /// listing's entries of its second (and any folder already of its name),
    /// goes first in listing, and the oldest beyond the capacity leave the
    /// folder and listing; no folder is listed. Throws as Add; listing is
    /// then unchanged.
    /// @return the new entry
    HistoryEntry Add(const KeptSong& song, std::vector<HistoryEntry>& listing);

    /// The entries the next Add to listing removes: the oldest unpinned ones
    /// beyond the capacity once the new song is counted, oldest last.
    std::vector<HistoryEntry> PrunedByNextAdd(const std::vector<HistoryEntry>& listing) const;

    /// Every entry, newest first (by the time and sequence in its name). A
    /// missing or unreadable folder lists nothing; never throws.
    std::vector<HistoryEntry> List() const;

    /// The kept files of an entry, each read without blocking, only as a
    /// regular file and only up to the size its kind allows (a song 16 MiB,
    /// a report 4 MiB, a request 64 KiB, a seed 32 bytes). Throws VorellaError
    /// naming the file when one cannot be read, is a link, FIFO or other
    /// special file, is too large, or the request or seed is damaged.
    KeptSong Read(const HistoryEntry& entry) const;

private:
    std::filesystem::path m_folder;
    int m_capacity;
    Clock m_clock;
};

}  // namespace vorella
