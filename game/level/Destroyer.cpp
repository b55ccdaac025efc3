/*
 * Destroys objects on contact: a trigger takes the other object, while a solid hit takes this
 * one's parent without looking at what was touched.
 */
#include "game/level/Destroyer.h"

#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

ENGINE_REFLECT(Destroyer);

void Destroyer::Reflect(engine::scene::TypeBuilder<Destroyer>&) {}

void Destroyer::OnTriggerEnter(const engine::scene::Collision& collision) {
    if (engine::scene::Object* other = collision.GameObject.Get()) {
        GetObject().GetManager().Destroy(*other);
    }
}

void Destroyer::OnCollisionEnter(const engine::scene::Collision&) {
    // Without a parent there is nothing to destroy: the destroyer itself stays.
    if (engine::scene::Transform* parent = GetTransform().GetParent()) {
        // Only the direct parent is named here, not the root of the hierarchy.
        GetObject().GetManager().Destroy(parent->GetObject());
    }
}
