/*
 * Condenses the state of an engine into one 64-bit hash and a few progress values, so that two
 * runs can be compared. Of feeds each live object's name, active flag and pose into the hasher in
 * scene order, then the coins, level and scene name. What is fed and in which order are part of
 * the result, so changing either makes hashes stored earlier stop matching.
 */
#include "apps/gravitygun-sim/EndState.h"

#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/ui/Progress.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>

namespace sim {
namespace {

// FNV-1a over the bytes as they come.
struct Hasher {
    uint64_t Value = 14695981039346656037ull;

    void Bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            Value = (Value ^ bytes[i]) * 1099511628211ull;
        }
    }
    void Text(const std::string& text) {
        Bytes(text.data(), text.size());
        // The closing zero byte marks where a text ends; without it "ab" followed by "c" would
        // hash like "a" followed by "bc".
        Bytes("", 1);
    }
    void Int(int64_t number) { Bytes(&number, sizeof(number)); }
    // Tenths of a millimetre: the same run gives the same bits, and -0 and 0 hash alike.
    void Number(float value) { Int(static_cast<int64_t>(std::llround(static_cast<double>(value) * 1e4))); }
};

} // namespace

EndState EndState::Of(engine::Engine& engine) {
    EndState state;
    Hasher hash;
    for (const engine::scene::Object* object : engine.Scenes().AllObjects()) {
        // An object can be marked destroyed and still be in the list, so it is left out here.
        if (object->IsDestroyed()) {
            continue;
        }
        hash.Text(object->Name);
        hash.Int(object->ActiveInHierarchy());
        const engine::scene::Transform& transform = object->GetTransform();
        const glm::vec3 position = transform.GetPosition();
        glm::quat rotation = transform.GetRotation();
        // A quaternion and its negative describe the same rotation, so the one with w of zero or
        // more is hashed: w -0.7, y 0.7 becomes w 0.7, y -0.7.
        if (rotation.w < 0.0f) {
            rotation = -rotation; // one turn, two quaternions
        }
        for (const float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w}) {
            hash.Number(value);
        }
    }
    state.Coins = Progress::Money();
    state.Level = Progress::CurrentLevel();
    state.Scene = engine.Scenes().ActiveSceneName();
    hash.Int(state.Coins);
    hash.Int(state.Level);
    hash.Text(state.Scene);
    state.Hash = hash.Value;
    return state;
}

std::string EndState::HashText() const {
    // Sixteen digits and the terminator; the format pads with leading zeros, so the text has the
    // same length for any hash.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(Hash));
    return text;
}

std::string EndState::Describe() const {
    return "hash " + HashText() + ", coins " + std::to_string(Coins) + ", level " + std::to_string(Level) +
           ", scene " + Scene;
}

} // namespace sim
