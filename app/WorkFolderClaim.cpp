#include "app/WorkFolderClaim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QString>

#include <system_error>

namespace vorella {

namespace {

/// The lock file of folder: one name per folder, however it is written.
QString LockFileOf(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    if (error) canonical = folder;
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()), QCryptographicHash::Sha1).toHex();
    return QDir::temp().filePath(QStringLiteral("vorella-folder-%1.lock").arg(QString::fromLatin1(hash.left(16))));
}

}  // namespace

WorkFolderClaim::WorkFolderClaim(const std::filesystem::path& folder)
    : m_lock(std::make_unique<QLockFile>(LockFileOf(folder))) {
    m_lock->setStaleLockTime(0);
    m_shared = !m_lock->tryLock(0) && m_lock->error() == QLockFile::LockFailedError;
}

WorkFolderClaim::~WorkFolderClaim() = default;

}  // namespace vorella
