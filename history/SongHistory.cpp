#include "history/SongHistory.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "base/AsciiText.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "harmony/ChordProgression.h"
#include "history/EntryMarks.h"
#include "history/RequestText.h"
#include "plan/Emotions.h"

namespace vorella {
namespace {

/// "2026-12-18 17-40-05": the fixed-width time every entry name starts with.
constexpr std::size_t kTimeLength = 19;
/// The most each kept file's format allows, in bytes. A song is a few tens of
/// kilobytes (the player takes at most 16 MiB); a report of the longest
/// arrangement about 200 KiB; a request a few hundred bytes; a seed 11.
constexpr std::size_t kMaxKeptSongBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxKeptReportBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxKeptRequestBytes = 64 * 1024;
constexpr std::size_t kMaxKeptSeedBytes = 32;
/// A melody keep file grows from song to song; it is kept whole up to this.
constexpr std::size_t kMaxKeptMelodyBytes = 16 * 1024 * 1024;

/// Temporary folders start with this (hidden, and never a listed name).
constexpr const char* kIncomingPrefix = ".incoming ";

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

/// A name among the chord and melody keep files, never a path.
bool IsKeepFileName(std::string_view name) {
    for (const SectionKind kind : kSectionKinds)
        if (name == ChordKeepFileName(kind) || name == MelodyKeepFileName(kind)) return true;
    return false;
}

bool IsDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), &IsAsciiDigit); }

/// A mood word of an entry's name: lower-case letters and hyphens.
bool IsMoodWord(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return IsAsciiLower(c) || c == '-'; });
}

/// The composer, the style and the last edit after the moods: at most this many words.
constexpr int kMaxNameExtras = 3;

/// A word of those: lower-case letters, digits, '-' and '+', a letter first.
bool IsExtraWord(std::string_view word) {
    return !word.empty() && IsAsciiLower(word.front()) && std::all_of(word.begin(), word.end(), [](char c) {
        return IsAsciiLower(c) || IsAsciiDigit(c) || c == '-' || c == '+';
    });
}

