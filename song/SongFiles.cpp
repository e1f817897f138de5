#include "song/SongFiles.h"

#include <system_error>
#include <vector>

#include "base/ByteFile.h"
#include "base/FolderFiles.h"
#include "base/VorellaError.h"
#include "harmony/ChordProgression.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"

namespace vorella {
namespace {

// A melody keep file grows by appended records from song to song (only its
// first 30000 bytes are read as a melody), so its whole content is kept, up
// to a size no song comes near.
constexpr std::size_t kMaxMelodyKeepFileBytes = 16u << 20;

void AddKeptFiles(FolderWriter& writer, const KeptFiles& files, std::string_view (*fileName)(SectionKind),
                  bool asRead) {
    for (const SectionKind kind : kSectionKinds) {
        const KeptFile& file = files[kind];
        // A keep file that comes out as it went in stays in place.
        if (file.written || (asRead && !file.bytes.empty())) writer.Add(std::string(fileName(kind)), file.bytes, true);
    }
}

}  // namespace

KeptFiles ReadKeptFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep,
                        std::string_view (*fileName)(SectionKind), std::size_t maxBytes, std::string_view tooLong) {
    KeptFiles files;
    for (const SectionKind kind : kSectionKinds) {
        KeptFile& file = files[kind];
        if (keep[static_cast<std::size_t>(KindIndex(kind))])
            file.bytes = ReadFolderFile(folder / fileName(kind), maxBytes, tooLong).value_or(Bytes{});
        else
            file.written = true;
    }
    return files;
}

KeptFiles ReadChordKeepFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep) {
    // A chord keep file is replaced whole when it changes, so its first 30000
    // bytes are all that count.
    return ReadKeptFiles(folder, keep, &ChordKeepFileName, kMaxChordKeepBytes, {});
}

KeptFiles ReadMelodyKeepFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep) {
    // A melody keep file is appended to, so it is kept whole.
    return ReadKeptFiles(folder, keep, &MelodyKeepFileName, kMaxMelodyKeepFileBytes,
                         "is far longer than any kept melody");
}

std::filesystem::path WriteSongFiles(const std::filesystem::path& folder, const Song& song,
                                     std::span<const SongFileBytes> more, bool keepFilesAsRead) {
    FolderWriter writer(folder);
    writer.Add(kDrumScratchName, song.drumScratch);
    writer.Add(kChordScratchName, song.chordScratch);
    AddKeptFiles(writer, song.chordKeepFiles, &ChordKeepFileName, keepFilesAsRead);
    writer.Add(kMelodyScratchName, song.melodyScratch);
    AddKeptFiles(writer, song.melodyKeepFiles, &MelodyKeepFileName, keepFilesAsRead);
    for (const SongFileBytes& file : more) writer.Add(file.name, file.bytes);
    // out.mid last: a song is in place only once everything it rests on is.
    writer.Add(kOutFileName, song.songFile);
    writer.Commit();
    std::error_code error;
    const std::filesystem::path outFile = folder / kOutFileName;
    std::filesystem::path written = std::filesystem::absolute(outFile, error);
    return error ? outFile : written;
}

std::optional<std::string> SongsOwnFileAt(const std::filesystem::path& file, const std::filesystem::path& work,
                                          std::span<const std::string_view> alsoNames) {
    std::vector<std::string_view> names = {kOutFileName, kDrumScratchName, kChordScratchName, kMelodyScratchName};
    for (const SectionKind kind : kSectionKinds) {
        names.push_back(ChordKeepFileName(kind));
        names.push_back(MelodyKeepFileName(kind));
    }
    names.insert(names.end(), alsoNames.begin(), alsoNames.end());
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    if (error) return std::nullopt;
    for (const std::string_view name : names) {
        const std::filesystem::path own =
            std::filesystem::weakly_canonical(std::filesystem::absolute(work / name), error);
        if (!error && target == own) return std::string(name);
    }
    return std::nullopt;
}

}  // namespace vorella
