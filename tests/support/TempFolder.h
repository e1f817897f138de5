/*
 * Gives a test a scratch directory tied to an object's lifetime: the constructor creates it and
 * the destructor deletes it with its contents. The file helpers resolve names against the path
 * fixed at construction.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/ByteFile.h"

namespace vorella::testing {

/// A fresh folder under the system's temporary folder, removed again at the end.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "vorella-";
        if (info) name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
        // Parameterized tests have slashes in their names, which would otherwise turn into nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id separates test programs running in parallel, the counter several folders
        // within one: "-4242-0", then "-4242-1".
        name += std::to_string(::getpid()) + "-" + std::to_string(counter++);
        m_path = std::filesystem::temp_directory_path() / name;
        // Process ids are reused, so a folder left by an interrupted run may already have this
        // name.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Removing entries needs write and search permission on the folder, which a test may have
        // taken away. File system errors go into the ignored code, since a throwing destructor
        // would end the program.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    /// The whole content of a file in the folder; empty when it does not exist.
    Bytes Read(const std::string& name) const {
        std::ifstream in(m_path / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_path / name); }

private:
    std::filesystem::path m_path;
};

}  // namespace vorella::testing
