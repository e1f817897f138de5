/*
 * Asks for a target file and renders the song into it behind a progress dialog; a cancelled
 * question gives an empty path, and a build without audio throws once a name is chosen.
 */
#include "app/WavExport.h"

#include <QProgressDialog>
#include <QString>

#include "app/Dialogs.h"
#include "base/VorellaError.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/SongPlayer.h"
#endif

namespace vorella {

std::filesystem::path ExportWav(QWidget* parent, Dialogs& dialogs, const Bytes& song,
                                const std::filesystem::path& songName, const std::filesystem::path& workFolder,
                                const std::filesystem::path& soundFont) {
    const QString suggested = QString::fromStdString((workFolder / "song.wav").string());
    const QString chosen = dialogs.AskWavFile(parent, suggested);
    if (chosen.isEmpty()) return {};
    const std::filesystem::path wavFile = chosen.toStdString();
#ifdef VORELLA_HAVE_AUDIO
    const std::filesystem::path font = soundFont.empty() ? FindSoundFont() : soundFont;
    QProgressDialog progress(QStringLiteral("Rendering %1 ...").arg(chosen), QString(), 0, 100, parent);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(QStringLiteral("Export WAV"));
    // A modal QProgressDialog processes events in setValue, so it repaints during the render,
    // while the parent window takes no input.
    progress.setWindowModality(Qt::WindowModal);
    // Zero shows the dialog without the usual wait.
    progress.setMinimumDuration(0);
    progress.setCancelButton(nullptr);
    progress.setValue(0);
    // The callback refers to the local progress, so it must not be kept beyond this call.
    RenderWav(song, songName, wavFile, font, [&progress](int percent) { progress.setValue(percent); });
    progress.setValue(100);
    return wavFile;
#else
    (void)song;
    (void)songName;
    (void)soundFont;
    throw VorellaError("This Vorella was built without audio, so it cannot write " + wavFile.string() +
                       ". Rebuild it with -DVORELLA_BUILD_AUDIO=ON (needs libfluidsynth-dev).");
#endif
}

}  // namespace vorella
