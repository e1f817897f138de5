#include "export/StemExport.h"

#include <memory>
#include <system_error>

#include "base/Printable.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "export/internal/StemFiles.h"

namespace vorella {
namespace {

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        throw VorellaError("The stems cannot be written to '" + Printable(folder.string()) +
                           "': " + (error ? error.message() : std::string("it is no folder")) +
                           ". Choose a folder that you may write to.");
}

}  // namespace

std::vector<std::filesystem::path> ExportStems(const Song& song, const BandSong* band, const StemRequest& request,
                                               const WavExportOptions& options) {
    SongStems(song, band);  // refuses a song that was not made
    const std::filesystem::path name = band != nullptr ? std::filesystem::path(kBandFileName) : song.outFile.filename();
    return ExportStems(band != nullptr ? band->file : song.songFile, band != nullptr,
                       name.empty() ? std::filesystem::path("out.mid") : name, request, options);
}

std::vector<std::filesystem::path> ExportStems(const Bytes& midiFile, bool band, const std::filesystem::path& songName,
                                               const StemRequest& request, const WavExportOptions& options) {
    const std::vector<Stem> stems = FileStems(midiFile, band);
    MakeFolder(request.folder);
    // The MIDI files are opened with the WAVs, before the render, so that a
    // folder that cannot be written is refused before any work.
    std::vector<std::unique_ptr<ReplacingFile>> midiFiles;
    std::vector<StemWav> wavs;
    std::vector<std::filesystem::path> written;
    for (const Stem& stem : stems) {
        wavs.push_back({stem.channels, request.folder / StemFileName(request.songName, stem, ".wav")});
        written.push_back(wavs.back().file);
    }
    for (const Stem& stem : stems) {
        midiFiles.push_back(
            std::make_unique<ReplacingFile>(request.folder / StemFileName(request.songName, stem, ".mid"),
                                            "MIDI file"));
        midiFiles.back()->Write(stem.midi);
        written.push_back(midiFiles.back()->Target());
    }
    ExportWavFiles(midiFile, songName, request.mixFile, wavs, options);
    for (auto& midi : midiFiles) midi->Commit();
    return written;
}

}  // namespace vorella
