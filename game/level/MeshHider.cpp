/*
 * Switches off the mesh renderer on its own object at wake-up; an object without one is left as it
 * is.
 */
#include "game/level/MeshHider.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

ENGINE_REFLECT(MeshHider);

void MeshHider::Reflect(engine::scene::TypeBuilder<MeshHider>&) {}

void MeshHider::Awake() {
    if (auto* renderer = GetObject().GetComponent<engine::render::MeshRenderer>()) {
        renderer->SetEnabled(false);
    }
}
