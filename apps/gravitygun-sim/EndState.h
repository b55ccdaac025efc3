#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace sim {

/// Where a run ended, to tell whether a replay went the same way: a hash of every live object's
/// name and world pose in the scene's order, and the saved progress.
struct EndState {
    uint64_t Hash = 0;
    int Coins = 0;
    int Level = 0; // levels completed
    std::string Scene;

    static EndState Of(engine::Engine& engine);
    /// The hash as 16 hex digits, as recordings store it.
    std::string HashText() const;
    /// "hash 0123456789abcdef, coins 30, level 1, scene Sample"
    std::string Describe() const;
};

} // namespace sim
