/*
 * Watches the target's layer and switches its own object off when that becomes the held layer;
 * without a target the hint stays.
 */
#include "game/level/Tutorial.h"

#include "engine/scene/Object.h"
#include "game/gravitygun/GunLayers.h"

ENGINE_REFLECT(Tutorial);

void Tutorial::Reflect(engine::scene::TypeBuilder<Tutorial>& type) { type.Field("GameObject", &Tutorial::GameObject); }

void Tutorial::Update() {
    const engine::scene::Object* target = GameObject.Get();
    if (target && target->GetLayer() == GunLayers::Held) {
        GetObject().SetActive(false);
    }
}
