/*
 * Gives the preference tests a private folder for each test object and plain byte access to the
 * files in it, past the store and SQLite.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

namespace prefs_test {

/// A fresh folder per test, removed afterwards (write permission restored first).
class TempFolder {
public:
    TempFolder() {
        // The counter keeps folders apart within one process and the process id keeps parallel
        // runs apart.
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("gg-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // The calls below report into this variable instead of throwing, since an exception
        // leaving a destructor ends the program.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_path, error)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
        std::filesystem::remove_all(_path, error);
    }
    // A copy would remove the same folder a second time, while the other object may still use it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (_path / name).string(); }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

/// The file's bytes; empty for anything but a regular file.
inline std::string ReadBytes(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // Truncating leaves no tail of a longer old file behind the new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace prefs_test
