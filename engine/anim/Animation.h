#pragma once

#include "engine/platform/EngineModule.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Engine;
}

namespace engine::anim {

class Animator;

/// Steps every active, enabled Animator once per frame, after the routines and before the late
/// updates, with the game's delta time (so a time scale of 0 freezes them). Animators register
/// themselves while enabled; ones enabled during the pass start in the next frame, ones disabled
/// or destroyed during it are skipped.
class Animation : public EngineModule {
public:
    explicit Animation(Engine& engine);
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    size_t Count() const { return _animators.size(); }

    void OnAnimate(float delta) override;

private:
    std::vector<Animator*> _animators;
    std::vector<scene::Ref<Animator>> _stepping; // reused every frame
};

} // namespace engine::anim
