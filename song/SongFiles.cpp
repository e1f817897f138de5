#include "song/SongFiles.h"

#include <system_error>

#include "base/ByteFile.h"
#include "base/FolderFiles.h"
#include "base/VorellaError.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"

namespace vorella {
namespace {

// The most a keep file can usefully hold: a chord pattern takes at most
// 2 + 2 x 6 x 2 bytes and only the first 30000 bytes of a kept melody are
// read; a melody keep file grows by appended records from song to song, so
// its whole content is kept up to a size no song comes near.
constexpr std::size_t kMaxChordKeepFileBytes = 30000;
constexpr std::size_t kMaxMelodyKeepFileBytes = 16u << 20;

void AddKeptFiles(FolderWriter& writer, const KeptFiles& files, std::string_view (*fileName)(SectionKind)) {
    for (const SectionKind kind : kSectionKinds)
        if (files[kind].written) writer.Add(std::string(fileName(kind)), files[kind].bytes);
}

}  // namespace

KeptFiles ReadKeptFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep,
                        std::string_view (*fileName)(SectionKind)) {
    const bool melody = fileName == &MelodyKeepFileName;
    KeptFiles files;
    for (const SectionKind kind : kSectionKinds) {
        KeptFile& file = files[kind];
        if (keep[static_cast<std::size_t>(KindIndex(kind))]) {
            // A chord keep file is replaced whole when it changes, so its
            // first 30000 bytes are all that count; a melody one is appended
            // to and is kept whole.
            file.bytes = melody ? ReadFolderFile(folder / fileName(kind), kMaxMelodyKeepFileBytes,
                                                 "is far longer than any kept melody")
                                      .value_or(Bytes{})
                                : ReadFolderFile(folder / fileName(kind), kMaxChordKeepFileBytes).value_or(Bytes{});
        } else {
            file.written = true;
        }
    }
    return files;
}

std::filesystem::path WriteSongFiles(const std::filesystem::path& folder, const Song& song,
                                     std::span<const SongFileBytes> more) {
    FolderWriter writer(folder);
    writer.Add(kDrumScratchName, song.drumScratch);
    writer.Add(kChordScratchName, song.chordScratch);
    AddKeptFiles(writer, song.chordKeepFiles, &ChordKeepFileName);
    writer.Add(kMelodyScratchName, song.melodyScratch);
    AddKeptFiles(writer, song.melodyKeepFiles, &MelodyKeepFileName);
    for (const SongFileBytes& file : more) writer.Add(file.name, file.bytes);
    // out.mid last: a song is in place only once everything it rests on is.
    writer.Add(kOutFileName, song.songFile);
    writer.Commit();
    std::error_code error;
    const std::filesystem::path outFile = folder / kOutFileName;
    std::filesystem::path written = std::filesystem::absolute(outFile, error);
    return error ? outFile : written;
}

}  // namespace vorella
