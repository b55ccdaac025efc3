/*
 * Replaces only the goal of the camera easing and takes its fields from CameraFollow.
 */
#include "game/player/EasyCameraFollow.h"

ENGINE_REFLECT(EasyCameraFollow);

void EasyCameraFollow::Reflect(engine::scene::TypeBuilder<EasyCameraFollow>& type) { type.Base<CameraFollow>(); }

glm::vec3 EasyCameraFollow::Target(const glm::vec3& own, const glm::vec3& followed) const {
    // The x and y goals start from the object's own position, so they move along with it: with
    // XOffset 2 and an easing share of 0.1, x advances 0.2 that frame. A zero offset holds the
    // axis still.
    return glm::vec3(own.x + XOffset, own.y + YOffset, followed.z + ZOffset);
}
