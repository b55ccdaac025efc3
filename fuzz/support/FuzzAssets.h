#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

/// An assets folder of the fuzzer's own (in memory where /dev/shm exists): every folder of the
/// real assets linked in, so an input may name the game's templates, clips and data, and a folder
/// fuzz/ the inputs are written to. Removed (only the links, not what they point at) at exit.
/// Makes the engine's log quiet: a fuzzer meets thousands of malformed files a second.
class FuzzAssets {
public:
    FuzzAssets();
    ~FuzzAssets();
    FuzzAssets(const FuzzAssets&) = delete;
    FuzzAssets& operator=(const FuzzAssets&) = delete;

    const std::filesystem::path& Root() const { return _root; }
private:
    std::filesystem::path _root;
};

} // namespace fuzz
