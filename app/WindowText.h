#pragma once

#include <QString>

#include <filesystem>
#include <string>

#include "base/Printable.h"

namespace vorella {

/// A path as the window shows it and hands it to a dialog.
inline QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

/// Text from outside (paths, file names, titles) for the status line, its
/// control characters shown as escapes so they cannot garble the line.
inline QString StatusText(const std::string& text) { return QString::fromStdString(Printable(text)); }

}  // namespace vorella
