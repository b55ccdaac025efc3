#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The game's one source of randomness, seeded once per run so a run with the same seed and
/// input plays the same.
class Random {
public:
    static void Seed(uint32_t seed) { Engine().seed(seed); }
    /// Uniform in [min, max].
    static float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(Engine()); }
    /// Uniform in [min, max) for integers (max excluded), min when the range is empty.
    static int Range(int min, int max) {
        return max <= min ? min : std::uniform_int_distribution<int>(min, max - 1)(Engine());
    }

private:
    static std::mt19937& Engine() {
        static std::mt19937 engine(1);
        return engine;
    }
};

} // namespace engine
