#pragma once
// The one temporary folder of the tests: a fresh directory under the system's temporary
// directory, removed with its content (made writable first) when the object goes.

#include "tests/TestFiles.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TTempDir {
public:
    TTempDir() {
        // A random name keeps tests of several builds running at the same time apart.
        std::random_device Random;
        FPath = std::filesystem::temp_directory_path() /
                ("quillmere-test-" + std::to_string(Random()) + std::to_string(Random()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempDir() {
        std::error_code Ignored;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

    // Path of Relative inside the directory ("" for the directory itself), as UTF-8 text (as
    // the file layer takes it), never through the system's code page.
    std::string operator/(const std::string& Relative) const {
        return Relative.empty() ? Utf8Of(FPath)
                                : Utf8Of((FPath / PathOf(Relative)).make_preferred());
    }

private:
    std::filesystem::path FPath;
};
