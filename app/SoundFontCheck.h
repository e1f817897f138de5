#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace vorella {

/// Why soundFont cannot play, in words for a window user: it is missing, or
/// it is not a SoundFont (a RIFF file of form "sfbk"); std::nullopt when it
/// looks like one. fromEnvironment says whether VORELLA_SOUNDFONT named it,
/// which decides where the message sends the user: the variable, or
/// Sound Settings.
std::optional<QString> SoundFontTrouble(const std::filesystem::path& soundFont, bool fromEnvironment);

/// Why file, just picked in Sound Settings, cannot be taken; std::nullopt
/// when it looks like a SoundFont.
std::optional<QString> PickedSoundFontTrouble(const std::filesystem::path& file);

/// message, an error of the player or the WAV renderer, with its advice to
/// set VORELLA_SOUNDFONT replaced by Sound Settings' when the SoundFont was
/// chosen there (chosenInSettings); otherwise message as it is. For a
/// SoundFont that looks right but FluidSynth cannot load.
std::string SoundFontAdviceInWindow(const std::string& message, bool chosenInSettings);

/// Throws VorellaError with SoundFontTrouble's message for the SoundFont that
/// plays and exports with the chosen one (VORELLA_SOUNDFONT wins); does
/// nothing for the default (empty) choice.
void RequirePlayableSoundFont(const std::filesystem::path& chosen);

}  // namespace vorella
