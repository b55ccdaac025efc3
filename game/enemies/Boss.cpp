#include "game/enemies/Boss.h"

#include "game/enemies/Enemy.h"

ENGINE_REFLECT(Boss);

void Boss::Reflect(engine::scene::TypeBuilder<Boss>& type) { type.Field("Enemy", &Boss::Enemy); }
