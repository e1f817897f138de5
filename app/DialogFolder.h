#pragma once

#include <filesystem>

class QSettings;

namespace vorella {

/// The folder the window's file dialogs open in: the last one a file or
/// folder was chosen in (kept in the settings under "dialogs/folder", so
/// it holds across starts), else the fallback given.
class DialogFolder {
public:
    /// @param settings the window's settings; must outlive this
    explicit DialogFolder(QSettings& settings);

    /// Where the next dialog opens: the last folder used while it still is
    /// a folder, else fallback.
    std::filesystem::path Start(const std::filesystem::path& fallback) const;
    /// A file (or, with isFolder, a folder) was chosen: its folder (or it)
    /// is where the next dialog opens.
    void Chosen(const std::filesystem::path& chosen, bool isFolder = false);

private:
    QSettings& m_settings;
};

/// typed with extension (".wav", ".musicxml") added when it has none.
std::filesystem::path WithExtension(std::filesystem::path typed, const char* extension);

}  // namespace vorella
