#include "song/SongFiles.h"

#include <system_error>

#include "base/ByteFile.h"
#include "base/VorellaError.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"

namespace vorella {
namespace {

// out.mid is assembled under this name and renamed when complete, so a run
// that fails half-way leaves the previous song as it was.
constexpr const char* kPartialOutName = "out.mid.part";

void WriteKeptFiles(const std::filesystem::path& folder, const KeptFiles& files,
                    std::string_view (*fileName)(SectionKind)) {
    for (const SectionKind kind : kSectionKinds)
        if (files[kind].written) WriteBytes(folder / fileName(kind), files[kind].bytes);
}

}  // namespace

KeptFiles ReadKeptFiles(const std::filesystem::path& folder, const std::array<bool, kSectionKindCount>& keep,
                        std::string_view (*fileName)(SectionKind)) {
    KeptFiles files;
    for (const SectionKind kind : kSectionKinds) {
        KeptFile& file = files[kind];
        if (keep[static_cast<std::size_t>(KindIndex(kind))]) {
            file.bytes = ReadBytes(folder / fileName(kind)).value_or(Bytes{});
        } else {
            file.written = true;
        }
    }
    return files;
}

std::filesystem::path WriteSongFiles(const std::filesystem::path& folder, const Song& song) {
    WriteBytes(folder / kDrumScratchName, song.drumScratch);
    WriteBytes(folder / kChordScratchName, song.chordScratch);
    WriteKeptFiles(folder, song.chordKeepFiles, &ChordKeepFileName);
    WriteBytes(folder / kMelodyScratchName, song.melodyScratch);
    WriteKeptFiles(folder, song.melodyKeepFiles, &MelodyKeepFileName);

    const std::filesystem::path partialOut = folder / kPartialOutName;
    const std::filesystem::path outFile = folder / kOutFileName;
    try {
        WriteBytes(partialOut, song.songFile);
        std::error_code error;
        std::filesystem::rename(partialOut, outFile, error);
        if (error)
            throw VorellaError("Could not write '" + outFile.string() + "': " + error.message() +
                               ". Check that the folder exists and that you may write to it.");
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partialOut, ignored);
        throw;
    }
    std::error_code error;
    std::filesystem::path written = std::filesystem::absolute(outFile, error);
    return error ? outFile : written;
}

}  // namespace vorella
