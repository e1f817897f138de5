#include "app/WorkFolder.h"

#include <QString>

#include <system_error>

#include "app/Dialogs.h"
#include "base/Printable.h"
#include "base/VorellaError.h"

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

}  // namespace vorella
