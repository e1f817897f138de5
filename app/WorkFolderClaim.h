#pragma once

#include <filesystem>
#include <memory>

class QLockFile;

namespace vorella {

/// Marks a working folder as worked in by this window for its life: a lock
/// file in the temporary folder named after the folder (the working folder
/// itself holds only the song's own files). A second window on the same
/// folder finds it taken and can say so; a lock left by a program that
/// ended is taken over.
class WorkFolderClaim {
public:
    explicit WorkFolderClaim(const std::filesystem::path& folder);
    ~WorkFolderClaim();
    WorkFolderClaim(const WorkFolderClaim&) = delete;
    WorkFolderClaim& operator=(const WorkFolderClaim&) = delete;

    /// Another window worked in the folder when this one started.
    bool Shared() const { return m_shared; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_shared = false;
};

}  // namespace vorella
