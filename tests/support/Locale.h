#pragma once

// Locales for tests that must give the same result under every locale. A test
// program using them also defines __lsan_default_suppressions with
// "leak:__argz_add_sep": glibc's setlocale keeps the LOCPATH it parsed for the
// life of the process, which the leak checker would count against the test.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>
#include <system_error>

namespace vorella::testing {

/// Makes the named UTF-8 locale ("tr_TR", "de_DE") usable by setlocale: the
/// installed one, or one compiled by localedef into a folder of this process
/// that LOCPATH points to (removed when the process ends). False when neither
/// works (no locale sources on this machine).
inline bool MakeLocale(const std::string& language) {
    const std::string name = language + ".UTF-8";
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vorella-locales-" + std::to_string(::getpid()));
        Folder() {
            std::filesystem::create_directories(path);
            ::setenv("LOCPATH", path.c_str(), 1);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // The installed locales are asked for only before LOCPATH is set: glibc
    // remembers a locale it did not find, so the folder's locales must be
    // compiled before they are first asked for.
    static bool folderInUse = false;
    if (!folderInUse && std::setlocale(LC_ALL, name.c_str())) return std::setlocale(LC_ALL, "C"), true;
    static const Folder folder;
    folderInUse = true;
    const std::string command =
        "localedef -i " + language + " -f UTF-8 '" + (folder.path / name).string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // localedef exits 1 for warnings while still writing the locale.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return false;
    const bool made = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    std::setlocale(LC_ALL, "C");
    return made;
}

/// Sets the C and the C++ global locale for the life of the object.
class GlobalLocale {
public:
    explicit GlobalLocale(const std::string& name) : m_before(std::locale()) {
        EXPECT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr) << name;
        std::locale::global(std::locale(name.c_str()));
    }
    ~GlobalLocale() {
        std::setlocale(LC_ALL, "C");
        std::locale::global(m_before);
    }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale m_before;
};

}  // namespace vorella::testing
