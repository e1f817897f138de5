#include "view/OpenedSong.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "base/AsciiText.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "history/EntryMarks.h"
#include "history/RequestText.h"
#include "midi/MidiReader.h"
#include "view/BandLanes.h"
#include "view/ForeignSketch.h"

namespace vorella {
namespace {

constexpr std::size_t kMaxSongBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr std::size_t kMaxSeedBytes = 32;

constexpr const char* kChooseAnother =
    " Choose a song folder from the song history, a song's request file or a MIDI file (.mid).";

bool IsMidiName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = AsciiLower(c);
    return extension == ".mid" || extension == ".midi";
}

/// A folder a song can be made again from: its request and seed, as
/// vorella-cli --replay needs them.
bool IsReplayFolder(const std::filesystem::path& folder) {
    return KindOf(folder / kKeptRequestName) == FileKind::Regular &&
           KindOf(folder / kKeptSeedName) == FileKind::Regular;
}

/// A folder the history keeps a song in: the replay files, its song file and report.
bool IsKeptFolder(const std::filesystem::path& folder) {
    return IsReplayFolder(folder) && KindOf(folder / kKeptSongName) == FileKind::Regular &&
           KindOf(folder / kKeptReportName) == FileKind::Regular;
}

Bytes ReadNamed(const std::filesystem::path& file, std::size_t maxBytes, std::string_view tooLong) {
    // The file the user chose may be a link; what it leads to must be a regular file.
    std::optional<Bytes> bytes = ReadUserFile(file, maxBytes, tooLong, LinkRule::Follow);
    if (!bytes) throw VorellaError("'" + file.string() + "' does not exist." + kChooseAnother);
    return std::move(*bytes);
}

/// The seed file beside a request; std::nullopt when there is none or it holds no seed.
std::optional<std::uint32_t> SeedBeside(const std::filesystem::path& request) {
    const std::optional<Bytes> bytes =
        ReadUserFile(request.parent_path() / kKeptSeedName, kMaxSeedBytes, "is larger than a seed can be");
    if (!bytes) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

OpenedSong OpenKept(const std::filesystem::path& folder) {
    OpenedSong song;
    song.kind = OpenedKind::KeptSong;
    song.path = folder;
    HistoryEntry entry{folder, folder.filename().string(), 0, false, false, {}};
    const KeptSong kept = SongHistory(folder.parent_path()).Read(entry);
    entry.seed = kept.seed;
    entry.hasBand = kept.bandFile.has_value();
    ReadMarks(entry);
    song.entry = entry;
    song.request = kept.request;
    song.seed = kept.seed;
    song.songFile = kept.songFile;
    song.bandFile = kept.bandFile;
    song.played = kept.bandFile ? entry.BandFile() : entry.SongFile();
    song.sketch = SketchOfSongFile(kept.request, kept.songFile);
    if (kept.bandFile) AddBandLanesOfFile(song.sketch, *kept.bandFile);
    song.kept = kept;
    return song;
}

OpenedSong OpenRequest(const std::filesystem::path& file) {
    OpenedSong song;
    song.kind = OpenedKind::Request;
    song.path = file;
    const Bytes bytes = ReadNamed(file, kMaxRequestBytes, "is larger than any song's request");
    EditedRequest edited = ParseEditedRequestText(std::string(bytes.begin(), bytes.end()), file.string());
    song.request = std::move(edited.request);
    song.edits = std::move(edited.edits);
    song.bandStyle = std::move(edited.bandStyle);
    song.seed = SeedBeside(file);
    return song;
}

OpenedSong OpenMidi(const std::filesystem::path& file) {
    OpenedSong song;
    song.path = file;
    song.played = file;
    song.songFile = ReadNamed(file, kMaxSongBytes, "is larger than any song");
    MidiFileSummary summary;
    try {
        summary = ReadMidiFile(song.songFile);
    } catch (const MidiFormatError& error) {
        throw VorellaError("'" + file.string() + "' is no MIDI file that can be played: " + error.what() + "." +
                           kChooseAnother);
    }
    song.division = summary.division;
    if (const std::optional<int> tempo = VorellaSongTempo(song.songFile)) {
        song.kind = OpenedKind::SongFile;
        // Without its request the song has no sections to show.
        SongRequest request;
        request.rows = {};
        request.tempo = *tempo;
        song.sketch = SketchOfSongFile(request, song.songFile);
        const std::filesystem::path band = BandFileBeside(file);
        song.bandFile = ReadUserFile(band, kMaxSongBytes, "is larger than any song", LinkRule::Follow);
        if (song.bandFile) {
            AddBandLanesOfFile(song.sketch, *song.bandFile);
            song.played = band;
        }
        return song;
    }
    song.kind = OpenedKind::ForeignFile;
    song.sketch = SketchOfForeignFile(song.songFile, summary.division);
    return song;
}

}  // namespace

OpenedSong OpenSongPath(const std::filesystem::path& chosen) {
    std::filesystem::path path = chosen;
    if (KindOf(path) == FileKind::Link) {
        // A link the user chose is followed once, to a folder or a file.
        std::error_code error;
        const std::filesystem::path target = std::filesystem::canonical(path, error);
        if (error)
            throw VorellaError("'" + path.string() + "' leads nowhere: " + error.message() + "." + kChooseAnother);
        path = target;
    }
    switch (KindOf(path)) {
        case FileKind::Missing: throw VorellaError("'" + path.string() + "' does not exist." + kChooseAnother);
        case FileKind::Folder:
            if (IsKeptFolder(path)) return OpenKept(path);
            // Without its song file or report the song is made again from its request and seed.
            if (IsReplayFolder(path)) return OpenRequest(path / kKeptRequestName);
            throw VorellaError("The folder '" + path.string() + "' holds no kept song (its " + kKeptRequestName +
                               " and " + kKeptSeedName + ")." + kChooseAnother);
        case FileKind::Regular: break;
        default:
            throw VorellaError("'" + path.string() + "' is " + std::string(KindText(KindOf(path))) + ", not a song." +
                               kChooseAnother);
    }
    if (!IsMidiName(path)) {
        // A kept song's own request opens the kept song, as exactly as it was.
        if (path.filename() == kKeptRequestName && IsKeptFolder(path.parent_path()))
            return OpenKept(path.parent_path());
        return OpenRequest(path);
    }
    const std::string name = path.filename().string();
    if ((name == kKeptSongName || name == kKeptBandName) && IsKeptFolder(path.parent_path()))
        return OpenKept(path.parent_path());
    return OpenMidi(path);
}

}  // namespace vorella
