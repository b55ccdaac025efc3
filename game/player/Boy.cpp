/*
 * Binds each reference of a character's body to a text name. The strings are the keys by which the
 * members are reached through reflection, so a renamed key no longer matches data written under
 * the old one.
 */
#include "game/player/Boy.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/gravitygun/Ragdoll.h"
#include "game/player/Health.h"

ENGINE_REFLECT(Boy);

void Boy::Reflect(engine::scene::TypeBuilder<Boy>& type) {
    type.Field("Animator", &Boy::Animator)
        .Field("Health", &Boy::Health)
        .Field("Rigidbody", &Boy::Rigidbody)
        .Field("Ragdoll", &Boy::Ragdoll)
        .Field("HeadBox", &Boy::HeadBox)
        .Field("HandBox", &Boy::HandBox)
        .Field("SpineBox", &Boy::SpineBox);
}
