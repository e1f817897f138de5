#pragma once

#include <sys/mount.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace vorella::testing {

/// A small file system of its own (tmpfs), mounted on a temporary folder for
/// one test, so that a full disk can be met for real. Only root may mount:
/// elsewhere Mounted() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        m_mounted = ::mount("tmpfs", m_folder.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_folder.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    bool m_mounted = false;
};

}  // namespace vorella::testing
