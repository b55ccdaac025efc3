#pragma once

#include "engine/physics/RaycastRegion.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/enemies/EdgeInfo.h"
#include "game/enemies/ViewCastInfo.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <vector>

namespace engine::physics {
class Collider;
}
namespace engine::render {
class Mesh;
class MeshRenderer;
} // namespace engine::render
namespace engine::scene {
class Transform;
}

/// An enemy's view cone: what it sees of the player, and the fan drawn on the ground.
///
/// Sight is sampled every 0.6 s (FindVisibleTargets); the fan is rebuilt after the frame's
/// updates from rays on obstacleMask (cast through a region gathered once per redraw), refined where neighbouring rays disagree, so that it is
/// cut off by walls: every frame while the cone moves, every StillRedrawFrames frames while it
/// stands. Its buffers are kept between frames: a steady redraw allocates nothing.
class FieldOfView : public engine::scene::Component {
public:
    static constexpr float ScanDelay = 0.6f; // seconds between sight checks
    static constexpr float MaxLift = 0.1f;   // the fan floats up to this much above the ground
    static constexpr long MaxSteps = 3600;   // rays of one fan, whatever the fields say
    static constexpr int StillRedrawFrames = 6; // a cone that has not moved is cast again this often

    engine::scene::Ref<engine::scene::Transform> PlayerTarget; // the player while the last scan saw it
    float viewRadius = 6.0f;
    float viewAngle = 90.0f; // full opening, degrees
    uint32_t targetMask = 0;
    uint32_t obstacleMask = 0;
    float meshResolution = 0.5f; // rays per degree
    int32_t edgeResolveIterations = 4;
    float edgeDstThreshold = 0.5f;
    float maskCutawayDst = 0.1f;
    engine::scene::Ref<engine::render::MeshRenderer> viewMeshFilter;   // shows the cone mesh
    engine::scene::Ref<engine::render::MeshRenderer> viewMeshRenderer; // its colour is the tint
    engine::render::Mesh* viewMesh = nullptr; // viewMeshFilter's own mesh, made at start

    void Start() override;
    void LateUpdate() override;

    /// Looks for the player within viewRadius, inside the cone and not behind an obstacle.
    void FindVisibleTargets();
    /// Rebuilds viewMesh as a fan clipped by the obstacles.
    void DrawFieldOfView();
    /// Horizontal unit vector at that yaw; a local angle has the cone's own yaw added first.
    glm::vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    ViewCastInfo ViewCast(float globalAngle) const;
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;

    static void Reflect(engine::scene::TypeBuilder<FieldOfView>& type);

private:
    engine::routine::Routine FindTargetsWithDelay(float delay);

    std::vector<engine::physics::Collider*> _found;
    // What the fan's rays can meet, gathered once per redraw around the cone: a pile of loose
    // bodies on other layers then costs the rays nothing.
    engine::physics::RaycastRegion _region;
    bool _drawing = false; // within DrawFieldOfView, whose origin and mask the region holds
    std::vector<glm::vec3> _points;
    std::vector<glm::vec3> _vertices;
    std::vector<uint32_t> _triangles;
    // Where the fan was last cast from, and how many frames it has stood there since.
    glm::vec3 _drawnAt{std::numeric_limits<float>::quiet_NaN()};
    glm::quat _drawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int _framesStill = 0;
};
