#pragma once

#include "engine/physics/DebugShape.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine::physics {

class Collider;

/// Queries of the running engine's simulation. Without a running engine they find nothing.
/// Layer masks have one bit per layer (bit L for layer L); triggers are skipped unless asked for.
/// They see every simulated collider where the last fixed step left it: colliders and bodies that
/// came in since are seen at once, transforms and geometry written since only after the next step.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    /// The nearest collider along the ray from `origin` in `direction` (normalised here) within
    /// `maxDistance` metres; nothing for a zero direction or a ray that starts inside a collider's
    /// shape (that collider is not seen).
    static std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             uint32_t layerMask = AllLayers, bool hitTriggers = false);
    /// Many short rays in one place on one mask (a view cone's fan): see RaycastRegion.
    /// Every collider that overlaps the sphere, each once, ordered by creation (stable).
    static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                                uint32_t layerMask = AllLayers, bool hitTriggers = false);
    /// The same into `found` (cleared first), so that a caller asking every frame reuses its list.
    static void OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& found,
                              uint32_t layerMask = AllLayers, bool hitTriggers = false);
    /// Every simulated collider with its world pose, for a debug overlay.
    static std::vector<DebugShape> DebugShapes();
    static glm::vec3 Gravity();
};

} // namespace engine::physics
