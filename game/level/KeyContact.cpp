/*
 * Finds a key in a collision and spends it on a lock. OpenDoorSystem turns the two events raised
 * here into effects, one at each position.
 */
#include "game/level/KeyContact.h"

#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/Service.h"
#include "game/core/components/OpenDoorEvent.h"

namespace KeyContact {

engine::scene::Object* KeyOf(const engine::scene::Collision& collision) {
    const engine::physics::Collider* other = collision.Collider.Get();
    if (!other || other->GetObject().Tag != "Key") {
        return nullptr;
    }
    return &other->GetObject();
}

bool Open(glm::vec3 lock, engine::scene::Object& key) {
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    // Checked before anything is changed, so a false result leaves the key active.
    if (!world) {
        return false;
    }
    world->Get<OpenDoorEvent>(world->NewEntity()).Position = lock;
    world->Get<OpenDoorEvent>(world->NewEntity()).Position = key.GetTransform().GetPosition();
    // The key is switched off, not destroyed, so the caller's reference still points to an object.
    key.SetActive(false);
    return true;
}

} // namespace KeyContact
