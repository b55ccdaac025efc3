/*
 * Awake passes the component's own object to its manager's KeepAlive call.
 */
#include "engine/scene/KeepAlive.h"

#include "engine/scene/SceneManager.h"

namespace engine::scene {

ENGINE_REFLECT(KeepAlive);

void KeepAlive::Awake() { GetObject().GetManager().KeepAlive(GetObject()); }

} // namespace engine::scene
