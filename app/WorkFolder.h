#pragma once

#include <filesystem>

namespace vorella {

class Dialogs;

/// The working folder the window starts in: asked (--dir), made when
/// missing, as an absolute path. When it cannot be made, dialogs says why and
/// asks the user to choose another folder, starting at fallback; the chosen
/// one is used as it is.
/// Throws VorellaError when the user chooses none.
std::filesystem::path MakeWorkFolder(const std::filesystem::path& asked, Dialogs& dialogs,
                                     const std::filesystem::path& fallback);

/// Throws VorellaError naming target when it is one of the song's own files
/// in workFolder (out.mid, out-band.mid, the scratch and keep files), which a
/// Save As or an export there would replace.
void RefuseTheSongsOwnFile(const std::filesystem::path& target, const std::filesystem::path& workFolder);

}  // namespace vorella
