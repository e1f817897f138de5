#include "session/SessionExports.h"

#include "band/BandFile.h"
#include "base/VorellaError.h"
#include "export/LeadSheet.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/RenderWav.h"
#include "export/StemExport.h"
#endif

namespace vorella {

void ExportAudio(const SessionSong& song, const AudioOrder& order) {
    if (!song.song) throw VorellaError("Make a song first: there is no song to export.");
#ifdef VORELLA_HAVE_AUDIO
    WavExportOptions options;
    options.soundFont = order.soundFont;
    if (order.loudnessLufs) options.loudnessLufs = *order.loudnessLufs;
    options.progress = order.progress;
    const std::filesystem::path& written = song.song->outFile;
    const BandSong* band = song.band.get();
    if (order.stems) {
        const StemRequest request{*order.stems, written.stem().string(), order.wav.value_or(std::filesystem::path())};
        ExportStems(*song.song, band, request, options);
        return;
    }
    if (!order.wav) return;
    // The song just made, from memory: the folder's files may already be
    // another run's once its lock is let go.
    const Bytes& made = song.bandFile ? *song.bandFile : song.song->songFile;
    // The clicks go into the sound only; the song's own files stay as written.
    const Bytes sound = MakePlayBytes(made, order.clicks).bytes;
    ExportWavFiles(sound, (song.bandFile ? BandFilePath(written) : written).filename(), *order.wav, {}, options);
#else
    (void)order;
    throw VorellaError("This build of Vorella has no audio export.");
#endif
}

std::string LeadSheetOf(const SessionSong& song, const Bytes& songFile, const SessionHistory& history) {
    if (song.song) return LeadSheetXml(*song.song, song.band.get());
    if (!song.entry) throw VorellaError("This song has no lead sheet: it was not made by Vorella.");
    return LeadSheetXmlOfSongFile(history.Read(*song.entry).request, songFile);
}

}  // namespace vorella
