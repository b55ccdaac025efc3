#include "engine/anim/Animation.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Quoted.h"

#include <algorithm>
#include <exception>

namespace engine::anim {

Animation::Animation(Engine&) {
}

Animation::~Animation() {
    for (Animator* animator : _animators) {
        animator->DetachModule();
    }
}

void Animation::Register(Animator& animator) {
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end()) {
        _animators.push_back(&animator);
    }
}

void Animation::Unregister(Animator& animator) {
    std::erase(_animators, &animator);
}

void Animation::OnAnimate(float delta) {
    // Events and behaviours may enable, disable or destroy animators while we go: step a copy,
    // by liveness-checked reference, and skip whoever left the list meanwhile.
    _stepping.assign(_animators.begin(), _animators.end());
    for (const scene::Ref<Animator>& ref : _stepping) {
        Animator* animator = ref.Get();
        if (!animator || animator->_module != this) {
            continue;
        }
        try {
            animator->Step(animator->UnscaledTime ? Time::UnscaledDeltaTime() : delta);
        } catch (const std::exception& e) {
            Log::Write("Animator on '" + scene::ShortenedPointer(animator->GetObject().Path()) + "': " + e.what());
        }
    }
    _stepping.clear();
}

} // namespace engine::anim
