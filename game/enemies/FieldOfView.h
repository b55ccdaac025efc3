#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>

namespace engine::render {
class Mesh;
class MeshRenderer;
} // namespace engine::render
namespace engine::scene {
class Transform;
}

/// An enemy's view cone: what it sees of the player, and the fan drawn on the ground.
class FieldOfView : public engine::scene::Component {
public:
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

    static void Reflect(engine::scene::TypeBuilder<FieldOfView>& type);
};
