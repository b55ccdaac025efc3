#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

class Animation;

/// Plays an AnimatorController on its object. In scene files:
///   {"type": "Animator", "Controller": {"asset": "anim/Door.json"}, "Speed": 1}
/// The Animation module steps every active, enabled animator once per frame with the game's
/// delta time (the real one with UnscaledTime) times Speed (a time scale of 0, a disabled
/// component or an inactive object freeze it where it is; it goes on from there when enabled
/// again). A step advances the states, fires the first transition whose conditions hold, writes
/// the animated values to the objects below, then runs the state behaviours' hooks and the clip
/// events (reflected methods of the components on this object, through Object::SendMessage), in
/// that order.
///
/// Parameters are set and read by name. A name the controller lacks, or of another type than the
/// call, logs one line per name and is ignored (getters then return 0 / false). Without a
/// controller every name is unknown. Changing Controller restarts the animator on the new one
/// with its default parameter values.
class Animator : public scene::Component {
public:
    Animator();
    ~Animator() override;

    scene::Ref<AnimatorController> Controller;
    float Speed = 1.0f; // multiplies the game's delta time; negative values count as 0
    /// Steps with the real frame time instead, so it plays while the time scale is 0 (screens
    /// over a frozen game).
    bool UnscaledTime = false;

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    /// Sets a trigger; it stays set until a transition that tests it fires or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    /// Whether a trigger is set (false for an unknown name).
    bool IsTriggerSet(std::string_view name) const;

    /// The playing state of a layer (the source while a transition fades). Before the first step
    /// it is the layer's default state at time 0; without a controller or for a layer out of
    /// range the info is empty (no name, hash 0).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
    /// The state a transition fades into; empty when the layer is not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex = 0) const;
    bool IsInTransition(int layerIndex = 0) const;
    int LayerCount() const;

    /// Jumps to a state (no fade) at the next step, at `normalizedTime`. An unknown state or layer
    /// logs once per name and changes nothing.
    void Play(std::string_view stateName, int layerIndex = 0, float normalizedTime = 0.0f);

    /// Reflected as "State": the base layer's current state name (empty without a controller);
    /// setting it plays that state, as Play does.
    std::string GetStateName() const { return std::string(GetCurrentAnimatorStateInfo().Name); }
    void SetStateName(std::string state) { Play(state); }

    /// Advances by `delta` seconds (before Speed). The Animation module calls it; tests may too.
    void Step(float delta);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(scene::TypeBuilder<Animator>& type);

private:
    friend class Animation;

    struct ParameterValue {
        float Float = 0.0f;
        int Int = 0;
        bool Bool = false; // bools and triggers
    };
    struct Playback {
        int State = -1;
        float Time = 0.0f; // normalised
        bool Fresh = true; // not advanced since it started
    };
    struct LayerRuntime {
        Playback Current;
        Playback Next; // State -1 when no transition runs
        float FadeElapsed = 0.0f;
        float FadeDuration = 0.0f;
        bool Entered = false;
        std::optional<Playback> PendingPlay;
    };
    struct BoundTarget {
        scene::Ref<scene::Object> Object;
        scene::Ref<scene::Component> Component;
        const scene::FieldInfo* Field = nullptr;
        bool Reported = false;
    };
    enum class CallKind { Enter, Update, Exit, Event };
    struct PendingCall {
        CallKind Kind;
        int Layer;
        int State;
        AnimatorStateInfo Info;
        const AnimationEvent* Event = nullptr;
        const AnimationClip* Clip = nullptr;
    };
    struct Pose {
        std::vector<std::array<float, 4>> Sum;
        std::vector<float> Weight;
        void Reset(size_t size);
    };

    const AnimatorController* Bound() const {
        return _bound && _bound == Controller.Get() ? _bound : nullptr;
    }
    bool EnsureBound();
    void Bind(const AnimatorController& controller);
    void Unbind();
    void DetachModule() { _module = nullptr; }

    /// The parameter `name` of `type` (Trigger also accepts a bool call), or -1 after reporting.
    int Parameter(std::string_view name, AnimatorParameterType type, std::string_view call) const;
    /// True the first time a name is reported (per animator), false after.
    bool FirstReport(std::string_view key) const;
    std::string Describe() const;

    void StepLayer(int layer, float delta);
    void Advance(int layer, Playback& playback, float delta);
    void CollectEvents(int layer, int state, const AnimationClip& clip, float from, float to, bool fresh);
    const AnimatorTransition* FindTransition(int layer, float from, float to, bool fresh) const;
    bool Holds(const AnimatorTransition& transition, float from, float to, bool fresh) const;
    void Fire(int layer, const AnimatorTransition& transition);
    void Queue(CallKind kind, int layer, const Playback& playback);
    void SampleLayer(int layer);
    void SampleState(const Playback& playback, int layer, float weight);
    void SampleClip(const AnimationClip& clip, float normalized, float weight);
    void Apply();
    void Write(size_t binding, const float* values);
    void Dispatch();

    float StateLength(const AnimatorState& state) const;
    float StateSpeed(const AnimatorState& state) const;
    /// The clip whose events a state fires: its clip, or a blend tree's heaviest child.
    const AnimationClip* EventClip(const AnimatorState& state) const;
    AnimatorStateInfo Info(int layer, const Playback& playback) const;
    const AnimatorState& StateOf(int layer, int state) const;

    // Reflected wrappers (methods take one string).
    void PlayByName(const std::string& state) { Play(state); }
    void SetTriggerByName(const std::string& name) { SetTrigger(name); }
    void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }

    Animation* _module = nullptr;
    const AnimatorController* _bound = nullptr;
    std::vector<ParameterValue> _parameters;
    std::vector<LayerRuntime> _layers;
    std::vector<BoundTarget> _targets;
    using BehaviourTable = std::vector<std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>>>;
    BehaviourTable _behaviours; // [layer][state][behaviour]
    BehaviourTable _retired;    // replaced while one of them may still be running; freed next step
    std::vector<PendingCall> _calls;
    Pose _layerPose;
    Pose _pose;
    std::vector<float> _blendWeights;
    mutable std::set<std::string, std::less<>> _reported;
    std::set<std::string, std::less<>> _silentEvents; // event methods nobody received, reported
    std::set<std::string, std::less<>> _silentStates; // unknown states asked for, reported
};

} // namespace engine::anim
