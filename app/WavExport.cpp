#include "app/WavExport.h"

#include "app/DialogFolder.h"

#include <QProgressDialog>
#include <QString>

#include <cstdlib>

#include "app/Dialogs.h"
#include "app/SoundFontCheck.h"
#include "app/WorkFolder.h"
#include "base/VorellaError.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/RenderWav.h"
#include "audio/SongPlayer.h"
#include "export/StemExport.h"
#endif

namespace vorella {
namespace {

#ifdef VORELLA_HAVE_AUDIO
/// A modal progress box for a render, and the export options that move it.
class RenderProgress {
public:
    RenderProgress(QWidget* parent, const QString& title, const QString& text, const ExportSound& sound)
        : m_dialog(text, QString(), 0, 100, parent) {
        m_dialog.setObjectName(QStringLiteral("ExportProgress"));
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setCancelButton(nullptr);
        m_dialog.setValue(0);
        m_options.soundFont = sound.soundFont.empty() ? FindSoundFont() : sound.soundFont;
        m_options.loudnessLufs = sound.loudnessLufs;
        m_options.progress = [this](int percent) { m_dialog.setValue(percent); };
    }
    const WavExportOptions& Options() const { return m_options; }
    void Done() { m_dialog.setValue(100); }

private:
    QProgressDialog m_dialog;
    WavExportOptions m_options;
};
#else
[[noreturn]] void NoAudio(const std::filesystem::path& target) {
    throw VorellaError("This Vorella was built without audio, so it cannot write " + target.string() +
                       ". Rebuild it with -DVORELLA_BUILD_AUDIO=ON (needs libfluidsynth-dev).");
}
#endif

}  // namespace

std::filesystem::path ExportWav(QWidget* parent, Dialogs& dialogs, const Bytes& song,
                                const std::filesystem::path& songName, const std::filesystem::path& suggested,
                                const std::filesystem::path& workFolder, const ExportSound& sound) {
#ifdef VORELLA_HAVE_AUDIO
    // Before the file is asked for: a SoundFont that cannot play is mended first.
    RequirePlayableSoundFont(sound.soundFont);
#endif
    const QString chosen = dialogs.AskWavFile(parent, QString::fromStdString(suggested.string()));
    if (chosen.isEmpty()) return {};
    const std::filesystem::path wavFile = WithExtension(chosen.toStdString(), ".wav");
    RefuseTheSongsOwnFile(wavFile, workFolder);
#ifdef VORELLA_HAVE_AUDIO
    RenderProgress progress(parent, QStringLiteral("Export WAV"),
                            QStringLiteral("Rendering %1 ...").arg(QString::fromStdString(wavFile.string())), sound);
    try {
        ExportWavFiles(song, songName, wavFile, {}, progress.Options());
    } catch (const VorellaError& error) {
        const char* variable = std::getenv("VORELLA_SOUNDFONT");
        const bool chosenInSettings = !sound.soundFont.empty() && (variable == nullptr || *variable == '\0');
        throw VorellaError(SoundFontAdviceInWindow(error.what(), chosenInSettings));
    }
    progress.Done();
    return wavFile;
#else
    (void)song;
    (void)songName;
    (void)sound;
    NoAudio(wavFile);
#endif
}

std::filesystem::path ExportStems(QWidget* parent, Dialogs& dialogs, const Bytes& song, bool band,
                                  const std::filesystem::path& songName, const std::string& name,
                                  const std::filesystem::path& start, const ExportSound& sound) {
    const QString chosen = dialogs.AskStemsFolder(parent, QString::fromStdString(start.string()));
    if (chosen.isEmpty()) return {};
    const std::filesystem::path folder = chosen.toStdString();
#ifdef VORELLA_HAVE_AUDIO
    RenderProgress progress(parent, QStringLiteral("Export Stems"),
                            QStringLiteral("Rendering the stems into %1 ...").arg(chosen), sound);
    vorella::ExportStems(song, band, songName, {folder, name, {}}, progress.Options());
    progress.Done();
    return folder;
#else
    (void)song;
    (void)band;
    (void)songName;
    (void)name;
    (void)sound;
    NoAudio(folder);
#endif
}

}  // namespace vorella
