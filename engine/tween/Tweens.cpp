/*
 * Keeps the running tweens in one list and advances them once per OnTween call, turning elapsed
 * time into a pass number and a progress that is looked up on a tweeny curve and handed to the
 * tween's Apply function. The factory methods all end in Custom, which gives out an id;
 * TweenHandle calls come back through the current engine's module and find the tween by that id.
 * Ending a tween only marks it Dead, and the entry is erased at the end of OnTween, so callbacks
 * can make or kill tweens while the list is being walked.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeInfo.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace engine::tween {
namespace {

using Curve = tweeny::tween<float, float, float, float>;

// tweeny counts durations in whole units of at most 65535 per point and interpolates within a
// point at one unit's resolution; every tween spans this many units and is driven by progress.
constexpr uint16_t CurveUnits = 60000;

// Ids start at 1 because 0 marks an empty handle, and they count upwards, so an old handle does
// not match a later tween.
uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// In tweeny, via sets the easing of the point added last, so the curve must already have its end
// point when this runs.
void UseEase(Curve& curve, Ease ease) {
    using E = tweeny::easing;
    switch (ease) {
    case Ease::Linear:
        curve.via(E::linear);
        break;
    case Ease::QuadIn:
        curve.via(E::quadraticIn);
        break;
    case Ease::QuadOut:
        curve.via(E::quadraticOut);
        break;
    case Ease::QuadInOut:
        curve.via(E::quadraticInOut);
        break;
    case Ease::CubicIn:
        curve.via(E::cubicIn);
        break;
    case Ease::CubicOut:
        curve.via(E::cubicOut);
        break;
    case Ease::CubicInOut:
        curve.via(E::cubicInOut);
        break;
    case Ease::QuartIn:
        curve.via(E::quarticIn);
        break;
    case Ease::QuartOut:
        curve.via(E::quarticOut);
        break;
    case Ease::QuartInOut:
        curve.via(E::quarticInOut);
        break;
    case Ease::QuintIn:
        curve.via(E::quinticIn);
        break;
    case Ease::QuintOut:
        curve.via(E::quinticOut);
        break;
    case Ease::QuintInOut:
        curve.via(E::quinticInOut);
        break;
    case Ease::SineIn:
        curve.via(E::sinusoidalIn);
        break;
    case Ease::SineOut:
        curve.via(E::sinusoidalOut);
        break;
    case Ease::SineInOut:
        curve.via(E::sinusoidalInOut);
        break;
    case Ease::ExpoIn:
        curve.via(E::exponentialIn);
        break;
    case Ease::ExpoOut:
        curve.via(E::exponentialOut);
        break;
    case Ease::ExpoInOut:
        curve.via(E::exponentialInOut);
        break;
    case Ease::CircIn:
        curve.via(E::circularIn);
        break;
    case Ease::CircOut:
        curve.via(E::circularOut);
        break;
    case Ease::CircInOut:
        curve.via(E::circularInOut);
        break;
    case Ease::BackIn:
        curve.via(E::backIn);
        break;
    case Ease::BackOut:
        curve.via(E::backOut);
        break;
    case Ease::BackInOut:
        curve.via(E::backInOut);
        break;
    case Ease::ElasticIn:
        curve.via(E::elasticIn);
        break;
    case Ease::ElasticOut:
        curve.via(E::elasticOut);
        break;
    case Ease::ElasticInOut:
        curve.via(E::elasticInOut);
        break;
    case Ease::BounceIn:
        curve.via(E::bounceIn);
        break;
    case Ease::BounceOut:
        curve.via(E::bounceOut);
        break;
    case Ease::BounceInOut:
        curve.via(E::bounceInOut);
        break;
    }
}

} // namespace

// State of one tween. It lives on the heap, so a pointer to it survives growth of the list during
// a callback.
struct Tweens::Tween {
    uint64_t Id = 0;
    scene::Ref<scene::Handled> Owner;
    // Tells a tween made without an owner, which runs freely, from one whose owner has been
    // destroyed; the Owner reference is empty in both cases.
    bool HasOwner = false;
    int Count = 1;
    glm::vec4 From{0.0f};
    glm::vec4 To{0.0f};
    float Duration = 0.0f;
    Ease Easing = Ease::Linear;
    // Passes to play: -1 for endless, otherwise at least 1.
    int Loops = 1;
    LoopType Loop = LoopType::Restart;
    bool Unscaled = false;
    // Total time over all passes, not within the current one. A double keeps small frame steps
    // from being lost in a long-running tween.
    double Elapsed = 0.0;
    bool Dead = false;
    std::function<void(const float*)> Apply;
    std::function<void()> Complete;
    Curve Values;
};

Tweens::Tweens(Engine&) {
}

Tweens::~Tweens() = default;

// Makes the curve anew from From, To and Easing, so it must run after any of them changes. All
// four floats are always interpolated, whatever Count says. Elapsed is not touched.
void Tweens::Rebuild(Tween& tween) {
    const glm::vec4& a = tween.From;
    const glm::vec4& b = tween.To;
    tween.Values = tweeny::from(a.x, a.y, a.z, a.w).to(b.x, b.y, b.z, b.w).during(CurveUnits);
    UseEase(tween.Values, tween.Easing);
}

TweenHandle Tweens::Custom(const scene::Handled* owner, int count, const glm::vec4& from, const glm::vec4& to,
                           float duration, std::function<void(const float*)> apply) {
    auto tween = std::make_unique<Tween>();
    tween->Id = NextId();
    // The reference type wants a non-const pointer; here it serves only to check that the owner
    // lives and to compare its address.
    tween->Owner = const_cast<scene::Handled*>(owner);
    tween->HasOwner = owner != nullptr;
    tween->Count = std::clamp(count, 1, 4);
    tween->From = from;
    tween->To = to;
    // NaN, infinite, zero and negative durations all become 0, which makes the tween finish on its
    // first OnTween.
    tween->Duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    tween->Apply = std::move(apply);
    Rebuild(*tween);
    const uint64_t id = tween->Id;
    _tweens.push_back(std::move(tween));
    return TweenHandle(id);
}

TweenHandle Tweens::Field(scene::Component& target, std::string_view field, const glm::vec4& to,
                          float duration) {
    const scene::FieldInfo* info = target.GetTypeInfo() ? target.GetTypeInfo()->FindField(field) : nullptr;
    // Both accessors are needed: the getter for the start value and the setter for every frame
    // after it.
    if (!info || info->FloatCount == 0 || !info->GetFloats || !info->SetFloats) {
        Log::Write("Tweens: " + std::string(target.TypeName()) + " on '" + target.GetObject().Path() +
                   "' has no " + (info ? "float-like " : "") + "field '" + std::string(field) + "' to tween");
        return {};
    }
    glm::vec4 from(0.0f);
    // The start value is read once, here, so later changes to the field by other code do not shift
    // the curve.
    info->GetFloats(target, &from.x);
    const scene::Ref<scene::Component> ref(&target);
    // The lambda holds a Ref rather than the component itself, so a write after its destruction is
    // skipped. The field info is held as a plain pointer and has to outlive the tween.
    return Custom(&target, info->FloatCount, from, to, duration, [ref, info](const float* values) {
        if (scene::Component* component = ref.Get()) {
            info->SetFloats(*component, values);
        }
    });
}

TweenHandle Tweens::Field(scene::Component& target, std::string_view field, float to, float duration) {
    return Field(target, field, glm::vec4(to, 0.0f, 0.0f, 0.0f), duration);
}

TweenHandle Tweens::LocalPosition(scene::Transform& target, const glm::vec3& to, float duration) {
    const scene::Ref<scene::Transform> ref(&target);
    // The fourth float is padding to fill the vec4 and is not written back.
    return Custom(&target, 3, glm::vec4(target.LocalPosition, 0.0f), glm::vec4(to, 0.0f), duration,
                  [ref](const float* v) {
                      if (scene::Transform* t = ref.Get()) {
                          t->LocalPosition = {v[0], v[1], v[2]};
                      }
                  });
}

TweenHandle Tweens::LocalScale(scene::Transform& target, const glm::vec3& to, float duration) {
    const scene::Ref<scene::Transform> ref(&target);
    return Custom(&target, 3, glm::vec4(target.LocalScale, 0.0f), glm::vec4(to, 0.0f), duration,
                  [ref](const float* v) {
                      if (scene::Transform* t = ref.Get()) {
                          t->LocalScale = {v[0], v[1], v[2]};
                      }
                  });
}

// Dead tweens count as absent, so a handle goes inactive as soon as its tween ends, even though
// the entry stays until the next OnTween. Id 0 matches nothing.
Tweens::Tween* Tweens::Find(uint64_t id) const {
    for (const auto& tween : _tweens) {
        if (tween->Id == id && !tween->Dead) {
            return tween.get();
        }
    }
    return nullptr;
}

void Tweens::SetEase(uint64_t id, Ease ease) {
    if (Tween* tween = Find(id)) {
        tween->Easing = ease;
        // Elapsed is kept, so changing the ease midway carries on at the same progress on the new
        // curve, and the value may jump.
        Rebuild(*tween);
    }
}

void Tweens::SetLoops(uint64_t id, int loops, LoopType type) {
    if (Tween* tween = Find(id)) {
        // Any negative count means endless and 0 is raised to 1. Lowering the count below the
        // passes already played ends the tween on the next OnTween.
        tween->Loops = loops < 0 ? -1 : std::max(loops, 1);
        tween->Loop = type;
    }
}

void Tweens::OnComplete(uint64_t id, std::function<void()> callback) {
    if (Tween* tween = Find(id)) {
        tween->Complete = std::move(callback);
    }
}

void Tweens::SetUnscaledTime(uint64_t id, bool unscaled) {
    if (Tween* tween = Find(id)) {
        tween->Unscaled = unscaled;
    }
}

bool Tweens::IsActive(uint64_t id) const {
    return Find(id) != nullptr;
}

size_t Tweens::Count() const {
    // The list may still hold dead entries, so its size would be too high.
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->Dead; }));
}

void Tweens::Finish(Tween& tween, bool callComplete) {
    // Marked dead before the callback runs, so the callback sees the tween as inactive and killing
    // it again does nothing.
    tween.Dead = true;
    std::function<void()> complete = std::move(tween.Complete);
    // A moved-from function has an unspecified state; clearing it ensures the callback runs at
    // most once, even if Finish is reached twice.
    tween.Complete = nullptr;
    if (callComplete && complete) {
        complete(); // may make or kill tweens: the list is touched only through ids
    }
}

void Tweens::Kill(uint64_t id, bool complete) {
    Tween* tween = Find(id);
    if (!tween) {
        return;
    }
    const bool alive = !tween->HasOwner || tween->Owner;
    if (complete && alive) {
        // An even number of Yoyo passes ends back at the start: with 2 loops the final progress is
        // 0, with 3 it is 1. An endless tween has no last pass and takes the end value.
        const bool backwards = tween->Loop == LoopType::Yoyo && tween->Loops > 0 && tween->Loops % 2 == 0;
        const auto values = tween->Values.peek(backwards ? 0.0f : 1.0f);
        const float out[4] = {std::get<0>(values), std::get<1>(values), std::get<2>(values),
                              std::get<3>(values)};
        tween->Apply(out);
    }
    Finish(*tween, complete && alive); // a tween of a destroyed target ends silently
}

int Tweens::KillAll(const scene::Handled& owner, bool complete) {
    // The ids are gathered first because Kill may run callbacks that add to the list, which would
    // invalidate the iteration.
    std::vector<uint64_t> ids;
    for (const auto& tween : _tweens) {
        if (!tween->Dead && tween->HasOwner && tween->Owner.Get() == &owner) {
            ids.push_back(tween->Id);
        }
    }
    for (uint64_t id : ids) {
        Kill(id, complete);
    }
    return static_cast<int>(ids.size());
}

void Tweens::OnTween(float delta) {
    const float unscaled = Time::UnscaledDeltaTime();
    // Nothing is erased during the loop, so indices below this count stay valid even when the list
    // grows.
    const size_t count = _tweens.size(); // tweens made by callbacks wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = _tweens[i].get();
        if (tween->Dead) {
            continue;
        }
        if (tween->HasOwner && !tween->Owner) {
            tween->Dead = true; // its target is gone: stop without a word
            continue;
        }
        const float step = tween->Unscaled ? unscaled : delta;
        // A negative or non-finite step counts as 0, so time never runs backwards. The current
        // value is still written in such a frame.
        tween->Elapsed += std::isfinite(step) && step > 0.0f ? step : 0.0f;

        bool finished = false;
        double pass = 0.0;
        double local = 1.0;
        if (tween->Duration <= 0.0f) {
            finished = true;
            // With no duration the tween jumps to its last pass, so a Yoyo with 2 loops gets pass
            // 1 and lands on its start value. An endless one also finishes at once, as pass 0.
            pass = tween->Loops > 0 ? tween->Loops - 1 : 0;
        } else {
            // With a duration of 2 and 2.5 elapsed, the quotient is 1.25: pass 1, local 0.25.
            // Under Yoyo that pass runs backwards, giving progress 0.75.
            pass = std::floor(tween->Elapsed / tween->Duration);
            local = tween->Elapsed / tween->Duration - pass;
            if (tween->Loops > 0 && pass >= tween->Loops) {
                // A long frame can overshoot the end, so the tween is pinned to the exact end of
                // its last pass. With a duration of 2, 2 loops and 4.1 elapsed, pass 2 becomes
                // pass 1 and local becomes 1.
                finished = true;
                pass = tween->Loops - 1;
                local = 1.0;
            }
        }
        const bool backwards = tween->Loop == LoopType::Yoyo && std::fmod(pass, 2.0) == 1.0;
        const float progress = static_cast<float>(backwards ? 1.0 - local : local);
        // Progress is set absolutely rather than stepped, so tweeny keeps no timing of its own;
        // true suppresses its callbacks.
        const auto& values = tween->Values.seek(progress, true);
        const float out[4] = {std::get<0>(values), std::get<1>(values), std::get<2>(values),
                              std::get<3>(values)};
        tween->Apply(out);
        // The final value is written before the on-complete runs, so the callback finds the target
        // at its end state.
        if (finished) {
            Finish(*tween, true);
        }
    }
    // The one place where entries leave the list, including those killed since the previous frame.
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return t->Dead; });
}

// ---- handle --------------------------------------------------------------------------------

namespace {
// Looked up on each call, so a handle stores no pointer. It gives null when no engine is current
// or the engine lacks this module, and handle calls then do nothing.
Tweens* Module() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<Tweens>() : nullptr;
}
} // namespace

bool TweenHandle::IsActive() const {
    Tweens* tweens = Module();
    return tweens && _id != 0 && tweens->IsActive(_id);
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // No check for an empty handle is needed here or in the other setters, since Find has no match
    // for id 0.
    if (Tweens* tweens = Module()) {
        tweens->SetEase(_id, ease);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (Tweens* tweens = Module()) {
        tweens->SetLoops(_id, loops, type);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (Tweens* tweens = Module()) {
        tweens->OnComplete(_id, std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
    if (Tweens* tweens = Module()) {
        tweens->SetUnscaledTime(_id, unscaled);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (Tweens* tweens = Module()) {
        tweens->Kill(_id, complete);
    }
}

} // namespace engine::tween
