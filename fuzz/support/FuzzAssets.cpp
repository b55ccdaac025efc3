/*
 * Builds a per-process asset tree out of symlinks when constructed and deletes it when destroyed.
 */
#include "fuzz/support/FuzzAssets.h"

#include "engine/core/Log.h"

#include <system_error>

#include <unistd.h>

namespace fuzz {

namespace {
const std::filesystem::path RealAssets = std::filesystem::path(GG_SOURCE_DIR) / "assets";
}

FuzzAssets::FuzzAssets() {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    _root = base / ("gg-fuzz-" + std::to_string(::getpid()));
    // A leftover folder under a reused process id would make the symlink creation below throw,
    // since the names would already exist.
    std::filesystem::remove_all(_root, error);
    std::filesystem::create_directories(_root / "fuzz");
    for (const auto& entry : std::filesystem::directory_iterator(RealAssets)) {
        if (entry.is_directory()) {
            std::filesystem::create_directory_symlink(entry.path(), _root / entry.path().filename());
        }
    }
    engine::Log::SetEcho(false);
}

FuzzAssets::~FuzzAssets() {
    std::error_code error;
    // Passing the error_code keeps filesystem errors from throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(_root, error);
}

} // namespace fuzz
