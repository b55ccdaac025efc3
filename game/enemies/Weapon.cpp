/*
 * Registers the weapon's body and renderer references by name for reflection.
 */
#include "game/enemies/Weapon.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REFLECT(Weapon);

void Weapon::Reflect(engine::scene::TypeBuilder<Weapon>& type) {
    type.Field("Rigidbody", &Weapon::Rigidbody).Field("SkinnedMeshRenderer", &Weapon::SkinnedMeshRenderer);
}
