#pragma once

#include "engine/platform/EngineModule.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenHandle.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}
namespace engine::scene {
class Component;
class Handled;
class Transform;
} // namespace engine::scene

namespace engine::tween {

/// Runs tweens after the late updates (frame order), with tweeny doing the interpolation and the
/// easing. A tween moves up to four floats from a start to an end value over a duration of game
/// time (so a time scale of 0 holds it, unless it asks for real time), for one or more passes,
/// and writes them to its target every frame. A tween whose target is destroyed stops silently
/// (no value written, no on-complete). Tweens made during the pass start in the next frame.
class Tweens : public EngineModule {
public:
    explicit Tweens(Engine& engine);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// Tweens a reflected float-like field (or property) of a component, e.g. a renderer's
    /// "Color", from its value now to `to` (its first FloatCount values) over `duration` seconds.
    /// A field that is missing or not made of floats logs one line and gives an empty handle.
    TweenHandle Field(scene::Component& target, std::string_view field, const glm::vec4& to, float duration);
    TweenHandle Field(scene::Component& target, std::string_view field, float to, float duration);
    TweenHandle LocalPosition(scene::Transform& target, const glm::vec3& to, float duration);
    TweenHandle LocalScale(scene::Transform& target, const glm::vec3& to, float duration);
    /// Any `count` (1-4) floats from `from` to `to`, handed to `apply` every frame while `owner`
    /// lives (a null owner: for as long as the tween runs).
    TweenHandle Custom(const scene::Handled* owner, int count, const glm::vec4& from, const glm::vec4& to,
                       float duration, std::function<void(const float* values)> apply);

    void SetEase(uint64_t id, Ease ease);
    void SetLoops(uint64_t id, int loops, LoopType type);
    void OnComplete(uint64_t id, std::function<void()> callback);
    void SetUnscaledTime(uint64_t id, bool unscaled);
    void Kill(uint64_t id, bool complete = false);
    /// Kills every tween of a target; returns how many.
    int KillAll(const scene::Handled& owner, bool complete = false);
    bool IsActive(uint64_t id) const;
    /// Tweens still running.
    size_t Count() const;

    void OnTween(float delta) override;

private:
    struct Tween;

    Tween* Find(uint64_t id) const;
    void Finish(Tween& tween, bool callComplete);
    static void Rebuild(Tween& tween);

    std::vector<std::unique_ptr<Tween>> _tweens;
};

} // namespace engine::tween
