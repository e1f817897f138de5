#include "app/WorkFolder.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "app/Dialogs.h"
#include "band/BandSong.h"
#include "base/Printable.h"
#include "base/VorellaError.h"
#include "song/SongFiles.h"

namespace vorella {

std::filesystem::path MakeWorkFolder(const std::filesystem::path& asked, Dialogs& dialogs,
                                     const std::filesystem::path& fallback) {
    std::error_code error;
    std::filesystem::create_directories(asked, error);
    if (!error) {
        std::filesystem::path absolute = std::filesystem::absolute(asked, error);
        return error ? asked : absolute;
    }
    dialogs.ShowError(nullptr, QString::fromStdString("The working folder '" + Printable(asked.string()) +
                                                      "' cannot be made: " + error.message() +
                                                      ". Choose another folder for your songs in the next window."));
    const QString chosen = dialogs.AskFolder(nullptr, QString::fromStdString(fallback.string()));
    if (chosen.isEmpty())
        throw VorellaError(
            "Vorella needs a working folder for its songs, and none was chosen. Start it again and choose a "
            "folder you may write to.");
    return chosen.toStdString();
}

void RefuseTheSongsOwnFile(const std::filesystem::path& target, const std::filesystem::path& workFolder) {
    const std::string_view band = kBandFileName;
    if (const std::optional<std::string> own = SongsOwnFileAt(target, workFolder, std::span(&band, 1)))
        throw VorellaError("'" + Printable(target.string()) + "' is the song's own " + *own +
                           " in the working folder: writing there would replace it. Choose another name.");
}

}  // namespace vorella
