/*
 * Registers the Enemy reference under its field name for reflection.
 */
#include "game/enemies/Parent.h"

#include "game/enemies/Enemy.h"

ENGINE_REFLECT(Parent);

void Parent::Reflect(engine::scene::TypeBuilder<Parent>& type) { type.Field("Enemy", &Parent::Enemy); }