/// The time and sequence an entry name sorts by; std::nullopt for a name
/// that is not an entry's. After the time come one or more mood words, one
/// blank between each, and a sequence number from the second song of a
/// second on.
std::optional<std::pair<std::string, int>> OrderOf(std::string_view name) {
    if (name.size() < kTimeLength + 2) return std::nullopt;
    const std::string_view time = name.substr(0, kTimeLength);
    for (std::size_t i = 0; i < kTimeLength; ++i) {
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        const char expected = i == 10 ? ' ' : '-';
        if (separator ? time[i] != expected : !IsAsciiDigit(time[i])) return std::nullopt;
    }
    if (name[kTimeLength] != ' ') return std::nullopt;
    std::string_view rest = name.substr(kTimeLength + 1);
    int sequence = 1;
    if (const std::size_t blank = rest.rfind(' '); blank != std::string_view::npos) {
        const std::string_view number = rest.substr(blank + 1);
        if (IsDigits(number)) {
            if (number.size() > 6) return std::nullopt;
            std::from_chars(number.data(), number.data() + number.size(), sequence);
            rest = rest.substr(0, blank);
        }
    }
    // After the moods, ", " and what sets the song apart (EntryWords).
    std::string_view extras;
    if (const std::size_t comma = rest.find(", "); comma != std::string_view::npos) {
        extras = rest.substr(comma + 2);
        rest = rest.substr(0, comma);
        if (extras.empty()) return std::nullopt;
    }
    int words = 0;
    for (std::size_t start = 0; start <= rest.size(); ++words) {
        const std::size_t end = std::min(rest.find(' ', start), rest.size());
        if (!IsMoodWord(rest.substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    if (words > kMaxNameMoods) return std::nullopt;
    int extraWords = 0;
    for (std::size_t start = 0; !extras.empty() && start <= extras.size(); ++extraWords) {
        const std::size_t end = std::min(extras.find(' ', start), extras.size());
        if (!IsExtraWord(extras.substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    if (extraWords > kMaxNameExtras) return std::nullopt;
    return std::make_pair(std::string(time), sequence);
}

std::optional<std::uint32_t> SeedOf(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

/// Removes what killed runs left in the history folder: incoming folders
/// ".incoming PID NAME" of this user whose process is gone.
void RemoveDeadIncoming(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) break;
        const std::string name = entries->path().filename().string();
        if (!name.starts_with(kIncomingPrefix)) continue;
        const std::string_view rest = std::string_view(name).substr(std::string_view(kIncomingPrefix).size());
        pid_t pid = 0;
        const auto [end, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (parsed != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != ' ') continue;
        struct stat status {};
        if (pid == ::getpid() || ::lstat(entries->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        // Another user's process cannot be signalled (EPERM) but is alive.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entries->path(), ignored);
    }
}

/// The unpinned entries of listing (newest first) after the first capacity
/// unpinned ones, in listing order.
std::vector<HistoryEntry> Beyond(const std::vector<HistoryEntry>& listing, int capacity) {
    std::vector<HistoryEntry> beyond;
    int unpinned = 0;
    for (const HistoryEntry& entry : listing)
        if (!entry.pinned && ++unpinned > capacity) beyond.push_back(entry);
    return beyond;
}

[[noreturn]] void CannotKeep(const std::filesystem::path& path, const std::error_code& error) {
    throw VorellaError("The song could not be kept in the history: '" + path.string() + "': " + error.message() +
                       ". Check that the folder exists and that you may write to it.");
}

/// Writes files into a new folder target: first into a hidden folder beside
/// it, which is renamed to target once every file is complete. On failure
/// the hidden folder is removed and the error passed on. The one place the
/// history writes files.
void WriteFolder(const std::filesystem::path& target, const std::vector<std::pair<std::string, Bytes>>& files) {
    const std::filesystem::path incoming =
        target.parent_path() / (kIncomingPrefix + std::to_string(::getpid()) + " " + target.filename().string());
    std::error_code error;
    std::filesystem::remove_all(incoming, error);
    if (!std::filesystem::create_directory(incoming, error) || error) CannotKeep(incoming, error);
    try {
        for (const auto& [name, bytes] : files) WriteBytes(incoming / name, bytes);
        std::filesystem::rename(incoming, target, error);
        if (error) CannotKeep(target, error);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(incoming, ignored);
        throw;
    }
}

}  // namespace

std::filesystem::path BandFileBeside(const std::filesystem::path& songFile) {
    return songFile.parent_path() / (songFile.stem().string() + "-band" + songFile.extension().string());
}

void SaveSongFiles(const std::filesystem::path& target, const Bytes& song, const std::optional<Bytes>& band) {
    // Both are written whole before either takes its place, never through a
    // link or into a special file.
    ReplacingFile songFile(target, "song file");
    std::unique_ptr<ReplacingFile> bandFile;
    if (band) bandFile = std::make_unique<ReplacingFile>(BandFileBeside(target), "band file");
    songFile.Write(song);
    if (bandFile) bandFile->Write(*band);
    // The band first: a failure of the song's rename then leaves the old
    // song, which has its band beside it at worst renewed.
    if (bandFile) bandFile->Commit();
    songFile.Commit();
}

std::string MoodWords(const SongRequest& request) {
    const std::set<int> selected(request.emotions.begin(), request.emotions.end());
    std::string words;
    int count = 0;
    for (const int index : selected) {
        if (index < 0 || index >= kEmotionCount || count == kMaxNameMoods) continue;
        std::string word;
        for (const char c : EmotionText(index)) {
            if (IsAsciiLetter(c)) word += AsciiLower(c);
            if (c == '-' && !word.empty()) word += c;
        }
        if (word.empty()) continue;
        words += (words.empty() ? "" : " ") + word;
        ++count;
    }
    return words.empty() ? "none" : words;
}

namespace {

/// text as one word of a name: ASCII letters in lower case, digits, '-' and
/// '+'; anything else becomes '-'.
std::string NameWord(std::string_view text) {
    std::string word;
    for (const char c : text) {
        const bool kept = IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-';
        if (kept) word += AsciiLower(c);
        if (!kept && !word.empty() && word.back() != '-') word += '-';
    }
    while (!word.empty() && word.back() == '-') word.pop_back();
    return word;
}

std::string EditWord(const SongEdit& edit) {
    switch (edit.kind) {
        case EditKind::Again: {
            constexpr std::array<const char*, 4> parts = {"chords", "melody", "drums", "everything"};
            const auto part = static_cast<std::size_t>(edit.part);
            return std::string(part < parts.size() ? parts[part] : "part") + "-again";
        }
        case EditKind::Transpose:
            return std::string("transpose") + (edit.semitones >= 0 ? "+" : "") + std::to_string(edit.semitones);
        case EditKind::Tempo: return "tempo-" + std::to_string(edit.tempo);
        case EditKind::BandRoleAgain: return NameWord(edit.role) + "-again";
        case EditKind::LastChorusUp: return "chorus-up-" + std::to_string(edit.semitones);
    }
    return "edited";
}

}  // namespace

std::string EntryWords(const KeptSong& song) {
    std::vector<std::string> extras;
    if (song.request.composer == Composer::Songwriter) extras.emplace_back("songwriter");
    if (song.bandFile)
        if (std::string style = NameWord(song.bandStyle); !style.empty() && IsAsciiLetter(style.front()))
            extras.push_back(std::move(style));
    if (!song.edits.empty()) extras.push_back(EditWord(song.edits.back()));
    std::string words = MoodWords(song.request);
    for (const std::string& extra : extras) words += (&extra == &extras.front() ? ", " : " ") + extra;
    return words;
}

std::string EntryName(const std::tm& when, std::string_view mood, int sequence) {
    char time[80];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = std::string(time) + " " + std::string(mood);
    if (sequence > 1) name += " " + std::to_string(sequence);
    return name;
}

KeptSong KeptSongOf(const Song& song, std::uint32_t seed, const std::optional<Bytes>& bandFile,
                    const std::string& bandStyle) {
    KeptSong kept;
    kept.songFile = song.songFile;
    kept.bandFile = bandFile;
    if (bandFile) kept.bandStyle = bandStyle;
    kept.report = song.report;
    kept.request = song.madeFrom;
    kept.seed = seed;
    kept.edits = song.edits;
    for (const SectionKind kind : kSectionKinds) {
        const auto at = static_cast<std::size_t>(KindIndex(kind));
        if (song.madeFrom.keepChords[at] && !song.startChordKeepFiles[kind].bytes.empty())
            kept.keepFiles.push_back({std::string(ChordKeepFileName(kind)), song.startChordKeepFiles[kind].bytes});
        if (song.madeFrom.keepMelody[at] && !song.startMelodyKeepFiles[kind].bytes.empty())
            kept.keepFiles.push_back({std::string(MelodyKeepFileName(kind)), song.startMelodyKeepFiles[kind].bytes});
    }
    return kept;
}

SongHistory::SongHistory(std::filesystem::path folder, int capacity, Clock clock)
    : m_folder(std::move(folder)), m_capacity(std::max(capacity, 1)), m_clock(std::move(clock)) {}

HistoryEntry SongHistory::Add(const KeptSong& song) {
    std::vector<HistoryEntry> listing = List();
    return Add(song, listing);
}

HistoryEntry SongHistory::Add(const KeptSong& song, std::vector<HistoryEntry>& listing) {
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) CannotKeep(m_folder, error);

    const std::time_t now = std::chrono::system_clock::to_time_t(m_clock());
    std::tm local{};
    localtime_r(&now, &local);
    const std::string time = EntryName(local, "x", 1).substr(0, kTimeLength);
    int sequence = 1;
    for (const HistoryEntry& entry : listing)
        if (const auto order = OrderOf(entry.name); order && order->first == time)
            sequence = std::max(sequence, order->second + 1);
    // Another program's history may have taken the name since the listing.
    const std::string mood = EntryWords(song);
    std::string name = EntryName(local, mood, sequence);
    while (std::filesystem::exists(std::filesystem::symlink_status(m_folder / name, error)))
        name = EntryName(local, mood, ++sequence);
    // One look at the folder's names, without a stat of each entry.
    RemoveDeadIncoming(m_folder);

    std::vector<std::pair<std::string, Bytes>> files = {
        {kKeptSongName, song.songFile},
        {kKeptReportName, BytesOf(song.report)},
        {kKeptRequestName, BytesOf(RequestText(song.request, song.edits, song.bandStyle))},
        {kKeptSeedName, BytesOf(std::to_string(song.seed) + "\n")},
    };
    if (song.bandFile) files.emplace_back(kKeptBandName, *song.bandFile);
    for (const SongFileBytes& keep : song.keepFiles)
        if (IsKeepFileName(keep.name)) files.emplace_back(keep.name, keep.bytes);
    const std::filesystem::path target = m_folder / name;
    WriteFolder(target, files);
    HistoryEntry added{target, name, song.seed, song.bandFile.has_value(), false, {}};
    listing.insert(listing.begin(), added);

    // The oldest unpinned go; one whose removal fails stays listed, and the
    // next song tries again.
    const std::vector<HistoryEntry> pruned = Beyond(listing, m_capacity);
    std::erase_if(listing, [&pruned](const HistoryEntry& entry) {
        if (std::find(pruned.begin(), pruned.end(), entry) == pruned.end()) return false;
        std::error_code removeError;
        std::filesystem::remove_all(entry.folder, removeError);
        return !removeError;
    });
    return added;
}

std::vector<HistoryEntry> SongHistory::PrunedByNextAdd(const std::vector<HistoryEntry>& listing) const {
    // The new song is one more unpinned entry, first in the listing.
    return Beyond(listing, m_capacity - 1);
}

std::vector<HistoryEntry> SongHistory::List() const {
    std::vector<std::pair<std::pair<std::string, int>, HistoryEntry>> found;
    std::error_code error;
    std::filesystem::directory_iterator folders(m_folder, error);
    if (error) return {};
    for (; folders != std::filesystem::directory_iterator(); folders.increment(error)) {
        if (error) break;
        const std::string name = folders->path().filename().string();
        const auto order = OrderOf(name);
        if (!order) continue;
        std::error_code fileError;
        if (!std::filesystem::is_directory(folders->path(), fileError)) continue;
        HistoryEntry entry{folders->path(), name, 0, false, false, {}};
        if (!std::filesystem::is_regular_file(entry.SongFile(), fileError)) continue;
        try {
            if (const auto seedBytes = ReadUserFile(folders->path() / kKeptSeedName, kMaxKeptSeedBytes, "is no seed"))
                entry.seed = SeedOf(Text(*seedBytes)).value_or(0);
        } catch (const VorellaError&) {
            // Listed all the same: its song can still be played.
        }
        entry.hasBand = std::filesystem::is_regular_file(entry.BandFile(), fileError);
        ReadMarks(entry);
        found.emplace_back(*order, std::move(entry));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<HistoryEntry> entries;
    entries.reserve(found.size());
    for (auto& [order, entry] : found) entries.push_back(std::move(entry));
    return entries;
}

KeptSong SongHistory::Read(const HistoryEntry& entry) const {
    // Kept files are read without blocking, only as regular files and only
    // as long as their format allows: a FIFO or a huge file in an entry is
    // refused, never waited on or read into memory.
    const auto required = [&entry](const char* name, std::size_t maxBytes) {
        std::optional<Bytes> bytes =
            ReadUserFile(entry.folder / name, maxBytes, "is larger than its kind of file can be");
        if (!bytes)
            throw VorellaError("The kept song '" + entry.name + "' has no file '" + name +
                               "'. Choose another song, or make a new one.");
        return std::move(*bytes);
    };
    KeptSong song;
    song.songFile = required(kKeptSongName, kMaxKeptSongBytes);
    song.bandFile = ReadUserFile(entry.folder / kKeptBandName, kMaxKeptSongBytes, "is larger than any song");
    song.report = Text(required(kKeptReportName, kMaxKeptReportBytes));
    const std::filesystem::path requestFile = entry.folder / kKeptRequestName;
    EditedRequest edited =
        ParseEditedRequestText(Text(required(kKeptRequestName, kMaxKeptRequestBytes)), requestFile.string());
    song.request = std::move(edited.request);
    song.edits = std::move(edited.edits);
    song.bandStyle = std::move(edited.bandStyle);
    for (const SectionKind kind : kSectionKinds) {
        const auto at = static_cast<std::size_t>(KindIndex(kind));
        const auto keep = [&](bool ticked, std::string_view name, std::size_t maxBytes) {
            if (!ticked) return;
            std::optional<Bytes> bytes =
                ReadUserFile(entry.folder / name, maxBytes, "is larger than a keep file can be");
            if (bytes) song.keepFiles.push_back({std::string(name), std::move(*bytes)});
        };
        keep(song.request.keepChords[at], ChordKeepFileName(kind), kMaxChordKeepBytes);
        keep(song.request.keepMelody[at], MelodyKeepFileName(kind), kMaxKeptMelodyBytes);
    }
    const std::optional<std::uint32_t> seed = SeedOf(Text(required(kKeptSeedName, kMaxKeptSeedBytes)));
    if (!seed)
        throw VorellaError("The seed of the kept song '" + entry.name +
                           "' is damaged. The song can still be played; it cannot be made again.");
    song.seed = *seed;
    return song;
}

}  // namespace vorella
