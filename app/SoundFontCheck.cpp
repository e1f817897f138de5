#include "app/SoundFontCheck.h"

#include <cstdlib>
#include <cstring>

#include "base/SafeFile.h"
#include "base/VorellaError.h"

namespace vorella {

namespace {

/// "RIFF", the chunk size, then the form "sfbk".
constexpr std::size_t kHeaderBytes = 12;

/// The first bytes of file; std::nullopt when it is missing or no regular file.
std::optional<Bytes> Header(const std::filesystem::path& file) {
    try {
        return ReadUserFile(file, kHeaderBytes, {}, LinkRule::Follow);
    } catch (const VorellaError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<QString> SoundFontTrouble(const std::filesystem::path& soundFont, bool fromEnvironment) {
    const std::optional<Bytes> header = Header(soundFont);
    const bool looksRight = header && header->size() >= kHeaderBytes && std::memcmp(header->data(), "RIFF", 4) == 0 &&
                            std::memcmp(header->data() + 8, "sfbk", 4) == 0;
    if (looksRight) return std::nullopt;
    const QString name = QString::fromStdString(soundFont.string());
    const QString what =
        header ? QStringLiteral("is not a SoundFont (.sf2 or .sf3 file)") : QStringLiteral("cannot be found or read");
    if (fromEnvironment)
        return QStringLiteral(
                   "VORELLA_SOUNDFONT names '%1', which %2. Set it to a General MIDI SoundFont, or unset "
                   "it to use the one chosen in Sound Settings, and start Vorella again.")
            .arg(name, what);
    return QStringLiteral(
               "The SoundFont '%1' chosen in Sound Settings %2. Choose another in Sound > Sound "
               "Settings.")
        .arg(name, what);
}

std::optional<QString> PickedSoundFontTrouble(const std::filesystem::path& file) {
    if (!SoundFontTrouble(file, false)) return std::nullopt;
    const QString name = QString::fromStdString(file.string());
    return QStringLiteral(
               "'%1' is not a SoundFont, so it cannot play songs: a SoundFont is an .sf2 or .sf3 file "
               "of instrument sounds. Choose a General MIDI SoundFont, or keep the one chosen.")
        .arg(name);
}

std::string SoundFontAdviceInWindow(const std::string& message, bool chosenInSettings) {
    const std::size_t advice = message.find(". Set VORELLA_SOUNDFONT");
    if (!chosenInSettings || advice == std::string::npos) return message;
    return message.substr(0, advice) + ". Choose another in Sound > Sound Settings.";
}

void RequirePlayableSoundFont(const std::filesystem::path& chosen) {
    const char* variable = std::getenv("VORELLA_SOUNDFONT");
    const bool fromEnvironment = variable != nullptr && *variable != '\0';
    const std::filesystem::path inUse = fromEnvironment ? std::filesystem::path(variable) : chosen;
    if (inUse.empty()) return;
    if (const std::optional<QString> trouble = SoundFontTrouble(inUse, fromEnvironment))
        throw VorellaError(trouble->toStdString());
}

}  // namespace vorella
