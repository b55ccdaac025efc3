#pragma once

#include "game/autoplay/Aiming.h"
#include "game/core/GameState.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::scene {
class SceneManager;
}

/// One look at the screen and the level, as a player sees them: which screen is up and where its
/// buttons are, where the character stands and faces, what the gun holds, the loose objects, keys,
/// doors, chests, enemies with their cones, and the lift's win zone.
struct LevelView {
    struct Thing {
        glm::vec3 Position{0.0f};
        float Mass = 0.0f;
        bool Held = false;
        bool Key = false;
        bool Bomb = false;
    };

    GameState State = GameState::BeforePlay;
    bool Level = false;                   // a level with a player is loaded
    std::optional<glm::vec4> StartButton; // screen rects (x, y, w, h) of buttons that take a press
    std::optional<glm::vec4> RestartButton;
    std::optional<glm::vec4> StickBase; // the joystick's ring on screen, when it shows
    glm::vec2 Screen{540.0f, 960.0f};

    bool PlayerAlive = false;
    glm::vec3 Player{0.0f};
    glm::vec3 Forward{0.0f, 0.0f, 1.0f}; // the gun's axis: where a release throws
    glm::vec3 Muzzle{0.0f};              // where held objects hang
    float HeldMass = 0.0f;
    bool HoldingKey = false;
    bool HoldingBomb = false;
    int Held = 0;

    std::vector<Thing> Loose; // grabbable bodies, held ones included
    std::vector<glm::vec3> Doors;
    std::vector<glm::vec3> Chests;     // closed ones
    std::vector<glm::vec3> BrickWalls; // breakable walls still standing: centres of their pieces
    std::vector<SeenEnemy> Enemies;
    std::vector<glm::vec3> EnemyPositions; // the same enemies, in 3D
    std::optional<glm::vec3> WinZone;

    /// Reads it all off the running scene: `targetMask` holds the layers of loose objects the gun
    /// takes, `obstacleMask` the layers that block a throw.
    /// The screen rect of the active button of that name that takes a press now, if there is one.
    static std::optional<glm::vec4> FindButton(const engine::scene::SceneManager& scenes,
                                               std::string_view name);
    static LevelView Look(const engine::scene::SceneManager& scenes, uint32_t targetMask,
                          uint32_t obstacleMask);
};
