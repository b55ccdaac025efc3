#include "game/enemies/EnemyWeaponDropedSystem.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Weapon.h"
#include "game/gravitygun/GunLayers.h"

namespace {

bool IsBelow(const engine::scene::Transform& child, const engine::scene::Transform& root) {
    for (const engine::scene::Transform* at = &child; at; at = at->GetParent()) {
        if (at == &root) {
            return true;
        }
    }
    return false;
}

} // namespace

void EnemyWeaponDropedSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const ::Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        ::Weapon* weapon = enemy ? enemy->Weapon.Get() : nullptr;
        if (!weapon) {
            continue;
        }
        engine::scene::Transform& transform = weapon->GetTransform();
        transform.SetParent(nullptr, true);
        weapon->GetObject().SetLayer(GunLayers::Released); // the layer of dead bodies
        if (engine::physics::Rigidbody* body = weapon->Rigidbody.Get()) {
            body->SetUseGravity(true);
            body->SetIsKinematic(false);
        }
        // The renderer may hang on the hand bone rather than on the weapon: it goes with the
        // weapon from now on, drawn where it is now.
        if (engine::render::MeshRenderer* renderer = weapon->SkinnedMeshRenderer.Get()) {
            engine::scene::Transform& look = renderer->GetTransform();
            if (!IsBelow(look, transform)) {
                look.SetParent(&transform, true);
            }
        }
    }
}
