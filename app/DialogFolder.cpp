#include "app/DialogFolder.h"

#include <QSettings>
#include <QString>

#include <system_error>

namespace vorella {

namespace {

const QString kKey = QStringLiteral("dialogs/folder");

}  // namespace

DialogFolder::DialogFolder(QSettings& settings) : m_settings(settings) {}

std::filesystem::path DialogFolder::Start(const std::filesystem::path& fallback) const {
    const std::filesystem::path last = m_settings.value(kKey).toString().toStdString();
    std::error_code error;
    if (!last.empty() && std::filesystem::is_directory(last, error)) return last;
    return fallback;
}

void DialogFolder::Chosen(const std::filesystem::path& chosen, bool isFolder) {
    const std::filesystem::path folder = isFolder ? chosen : chosen.parent_path();
    if (folder.empty()) return;
    m_settings.setValue(kKey, QString::fromStdString(folder.string()));
}

std::filesystem::path WithExtension(std::filesystem::path typed, const char* extension) {
    if (!typed.has_extension()) typed += extension;
    return typed;
}

}  // namespace vorella
