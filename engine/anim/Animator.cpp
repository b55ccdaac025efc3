/*
 * Plays a controller's state machine on an object. Runtime data is bound to the controller on
 * first use and rebuilt from its defaults when another one is assigned. Each Step takes the layers
 * in order: it advances their states, picks transitions, samples clips into a layer pose and mixes
 * that into the final pose. The pose is then written to the bound objects, and only after that do
 * the queued behaviour hooks and clip events run, so they see the finished pose. Parameters are
 * shared by the layers; a Play request waits for the next Step.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/Quoted.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {
namespace {

// An object path from a scene file as log lines show it: quoted, each name in it shortened and its
// control characters escaped, so the line stays one line.
std::string QuotedPath(std::string_view path) {
    return "'" + scene::ShortenedPointer(path) + "'";
}

/// Behaviour fields read when an animator starts: assets through the running engine; ids mean
/// nothing in a controller.
class BehaviourReadContext : public scene::ReadContext {
public:
    // The exception ends up in Bind, which logs it and leaves out the behaviour being read.
    scene::Handled& ResolveId(std::string_view id) override {
        throw scene::FieldError(scene::Quoted(id) + ": a controller can only reference assets");
    }
    scene::Handled& LoadAsset(std::string_view path) override {
        Engine* engine = Engine::Current();
        if (!engine) {
            throw scene::FieldError("no engine is running to load '" + std::string(path) + "'");
        }
        return engine->Assets().Load(path);
    }
};

std::string_view TypeWord(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

/// Whether a time `at` (normalised, in each loop when below 1) lies in the advance from `from` to
/// `to`: (from, to], or [from, to] for a state that has not moved yet.
bool Passes(float at, float from, float to, bool fresh) {
    if (at >= 1.0f) {
        return fresh ? (from <= at && at <= to) : (from < at && at <= to);
    }
    const float x0 = from - at;
    // Floors alone leave out an advance that starts exactly on the time: at 0.25 to 0.3 both
    // differences floor to 0. That is wanted for a moving state, whose last step already covered
    // the start, but a fresh state has to count it.
    const float x1 = to - at;
    if (fresh && x0 >= 0.0f && x0 == std::floor(x0)) {
        return true;
    }
    return std::floor(x1) > std::floor(x0);
}

// A frame that jumps over more passes than this fires the events of the last ones only.
constexpr int MaxEventPasses = 64;

} // namespace

ENGINE_REFLECT(Animator);

// The methods listed here can be called by name, so a clip event that names one of them can reach
// the animator on its own object.
void Animator::Reflect(scene::TypeBuilder<Animator>& type) {
    type.Field("Controller", &Animator::Controller)
        .Field("Speed", &Animator::Speed)
        .Field("UnscaledTime", &Animator::UnscaledTime)
        .Property("State", &Animator::GetStateName, &Animator::SetStateName)
        .Method("Play", &Animator::PlayByName)
        .Method("SetTrigger", &Animator::SetTriggerByName)
        .Method("ResetTrigger", &Animator::ResetTriggerByName);
}

Animator::Animator() = default;

// OnDisable clears _module, so this unregisters only an animator that is still enabled when it is
// destroyed.
Animator::~Animator() {
    if (_module) {
        _module->Unregister(*this);
    }
}

void Animator::OnEnable() {
    Engine* engine = Engine::Current();
    _module = engine ? engine->GetModule<Animation>() : nullptr;
    if (_module) {
        _module->Register(*this);
    }
}

// Only the registration ends here. The binding, parameters and playback times stay, so an animator
// that is enabled again carries on from where it stopped.
void Animator::OnDisable() {
    if (_module) {
        _module->Unregister(*this);
        _module = nullptr;
    }
}

void Animator::OnDestroy() {
    OnDisable();
}

// Zeroes both arrays, which are indexed by binding. In a layer pose, Sum holds weighted values
// still to be divided by Weight; in the final pose, Sum holds the value itself and Weight is 1
// where some layer has set it.
void Animator::Pose::Reset(size_t size) {
    Sum.assign(size, {});
    Weight.assign(size, 0.0f);
}

std::string Animator::Describe() const {
    std::string text = "Animator on " + QuotedPath(GetObject().Path());
    if (const AnimatorController* controller = Controller.Get()) {
        text += " (" + controller->AssetPath() + ")";
    }
    return text;
}

// The key is the bare name, whatever the message says, so one name gets one line for the life of
// the animator. This keeps a call made each frame from flooding the log.
bool Animator::FirstReport(std::string_view key) const {
    if (_reported.contains(key)) {
        return false; // said once already: no line, and nothing allocated
    }
    _reported.emplace(key);
    return true;
}

// ---- binding -------------------------------------------------------------------------------

bool Animator::EnsureBound() {
    const AnimatorController* controller = Controller.Get();
    if (!controller) {
        if (_bound) {
            Unbind();
        }
        return false;
    }
    if (controller != _bound) {
        Bind(*controller);
    }
    return true;
}

void Animator::Unbind() {
    _bound = nullptr;
    _parameters.clear();
    _layers.clear();
    _targets.clear();
    // A hook may have swapped the controller: its behaviour must outlive its own call.
    for (auto& layer : _behaviours) {
        _retired.push_back(std::move(layer));
    }
    _behaviours.clear();
}

// Builds arrays that run parallel to the controller's: _parameters to Parameters, _layers and
// _behaviours to Layers, _targets and both poses to Bindings(). Indices found in the controller
// are used on them directly, so their order and size must match.
void Animator::Bind(const AnimatorController& controller) {
    Unbind();
    _bound = &controller;
    // Only Bool parameters take DefaultBool. Triggers use the same Bool slot but start unset.
    for (const AnimatorParameter& p : controller.Parameters) {
        _parameters.push_back(
            {p.DefaultFloat, p.DefaultInt, p.Type == AnimatorParameterType::Bool && p.DefaultBool});
    }
    _layers.resize(controller.Layers.size());
    for (size_t l = 0; l < controller.Layers.size(); ++l) {
        // Starts in the default state at time 0 and fresh, so its first advance includes events
        // and exit times that lie exactly at the start.
        _layers[l].Current = {controller.Layers[l].DefaultStateIndex, 0.0f, true};
    }
    _targets.assign(controller.Bindings().size(), {});
    _pose.Reset(_targets.size());
    _layerPose.Reset(_targets.size());

    // Behaviours are created anew for each animator, so the values a hook keeps in one are not
    // shared with other animators using the same controller.
    BehaviourReadContext context;
    _behaviours.resize(controller.Layers.size());
    for (size_t l = 0; l < controller.Layers.size(); ++l) {
        const std::vector<AnimatorState>& states = controller.Layers[l].States;
        _behaviours[l].resize(states.size());
        for (size_t s = 0; s < states.size(); ++s) {
            for (const StateBehaviourDef& def : states[s].Behaviours) {
                std::unique_ptr<scene::Handled> made = def.Type->Create();
                auto* behaviour = dynamic_cast<StateMachineBehaviour*>(made.get());
                if (!behaviour) {
                    continue; // refused when the controller loaded
                }
                try {
                    for (const auto& [key, value] : def.Fields.items()) {
                        // Keys that the type has no field for are skipped without a message.
                        if (const scene::FieldInfo* field = def.Type->FindField(key)) {
                            field->Read(*behaviour, value, context);
                        }
                    }
                } catch (const std::exception& e) {
                    Log::Write(Describe() + ": state " + scene::Quoted(states[s].Name) + ": behaviour '" +
                               def.Type->Name + "': " + e.what());
                    continue;
                }
                // Reached only when the fields were read without an exception. Until here `made`
                // owns the behaviour, so the `continue` in the handler deletes a half-filled one;
                // from here the state's list owns it.
                made.release();
                _behaviours[l][s].emplace_back(behaviour);
            }
        }
    }
}

// ---- parameters ----------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, AnimatorParameterType type, std::string_view call) const {
    const AnimatorController* controller = Controller.Get();
    if (!controller) {
        if (FirstReport(name)) {
            Log::Write(Describe() + ": " + std::string(call) + "(" + scene::Quoted(name) + ") ignored: no controller");
        }
        return -1;
    }
    const int index = controller->FindParameter(name);
    if (index < 0) {
        if (FirstReport(name)) {
            Log::Write(Describe() + ": " + std::string(call) + ": no parameter " + scene::Quoted(name));
        }
        return -1;
    }
    const AnimatorParameterType actual = controller->Parameters[index].Type;
    if (actual != type) {
        if (FirstReport(name)) {
            Log::Write(Describe() + ": " + std::string(call) + ": " + scene::Quoted(name) + " is a " +
                       std::string(TypeWord(actual)) + " parameter, not a " + std::string(TypeWord(type)));
        }
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int index = Parameter(name, AnimatorParameterType::Bool, "SetBool");
    // Binding must come before the write. If it were left to the next Step, Bind would put the
    // default back over the value set here.
    if (index >= 0 && EnsureBound()) {
        _parameters[index].Bool = value;
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    const int index = Parameter(name, AnimatorParameterType::Float, "SetFloat");
    if (index >= 0 && EnsureBound()) {
        _parameters[index].Float = value;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    const int index = Parameter(name, AnimatorParameterType::Int, "SetInteger");
    if (index >= 0 && EnsureBound()) {
        _parameters[index].Int = value;
    }
}

void Animator::SetTrigger(std::string_view name) {
    const int index = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (index >= 0 && EnsureBound()) {
        // Stays set across steps until a transition that names it is taken, or until ResetTrigger.
        _parameters[index].Bool = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    const int index = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (index >= 0 && EnsureBound()) {
        _parameters[index].Bool = false;
    }
}

// Being const, the getters cannot bind. Before binding they answer with the controller's default,
// which is the value Bind would start from.
bool Animator::GetBool(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    if (index < 0) {
        return false;
    }
    return Bound() ? _parameters[index].Bool : Controller->Parameters[index].DefaultBool;
}

float Animator::GetFloat(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Float, "GetFloat");
    if (index < 0) {
        return 0.0f;
    }
    return Bound() ? _parameters[index].Float : Controller->Parameters[index].DefaultFloat;
}

int Animator::GetInteger(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    if (index < 0) {
        return 0;
    }
    return Bound() ? _parameters[index].Int : Controller->Parameters[index].DefaultInt;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    // An unbound animator answers false, since triggers start unset.
    return index >= 0 && Bound() && _parameters[index].Bool;
}

// ---- state queries -------------------------------------------------------------------------

int Animator::LayerCount() const {
    const AnimatorController* controller = Controller.Get();
    return controller ? static_cast<int>(controller->Layers.size()) : 0;
}

// Needs a bound controller and indices that are in range; neither is checked.
const AnimatorState& Animator::StateOf(int layer, int state) const {
    return _bound->Layers[layer].States[state];
}

// Seconds that one pass of the state takes. For a blend tree it is the weighted sum of the
// children's lengths: weights 0.25 and 0.75 on clips of 1 s and 2 s give 1.75 s. The result
// divides in Advance, so a state without a clip, or a sum of 0, counts as 1 s.
float Animator::StateLength(const AnimatorState& state) const {
    if (state.BlendTree) {
        const BlendTree1D& tree = *state.BlendTree;
        // Up to 16 children fit on the stack; this runs for each advance and each queued call, so
        // an allocation is kept for larger trees.
        float weights[16];
        std::vector<float> many;
        float* w = weights;
        if (tree.Children.size() > 16) {
            many.resize(tree.Children.size());
            w = many.data();
        }
        tree.Weights(_parameters[tree.ParameterIndex].Float, w);
        float length = 0.0f;
        for (size_t i = 0; i < tree.Children.size(); ++i) {
            length += w[i] * tree.Children[i].Clip.Resolved->Length;
        }
        return length > 0.0f ? length : 1.0f;
    }
    return state.Clip.Resolved ? state.Clip.Resolved->Length : 1.0f;
}

float Animator::StateSpeed(const AnimatorState& state) const {
    float speed = state.Speed;
    if (state.SpeedParameterIndex >= 0) {
        speed *= _parameters[state.SpeedParameterIndex].Float;
    }
    // Playback never runs backwards: a negative or non-finite product gives 0 and the state stands
    // still. A Speed of 2 with a parameter of 0.5 gives 1.
    return std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
}

// Events come from a single clip even when several are blended, so two similar clips do not both
// send theirs. Null for a state that has neither tree nor clip.
const AnimationClip* Animator::EventClip(const AnimatorState& state) const {
    if (!state.BlendTree) {
        return state.Clip.Resolved;
    }
    const BlendTree1D& tree = *state.BlendTree;
    const float value = _parameters[tree.ParameterIndex].Float;
    // The heaviest child: the one whose threshold is nearest the value.
    size_t best = 0;
    for (size_t i = 1; i < tree.Children.size(); ++i) {
        // The strict comparison keeps the earlier child on a tie: with thresholds 0 and 1, a value
        // of 0.5 picks the first.
        if (std::abs(tree.Children[i].Threshold - value) < std::abs(tree.Children[best].Threshold - value)) {
            best = i;
        }
    }
    return tree.Children[best].Clip.Resolved;
}

AnimatorStateInfo Animator::Info(int layer, const Playback& playback) const {
    const AnimatorState& state = StateOf(layer, playback.State);
    AnimatorStateInfo info;
    info.Name = state.Name;
    info.NameHash = state.NameHash;
    // Counts whole passes too, so 2.5 is halfway through the third pass of a looping clip.
    info.NormalizedTime = playback.Time;
    info.Length = StateLength(state);
    info.Speed = StateSpeed(state) * std::max(Speed, 0.0f);
    const AnimationClip* clip = EventClip(state);
    info.Loop = clip && clip->Loop;
    return info;
}

// During a fade this is still the state being left; the one coming in is given by
// GetNextAnimatorStateInfo until the fade ends. A missing controller or a layer out of range gives
// an empty info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    const AnimatorController* controller = Controller.Get();
    if (!controller || layerIndex < 0 || layerIndex >= static_cast<int>(controller->Layers.size())) {
        return {};
    }
    if (!Bound()) {
        // Not started yet: the default state, with default parameters for its length.
        const AnimatorState& state =
            controller->Layers[layerIndex].States[controller->Layers[layerIndex].DefaultStateIndex];
        AnimatorStateInfo info;
        info.Name = state.Name;
        info.NameHash = state.NameHash;
        const AnimationClip* clip = state.Clip.Resolved;
        info.Length = clip ? clip->Length : 1.0f;
        // StateLength and EventClip read _parameters, which is empty until Bind, so the tree is
        // worked out here from the parameter's default value.
        if (state.BlendTree) {
            const BlendTree1D& tree = *state.BlendTree;
            std::vector<float> weights(tree.Children.size());
            tree.Weights(controller->Parameters[tree.ParameterIndex].DefaultFloat, weights.data());
            info.Length = 0.0f;
            for (size_t i = 0; i < weights.size(); ++i) {
                info.Length += weights[i] * tree.Children[i].Clip.Resolved->Length;
            }
            clip = tree.Children[std::max_element(weights.begin(), weights.end()) - weights.begin()]
                       .Clip.Resolved;
        }
        info.Loop = clip && clip->Loop;
        info.Speed = state.Speed * std::max(Speed, 0.0f);
        return info;
    }
    return Info(layerIndex, _layers[layerIndex].Current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
    if (!IsInTransition(layerIndex)) {
        return {};
    }
    // IsInTransition has already checked the binding and the range of the index. A transition
    // without duration never shows up here, because Fire replaces the current state at once.
    return Info(layerIndex, _layers[layerIndex].Next);
}

// Next.State is the mark of a fade: 0 or more while one runs, reset when it ends or when Play cuts
// it off.
bool Animator::IsInTransition(int layerIndex) const {
    return Bound() && layerIndex >= 0 && layerIndex < static_cast<int>(_layers.size()) &&
           _layers[layerIndex].Next.State >= 0;
}

void Animator::Play(std::string_view stateName, int layerIndex, float normalizedTime) {
    if (!EnsureBound()) {
        if (FirstReport(stateName)) {
            Log::Write(Describe() + ": Play(" + scene::Quoted(stateName) + ") ignored: no controller");
        }
        return;
    }
    const int state = _bound->FindState(layerIndex, stateName);
    if (state < 0) {
        if (!_silentStates.contains(stateName)) {
            _silentStates.emplace(stateName);
            Log::Write(Describe() + ": Play: no state " + scene::Quoted(stateName) + " in layer " +
                       std::to_string(layerIndex));
        }
        return;
    }
    // A value above 1 is kept as it is: 1.5 starts a looping clip in the middle of its second pass
    // and a clip that does not loop at its held end.
    const float time = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0f;
    // Only noted here, so a call from inside a hook does not change the layer while its calls are
    // being sent. A second Play on the layer before the next step replaces the first.
    _layers[layerIndex].PendingPlay = Playback{state, time, true};
}

// ---- stepping ------------------------------------------------------------------------------

void Animator::Step(float delta) {
    if (!EnsureBound()) {
        return;
    }
    // A negative or non-finite delta counts as 0. The step still runs then: states are entered,
    // conditions are tested and the pose is written, but time stands still.
    const float scaled = std::isfinite(delta) && delta > 0.0f ? delta * std::max(Speed, 0.0f) : 0.0f;
    // Freed here rather than in Unbind, which may be running inside a hook of one of these
    // behaviours, called from Dispatch.
    _retired.clear();
    _calls.clear();
    _pose.Reset(_targets.size());
    for (int l = 0; l < static_cast<int>(_layers.size()); ++l) {
        StepLayer(l, scaled);
        SampleLayer(l);
        const float weight = l == 0 ? 1.0f : _bound->Layers[l].Weight;
        for (size_t b = 0; b < _targets.size(); ++b) {
            if (_layerPose.Weight[b] <= 0.0f) {
                continue;
            }
            std::array<float, 4> value;
            for (int i = 0; i < 4; ++i) {
                // Dividing by the collected weight gives a property its full value when only one
                // of two fading states animates it: a value of 10 at weight 0.3 is summed as 3,
                // and 3 / 0.3 is 10 again. Without this it would sink towards zero during the
                // fade.
                value[i] = _layerPose.Sum[b][i] / _layerPose.Weight[b];
            }
            if (_pose.Weight[b] > 0.0f) {
                // What the layers below set, mixed towards this layer by its weight.
                for (int i = 0; i < 4; ++i) {
                    // A value of 10 from below and 20 from this layer at weight 0.25 give 12.5.
                    _pose.Sum[b][i] += (value[i] - _pose.Sum[b][i]) * weight;
                }
            } else {
                // No lower layer has set this property, so there is nothing to mix with and the
                // layer's value is taken whole, whatever its weight.
                _pose.Sum[b] = value;
                _pose.Weight[b] = 1.0f;
            }
        }
    }
    // Kept for comparison, because a setter called by Apply can rebind the animator and so change
    // _bound.
    const AnimatorController* controller = _bound;
    Apply();
    if (_bound == controller) {
        Dispatch(); // the queued calls belong to the controller they were made for
    }
}

void Animator::StepLayer(int l, float delta) {
    LayerRuntime& layer = _layers[l];
    // Takes over from whatever is playing, a running fade included. Both states of a fade have had
    // their Enter queued, so both get an Exit; a default state that was replaced before its first
    // step was never entered and gets none.
    if (layer.PendingPlay) {
        if (layer.Entered) {
            Queue(CallKind::Exit, l, layer.Current);
        }
        if (layer.Next.State >= 0) {
            Queue(CallKind::Exit, l, layer.Next);
        }
        layer.Current = *layer.PendingPlay;
        layer.Next = {};
        layer.PendingPlay.reset();
        layer.Entered = false;
    }
    if (!layer.Entered) {
        Queue(CallKind::Enter, l, layer.Current);
        layer.Entered = true;
    }

    if (layer.Next.State >= 0) {
        // Both states keep moving at their own speed during the fade and both get Update.
        Advance(l, layer.Current, delta);
        Advance(l, layer.Next, delta);
        Queue(CallKind::Update, l, layer.Current);
        Queue(CallKind::Update, l, layer.Next);
        layer.FadeElapsed += delta;
        // The fade runs on the animator's scaled time, not on a state's speed. With a duration of
        // 0.25 and steps of 0.1, the third step reaches 0.3 and ends it; Next moves over with the
        // time it has reached and is sampled alone in that same step.
        if (layer.FadeElapsed >= layer.FadeDuration) {
            Queue(CallKind::Exit, l, layer.Current);
            layer.Current = layer.Next;
            layer.Next = {};
        }
        // Transitions are not looked for while a fade runs. A trigger set meanwhile stays set and
        // can be used once the fade is over.
        return;
    }

    // Saved first, since Advance overwrites the time and may clear Fresh, and the exit times are
    // tested against the whole advance.
    const float from = layer.Current.Time;
    const bool fresh = layer.Current.Fresh;
    Advance(l, layer.Current, delta);
    Queue(CallKind::Update, l, layer.Current);
    if (const AnimatorTransition* transition = FindTransition(l, from, layer.Current.Time, fresh)) {
        Fire(l, *transition);
    }
}

void Animator::Advance(int l, Playback& playback, float delta) {
    const AnimatorState& state = StateOf(l, playback.State);
    const float from = playback.Time;
    // Time is counted in passes of the state: 0.1 s at speed 2 over a length of 0.5 s adds 0.4.
    const float to = from + delta * StateSpeed(state) / StateLength(state);
    if (to > from) {
        if (const AnimationClip* clip = EventClip(state)) {
            CollectEvents(l, playback.State, *clip, from, to, playback.Fresh);
        }
        // Cleared only by a real advance. After a step of zero the state is still fresh, so an
        // event at its start is not lost.
        playback.Fresh = false;
    }
    playback.Time = to;
}

void Animator::CollectEvents(int l, int state, const AnimationClip& clip, float from, float to, bool fresh) {
    if (clip.Events.empty()) {
        return;
    }
    // Each event fires once per pass over its time, at k + Time/Length in (from, to]; a state's
    // first advance includes its start, so events at 0 fire when it begins.
    const float lastPass = clip.Loop ? std::floor(to) : 0.0f;
    // The pass before the current one matters for an event at the very end of the clip: in pass 0
    // it lies at 1.0, which is exactly where a fresh state started at 1.0 begins. A clip that does
    // not loop has pass 0 only, so its events do not repeat while the end is held.
    const float firstPass = clip.Loop ? std::max(std::floor(from) - 1.0f, lastPass - MaxEventPasses) : 0.0f;
    for (float pass = std::max(firstPass, 0.0f); pass <= lastPass; pass += 1.0f) {
        for (const AnimationEvent& event : clip.Events) {
            const float at = pass + event.Time / clip.Length;
            // An event at 0.5 s of a looping 1 s clip lies at 0.5 and 1.5; an advance from 0.9 to
            // 1.6 sends the second only.
            if ((at > from || (fresh && at == from)) && at <= to) {
                // Holds pointers into the bound controller's clip, which is why Dispatch drops the
                // list when the controller changes.
                PendingCall call{CallKind::Event, l, state, {}, &event, &clip};
                _calls.push_back(call);
            }
        }
    }
}

bool Animator::Holds(const AnimatorTransition& transition, float from, float to, bool fresh) const {
    if (transition.HasExitTime) {
        if (!Passes(transition.ExitTime, from, to, fresh)) {
            return false;
        }
    } else if (transition.Conditions.empty()) {
        // With neither an exit time nor a condition there is nothing to wait for, so such a
        // transition is never taken.
        return false;
    }
    // All conditions must hold. Triggers are only read here and cleared in Fire, so one stays set
    // when another condition of its transition fails.
    for (const AnimatorCondition& condition : transition.Conditions) {
        const ParameterValue& value = _parameters[condition.ParameterIndex];
        const bool isInt = _bound->Parameters[condition.ParameterIndex].Type == AnimatorParameterType::Int;
        // Thresholds are stored as floats; for Int parameters they are rounded to the nearest
        // whole number, halves away from zero, so 2.5 compares as 3.
        const int threshold = static_cast<int>(std::lround(condition.Threshold));
        bool ok = false;
        switch (condition.Mode) {
        case AnimatorConditionMode::True:
        case AnimatorConditionMode::Trigger:
            ok = value.Bool;
            break;
        case AnimatorConditionMode::False:
            ok = !value.Bool;
            break;
        case AnimatorConditionMode::Greater:
            ok = isInt ? value.Int > threshold : value.Float > condition.Threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = isInt ? value.Int < threshold : value.Float < condition.Threshold;
            break;
        case AnimatorConditionMode::Equals:
            ok = value.Int == threshold;
            break;
        case AnimatorConditionMode::NotEquals:
            ok = value.Int != threshold;
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The first transition that holds wins, in list order, with those from any state tried before the
// state's own.
const AnimatorTransition* Animator::FindTransition(int l, float from, float to, bool fresh) const {
    const AnimatorLayer& layer = _bound->Layers[l];
    const int current = _layers[l].Current.State;
    for (const AnimatorTransition& transition : layer.AnyStateTransitions) {
        // Without this, an any-state transition whose condition stays true would restart its own
        // destination step after step.
        if (!transition.CanTransitionToSelf && transition.DestinationIndex == current) {
            continue;
        }
        if (Holds(transition, from, to, fresh)) {
            return &transition;
        }
    }
    for (const AnimatorTransition& transition : layer.States[current].Transitions) {
        if (Holds(transition, from, to, fresh)) {
            return &transition;
        }
    }
    return nullptr;
}

void Animator::Fire(int l, const AnimatorTransition& transition) {
    // Only the triggers of the transition taken are used up. As layers step in order and share the
    // parameters, a trigger used by one layer is no longer set for the layers after it.
    for (const AnimatorCondition& condition : transition.Conditions) {
        if (condition.Mode == AnimatorConditionMode::Trigger) {
            _parameters[condition.ParameterIndex].Bool = false;
        }
    }
    LayerRuntime& layer = _layers[l];
    const Playback destination{transition.DestinationIndex, 0.0f, true};
    if (transition.Duration <= 0.0f) {
        Queue(CallKind::Exit, l, layer.Current);
        layer.Current = destination;
    } else {
        layer.Next = destination;
        // Starting at 0, the step that begins the fade still shows the old state at full weight.
        // The new one comes in as later steps add to FadeElapsed.
        layer.FadeElapsed = 0.0f;
        layer.FadeDuration = transition.Duration;
    }
    // Enter is sent when the fade begins, while the Exit of the old state waits until it ends, so
    // the two states overlap.
    Queue(CallKind::Enter, l, destination);
}

void Animator::Queue(CallKind kind, int l, const Playback& playback) {
    if (_behaviours[l][playback.State].empty()) {
        return;
    }
    // The info is taken now, so the hook sees the state as it was at this point of the step, even
    // if the layer moves on before Dispatch.
    _calls.push_back(PendingCall{kind, l, playback.State, Info(l, playback), nullptr, nullptr});
}

// ---- sampling and writing ------------------------------------------------------------------

void Animator::SampleLayer(int l) {
    _layerPose.Reset(_targets.size());
    const LayerRuntime& layer = _layers[l];
    if (layer.Next.State >= 0) {
        // FadeDuration is above 0 here, since Fire sets Next only for a positive duration. With
        // 0.1 of 0.25 elapsed, the new state gets 0.4 and the old one 0.6.
        const float w = std::clamp(layer.FadeElapsed / layer.FadeDuration, 0.0f, 1.0f);
        SampleState(layer.Current, l, 1.0f - w);
        SampleState(layer.Next, l, w);
    } else {
        SampleState(layer.Current, l, 1.0f);
    }
}

void Animator::SampleState(const Playback& playback, int l, float weight) {
    if (weight <= 0.0f) {
        return;
    }
    const AnimatorState& state = StateOf(l, playback.State);
    if (state.BlendTree) {
        const BlendTree1D& tree = *state.BlendTree;
        _blendWeights.resize(tree.Children.size());
        tree.Weights(_parameters[tree.ParameterIndex].Float, _blendWeights.data());
        for (size_t i = 0; i < tree.Children.size(); ++i) {
            if (_blendWeights[i] > 0.0f) {
                // The children share one normalised time, which keeps clips of different length in
                // step: 0.5 is 0.5 s into a 1 s clip and 1 s into a 2 s clip.
                SampleClip(*tree.Children[i].Clip.Resolved, playback.Time, weight * _blendWeights[i]);
            }
        }
    } else if (state.Clip.Resolved) {
        SampleClip(*state.Clip.Resolved, playback.Time, weight);
    }
}

void Animator::SampleClip(const AnimationClip& clip, float normalized, float weight) {
    // At 2.25, a looping clip is sampled at 0.25 of its length and one that does not loop at its
    // end.
    const float phase = clip.Loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0f);
    const float time = phase * clip.Length;
    const std::vector<int>& bindings = _bound->CurveBindings(clip);
    for (size_t c = 0; c < clip.Curves.size() && c < bindings.size(); ++c) {
        // Evaluate fills as many floats as the curve is wide; the rest must be zero because the
        // sums below take all four.
        float values[4] = {0, 0, 0, 0};
        clip.Curves[c].Evaluate(time, values);
        const int b = bindings[c];
        for (int i = 0; i < 4; ++i) {
            _layerPose.Sum[b][i] += values[i] * weight;
        }
        _layerPose.Weight[b] += weight;
    }
}

void Animator::Apply() {
    const AnimatorController* controller = _bound;
    // A written property's setter could swap this animator's controller: stop writing then.
    for (size_t b = 0; b < _targets.size() && _bound == controller; ++b) {
        if (_pose.Weight[b] > 0.0f) {
            Write(b, _pose.Sum[b].data());
        }
    }
}

// Finds the target on first use and keeps it. A failed lookup is repeated on each step, so an
// object or component added later is picked up; Reported only limits the log to one line per
// binding.
void Animator::Write(size_t b, const float* values) {
    const AnimationBinding& binding = _bound->Bindings()[b];
    BoundTarget& target = _targets[b];
    scene::Object* object = target.Object.Get();
    if (!object) {
        scene::Transform* transform =
            binding.Path.empty() ? &GetTransform() : GetTransform().Find(binding.Path);
        if (!transform) {
            if (!target.Reported) {
                target.Reported = true;
                Log::Write(Describe() + ": no object " + QuotedPath(binding.Path) + " below it to animate");
            }
            return;
        }
        object = &transform->GetObject();
        target.Object = object;
        // The remembered component belonged to the former object and has to be looked up again on
        // the new one.
        target.Component.Reset();
    }
    switch (binding.Property) {
    case CurveProperty::LocalPosition:
        object->GetTransform().LocalPosition = {values[0], values[1], values[2]};
        return;
    case CurveProperty::LocalRotation:
        // Keys, fades and layers mix the angles as plain degrees, so halfway between 0 and 90 is
        // 45; the quaternion is built only from the final result.
        object->GetTransform().LocalRotation = scene::EulerDegreesToQuat({values[0], values[1], values[2]});
        return;
    case CurveProperty::LocalScale:
        object->GetTransform().LocalScale = {values[0], values[1], values[2]};
        return;
    case CurveProperty::Active: {
        // The mixed value is a number between the keys, so it is cut at one half; exactly 0.5
        // means inactive. SetActive is called only on a change, not on each step.
        const bool active = values[0] > 0.5f;
        if (object->ActiveSelf() != active) {
            object->SetActive(active);
        }
        return;
    }
    case CurveProperty::Field:
        break;
    }
    scene::Component* component = target.Component.Get();
    if (!component) {
        component = object->GetComponent(binding.Component);
        const scene::FieldInfo* field = component && component->GetTypeInfo()
                                            ? component->GetTypeInfo()->FindField(binding.Field)
                                            : nullptr;
        // The width must match because SetFloats gets a bare pointer and no count.
        if (!field || field->FloatCount != binding.Width || !field->SetFloats) {
            if (!target.Reported) {
                target.Reported = true;
                Log::Write(Describe() + ": " + QuotedPath(object->Path()) + " has no " +
                           scene::Shortened(binding.Component) + "." + scene::Shortened(binding.Field) + " to animate");
            }
            return;
        }
        // Both are stored only after the checks have passed, so a remembered component always
        // comes with a usable field.
        target.Component = component;
        target.Field = field;
    }
    target.Field->SetFloats(*component, values);
}

void Animator::Dispatch() {
    const scene::Ref<Animator> self(this);
    const AnimatorController* controller = _bound;
    // Hooks may call back into this animator (parameters, Play): those act on the next step. One
    // that destroys it or swaps its controller ends the list.
    for (size_t i = 0; i < _calls.size(); ++i) {
        if (!self || _bound != controller) {
            return;
        }
        // Copied, because a hook may destroy the animator and its list with it while the call is
        // still being used.
        const PendingCall call = _calls[i];
        if (call.Kind == CallKind::Event) {
            const AnimationEvent& event = *call.Event;
            const int received =
                GetObject().SendMessage(event.Method, event.HasArgument ? &event.Argument : nullptr);
            if (received == 0) {
                if (!_silentEvents.contains(event.Method)) {
                    _silentEvents.insert(event.Method);
                    Log::Write(Describe() + ": no component on it has a method " + scene::Quoted(event.Method) +
                               " for the event of clip " + scene::Quoted(call.Clip->DisplayName()));
                }
            }
            continue;
        }
        const auto& behaviours = _behaviours[call.Layer][call.State];
        // An exception from one hook is logged and the remaining behaviours and calls still run.
        for (size_t b = 0; b < behaviours.size(); ++b) {
            StateMachineBehaviour& behaviour = *behaviours[b];
            try {
                switch (call.Kind) {
                case CallKind::Enter:
                    behaviour.OnStateEnter(*this, call.Info, call.Layer);
                    break;
                case CallKind::Update:
                    behaviour.OnStateUpdate(*this, call.Info, call.Layer);
                    break;
                case CallKind::Exit:
                    behaviour.OnStateExit(*this, call.Info, call.Layer);
                    break;
                case CallKind::Event:
                    break;
                }
            } catch (const std::exception& e) {
                Log::Write(Describe() + ": state " + scene::Quoted(call.Info.Name) + ": a behaviour hook failed: " +
                           e.what());
            }
            // Has to come before `behaviours` is used again: it refers into _behaviours, which is
            // gone or emptied once the animator is destroyed or its controller swapped.
            if (!self || _bound != controller) {
                return;
            }
        }
    }
}

} // namespace engine::anim
