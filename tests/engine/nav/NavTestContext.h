#pragma once

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshStatic.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nav_test {

/// Horizontal distance, the one navigation cares about.
inline float Flat(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// An engine on a fresh assets folder, with helpers that make tiny levels out of BoxColliders
/// marked NavMeshStatic, agents, and a clock that runs whole seconds of 60 Hz frames.
class NavTestContext : public ::testing::Test, protected test_support::EngineFixture {
protected:
    NavTestContext() { Engine(); }

    /// Replaces the engine by a fresh one on the same assets folder (a new run of the game).
    void StartEngine() { RestartEngine(); }
    engine::nav::Navigation& Nav() { return *Engine().GetModule<engine::nav::Navigation>(); }

    /// A box of level geometry: a BoxCollider of `size` on an object at `center`, marked NavMeshStatic.
    engine::scene::Object& Block(const glm::vec3& center, const glm::vec3& size,
                                 const std::string& name = "Block") {
        engine::scene::Object& object = Scenes().CreateObject(name);
        object.GetTransform().LocalPosition = center;
        auto& box = object.AddComponent<engine::physics::BoxCollider>();
        box.Size = size;
        object.AddComponent<engine::nav::NavMeshStatic>();
        return object;
    }
    /// A floor whose top face is at height `top`, `side` metres square around the origin.
    engine::scene::Object& Floor(float side = 40.0f, float top = 0.0f) {
        return Block(glm::vec3(0.0f, top - 0.5f, 0.0f), glm::vec3(side, 1.0f, side), "Floor");
    }
    engine::nav::NavMeshAgent& Agent(const glm::vec3& position, const std::string& name = "Agent") {
        engine::scene::Object& object = Scenes().CreateObject(name);
        object.GetTransform().LocalPosition = position;
        return object.AddComponent<engine::nav::NavMeshAgent>();
    }

    /// Runs `seconds` of 60 Hz frames (50 fixed steps per second).
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            Engine().Tick(1.0f / 60.0f);
        }
    }
    /// Runs frames until `done` holds or `seconds` pass; returns the seconds it took (or -1).
    template <class Done> float RunUntil(Done done, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            Engine().Tick(1.0f / 60.0f);
            if (done()) {
                return static_cast<float>(i + 1) / 60.0f;
            }
        }
        return -1.0f;
    }

    engine::LogCapture Log;
};

} // namespace nav_test
