/*
 * Registers the empty pooling marker for reflection; it has no fields to list.
 */
#include "game/level/ObjectPool.h"

ENGINE_REFLECT(ObjectPool);

void ObjectPool::Reflect(engine::scene::TypeBuilder<ObjectPool>&) {}
