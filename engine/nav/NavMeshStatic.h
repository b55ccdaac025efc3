#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

namespace engine::nav {

struct NavGeometry;

/// Marks an object as level geometry for the navmesh: the enabled, non-trigger BoxColliders and
/// MeshColliders on the same object (not its children) are walked on where they face up and
/// walked around elsewhere. The mesh is made from these when navigation is first needed after
/// the set of marked objects changed (a scene load, or one enabled, disabled, added or
/// destroyed); moving a marked object later in a scene does not rebuild it on its own
/// (Navigation::MarkDirty does).
class NavMeshStatic : public scene::Component {
public:
    /// Appends the world-space triangles of this object's colliders. Returns how many colliders
    /// it used; a MeshCollider with malformed indices is skipped and logged.
    int AppendGeometry(NavGeometry& geometry) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<NavMeshStatic>&) {}
};

} // namespace engine::nav
