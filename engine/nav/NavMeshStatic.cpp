/*
 * Feeds an object's colliders into the navmesh input and tells the Navigation module when a marker
 * is enabled or disabled. The two events only report a change; the triangles are collected later,
 * when Navigation gathers geometry and calls AppendGeometry.
 */
#include "engine/nav/NavMeshStatic.h"

#include "engine/core/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"

namespace engine::nav {

ENGINE_REFLECT(NavMeshStatic);

namespace {
// Does nothing when there is no current engine or it has no Navigation module.
void Changed() {
    if (Engine* engine = Engine::Current()) {
        if (auto* navigation = engine->GetModule<Navigation>()) {
            navigation->MarkDirty();
        }
    }
}

bool Contributes(const physics::Collider& collider) {
    return collider.IsActiveAndEnabled() && !collider.GetIsTrigger();
}
} // namespace

void NavMeshStatic::OnEnable() {
    Changed();
}

void NavMeshStatic::OnDisable() {
    Changed();
}

// Colliders are stored in the object's own space, so each is passed with the same local-to-world
// matrix. A result of 0 makes Navigation log that the marker adds nothing.
int NavMeshStatic::AppendGeometry(NavGeometry& geometry) const {
    const scene::Object& object = GetObject();
    const glm::mat4 toWorld = object.GetTransform().LocalToWorld();
    int used = 0;
    for (const physics::BoxCollider* box : object.GetComponents<physics::BoxCollider>()) {
        if (Contributes(*box)) {
            geometry.AddBox(box->Center, box->Size, toWorld);
            ++used;
        }
    }
    for (const physics::MeshCollider* mesh : object.GetComponents<physics::MeshCollider>()) {
        if (!Contributes(*mesh)) {
            continue;
        }
        // A refused mesh is not counted, and the loop goes on so that the object's other colliders
        // still take part.
        if (geometry.AddTriangles(mesh->Vertices, mesh->Indices, toWorld)) {
            ++used;
        } else {
            Log::Write(
                "NavMeshStatic on '" + object.Path() + "': its MeshCollider has " +
                std::to_string(mesh->Indices.size()) + " indices for " +
                std::to_string(mesh->Vertices.size()) +
                " vertices (a count not a multiple of 3, an index out of range or a vertex that is not "
                "finite); left out of the navmesh");
        }
    }
    return used;
}

} // namespace engine::nav
