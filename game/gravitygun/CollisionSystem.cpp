#include "game/gravitygun/CollisionSystem.h"

#include "game/core/RuntimeData.h"
#include "game/ui/AudioPlayer.h"

#include <algorithm>
#include <functional>

void CollisionSystem::Run() {
    AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr;
    if (!audio || _filter.empty()) {
        return;
    }
    _forces.clear();
    for (engine::ecs::Entity e : _filter) {
        _forces.push_back(_filter.Get<CollisionEvent>(e).ImpactForce);
    }
    // The player hears the hardest knocks of a frame, not the first ones the filter holds.
    std::sort(_forces.begin(), _forces.end(), std::greater<>());
    for (const float force : _forces) {
        if (!audio->PlayImpact(force)) {
            break;
        }
    }
}
