/*
 * Loads animator controllers from JSON, writes them back and resolves the names they contain. The
 * field codecs and their Read helpers turn JSON into parameters, layers, states and clips,
 * throwing a FieldError at the first bad value. Names that refer to other parts of the controller
 * stay plain text while reading; Validate then runs Compile, which turns them into indices and
 * clip pointers once the fields are filled. Compile also merges the curves of the clips in use
 * into one binding list, so clips that animate the same target share an entry. The Write helpers
 * save the names and leave out the indices, which the next load works out again.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimJson.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>
#include <set>

namespace engine::anim {
namespace {

using json::Json;
using json::Quote;
using scene::FieldError;

// Used in both directions: Choice picks the value while reading, NameOf gives the text for saving
// and for error messages. Changing a string here changes the file format.
constexpr std::pair<AnimatorParameterType, std::string_view> TypeNames[] = {
    {AnimatorParameterType::Float, "Float"},
    {AnimatorParameterType::Int, "Int"},
    {AnimatorParameterType::Bool, "Bool"},
    {AnimatorParameterType::Trigger, "Trigger"},
};
constexpr std::pair<AnimatorConditionMode, std::string_view> ModeNames[] = {
    {AnimatorConditionMode::True, "True"},       {AnimatorConditionMode::False, "False"},
    {AnimatorConditionMode::Greater, "Greater"}, {AnimatorConditionMode::Less, "Less"},
    {AnimatorConditionMode::Equals, "Equals"},   {AnimatorConditionMode::NotEquals, "NotEquals"},
    {AnimatorConditionMode::Trigger, "Trigger"},
};

// An asset clip is loaded at once, but an inline name is only stored: the clip it names is looked
// up in Compile, so a layer can be read without the controller's clips at hand.
ClipSource ReadClipSource(const Json& value, scene::ReadContext& context) {
    ClipSource source;
    if (value.is_string()) {
        source.InlineName = value.get<std::string>();
        if (source.InlineName.empty()) {
            throw FieldError("'Clip': the clip name is empty");
        }
        return source;
    }
    // The order of these tests matters: a const Json must not be indexed with a key it lacks, so
    // contains comes before value["asset"]. The size test turns away objects that carry further
    // keys beside "asset".
    if (!value.is_object() || value.size() != 1 || !value.contains("asset") || !value["asset"].is_string()) {
        throw FieldError(R"('Clip': expected the name of a clip in "Clips" or {"asset": "<clip file>"})");
    }
    const std::string path = value["asset"].get<std::string>();
    scene::Handled* loaded = nullptr;
    try {
        // A failed load is thrown again as a FieldError, so that it names this clip's path and is
        // reported like other bad fields.
        loaded = &context.LoadAsset(path);
    } catch (const scene::LoadError& e) {
        throw FieldError("'Clip': the clip " + Quote(path) + " does not load: " + e.what());
    }
    // The pointer form of dynamic_cast gives null for an asset of another type, which the next
    // test turns into an error that names the path.
    auto* clip = dynamic_cast<AnimationClip*>(loaded);
    if (!clip) {
        throw FieldError("'Clip': " + Quote(path) + " is not an AnimationClip");
    }
    source.Asset = clip;
    return source;
}

// The asset wins if both are set. A source with neither comes out as an empty string, which
// ReadClipSource refuses, so WriteState leaves out the key for an empty clip.
Json WriteClipSource(const ClipSource& source) {
    if (source.Asset) {
        return {{"asset", source.Asset->AssetPath()}};
    }
    return source.InlineName;
}

// Checks only the shape of the condition. Whether the parameter exists and the mode suits its type
// is settled in Compile, so a Bool condition without a "Mode" is read as Trigger here and refused
// there.
AnimatorCondition ReadCondition(const Json& v) {
    json::CheckObject(v, {"Parameter", "Mode", "Threshold"});
    AnimatorCondition condition;
    condition.Parameter = json::String(v, "Parameter", true);
    // A trigger's condition needs no mode; the mode is checked against the type on load.
    condition.Mode =
        json::Find(v, "Mode") ? json::Choice(v, "Mode", ModeNames) : AnimatorConditionMode::Trigger;
    condition.Threshold = json::Number(v, "Threshold", 0.0f);
    return condition;
}

// `anyState` decides whether "CanTransitionToSelf" is among the accepted keys. Where the key is
// absent the field is true.
AnimatorTransition ReadTransition(const Json& v, bool anyState) {
    if (anyState) {
        json::CheckObject(v,
                          {"To", "Conditions", "HasExitTime", "ExitTime", "Duration", "CanTransitionToSelf"});
    } else {
        json::CheckObject(v, {"To", "Conditions", "HasExitTime", "ExitTime", "Duration"});
    }
    AnimatorTransition transition;
    transition.Destination = json::String(v, "To", true);
    transition.HasExitTime = json::Bool(v, "HasExitTime", false);
    transition.ExitTime = json::Number(v, "ExitTime", 1.0f);
    transition.Duration = json::Number(v, "Duration", 0.0f);
    transition.CanTransitionToSelf = json::Bool(v, "CanTransitionToSelf", true);
    // Written as a negated comparison so that NaN fails too, as every comparison with NaN is
    // false; isfinite then catches infinity. Values above 1 pass, for example 2.5.
    if (!(transition.ExitTime >= 0.0f) || !std::isfinite(transition.ExitTime)) {
        throw FieldError("'ExitTime' must be 0 or more (a normalised time of the state)");
    }
    if (!(transition.Duration >= 0.0f) || !std::isfinite(transition.Duration)) {
        throw FieldError("'Duration' must be 0 or more seconds");
    }
    const Json& conditions = json::Array(v, "Conditions");
    // The index becomes part of the error's place and counts from 0, so the third entry is
    // reported as "condition 2".
    for (size_t i = 0; i < conditions.size(); ++i) {
        json::Within("condition " + std::to_string(i),
                     [&] { transition.Conditions.push_back(ReadCondition(conditions[i])); });
    }
    return transition;
}

// The mode is written for every condition, including triggers, where reading could do without it.
// DestinationIndex and ParameterIndex are left out because Compile derives them from the names.
Json WriteTransition(const AnimatorTransition& transition, bool anyState) {
    Json conditions = Json::array();
    for (const AnimatorCondition& c : transition.Conditions) {
        conditions.push_back({{"Parameter", c.Parameter},
                              {"Mode", json::NameOf(c.Mode, ModeNames)},
                              {"Threshold", c.Threshold}});
    }
    Json out = {{"To", transition.Destination},
                {"Conditions", conditions},
                {"HasExitTime", transition.HasExitTime},
                {"ExitTime", transition.ExitTime},
                {"Duration", transition.Duration}};
    // Written for any-state transitions only, to match the keys ReadTransition accepts for each
    // kind.
    if (anyState) {
        out["CanTransitionToSelf"] = transition.CanTransitionToSelf;
    }
    return out;
}

// The result is a recipe, not a behaviour: the type plus the raw JSON of its fields. The instance
// made here to test them is destroyed on return.
StateBehaviourDef ReadBehaviour(const Json& v, scene::ReadContext& context) {
    if (!v.is_object()) {
        throw FieldError(std::string("expected an object, got ") + v.type_name());
    }
    const std::string typeName = json::String(v, "type", true);
    const scene::TypeInfo* type = scene::TypeRegistry::Instance().Find(typeName);
    // A type can be registered without a Create function, so it is tested before the call below.
    if (!type || !type->Create) {
        throw FieldError("'type': no state behaviour type " + Quote(typeName));
    }
    std::unique_ptr<scene::Handled> probe = type->Create();
    // Find goes by name alone and may return a type of another kind. Looking at a real instance
    // settles whether it derives from StateMachineBehaviour.
    if (!dynamic_cast<StateMachineBehaviour*>(probe.get())) {
        throw FieldError("'type': " + Quote(typeName) + " is not a state behaviour");
    }
    StateBehaviourDef def;
    def.Type = type;
    // Read into a throwaway instance now, so a bad field fails the load and not a later animator.
    for (const auto& entry : v.items()) {
        const std::string& key = entry.key();
        const Json& value = entry.value();
        // This key chooses the class and is not one of its fields, so it must skip the field
        // lookup, which would refuse it. WriteState adds it back from the type's name.
        if (key == "type") {
            continue;
        }
        const scene::FieldInfo* field = type->FindField(key);
        if (!field) {
            throw FieldError(Quote(typeName) + " has no field " + Quote(key));
        }
        json::Within(Quote(key), [&] { field->Read(*probe, value, context); });
        // Keeps the JSON as it stood in the file, not the value read into the probe, so saving
        // gives back what was loaded.
        def.Fields[key] = value;
    }
    return def;
}

// Children are kept in file order, which the threshold check makes ascending order as well; the
// tree is never empty.
BlendTree1D ReadBlendTree(const Json& v, scene::ReadContext& context) {
    json::CheckObject(v, {"Parameter", "Children"});
    BlendTree1D tree;
    tree.Parameter = json::String(v, "Parameter", true);
    const Json& children = json::Array(v, "Children");
    if (children.empty()) {
        throw FieldError("'Children': a blend tree needs at least one clip");
    }
    for (size_t i = 0; i < children.size(); ++i) {
        json::Within("child " + std::to_string(i), [&] {
            json::CheckObject(children[i], {"Clip", "Threshold"});
            BlendTreeChild child;
            // Tested before children[i]["Clip"] below, since indexing a const Json with a missing
            // key is not allowed.
            if (!json::Find(children[i], "Clip")) {
                throw FieldError("'Clip' is missing");
            }
            child.Clip = ReadClipSource(children[i]["Clip"], context);
            child.Threshold = json::Number(children[i], "Threshold", 0.0f);
            // Each threshold must be strictly above the one before: 0, 0.5, 1 passes, while 0, 1,
            // 1 fails at child 2. Equal neighbours would leave a gap of zero between two clips.
            // The first child has nothing to compare with, so its value is free.
            if (!tree.Children.empty() && !(child.Threshold > tree.Children.back().Threshold)) {
                throw FieldError("'Threshold': thresholds must increase from child to child");
            }
            tree.Children.push_back(std::move(child));
        });
    }
    return tree;
}

// A state may have neither a clip nor a blend tree; its Clip then stays empty and Compile leaves
// it unresolved.
AnimatorState ReadState(const Json& v, scene::ReadContext& context) {
    json::CheckObject(v,
                      {"Name", "Clip", "BlendTree", "Speed", "SpeedParameter", "Behaviours", "Transitions"});
    AnimatorState state;
    state.Name = json::String(v, "Name", true);
    if (state.Name.empty()) {
        throw FieldError("'Name' is empty");
    }
    // Derived from the name on each load and not saved, so code that changes Name must set the
    // hash again.
    state.NameHash = AnimatorController::StringToHash(state.Name);
    // From here on errors carry the state's name. The checks above run outside because the name is
    // not yet known to be usable.
    json::Within("state " + Quote(state.Name), [&] {
        if (json::Find(v, "Clip") && json::Find(v, "BlendTree")) {
            throw FieldError("a state plays a 'Clip' or a 'BlendTree', not both");
        }
        if (const Json* clip = json::Find(v, "Clip")) {
            state.Clip = ReadClipSource(*clip, context);
        }
        if (const Json* tree = json::Find(v, "BlendTree")) {
            json::Within("'BlendTree'", [&] { state.BlendTree = ReadBlendTree(*tree, context); });
        }
        state.Speed = json::Number(v, "Speed", 1.0f);
        // Only infinities and NaN are refused; zero and negative speeds load.
        if (!std::isfinite(state.Speed)) {
            throw FieldError("'Speed' must be a finite number");
        }
        // Optional: an empty name means that no parameter is used, and Compile then sets the index
        // to -1.
        state.SpeedParameter = json::String(v, "SpeedParameter", false);
        const Json& behaviours = json::Array(v, "Behaviours");
        for (size_t i = 0; i < behaviours.size(); ++i) {
            json::Within("behaviour " + std::to_string(i),
                         [&] { state.Behaviours.push_back(ReadBehaviour(behaviours[i], context)); });
        }
        const Json& transitions = json::Array(v, "Transitions");
        for (size_t i = 0; i < transitions.size(); ++i) {
            json::Within("transition " + std::to_string(i),
                         [&] { state.Transitions.push_back(ReadTransition(transitions[i], false)); });
        }
    });
    return state;
}

// "Clip", "BlendTree" and "SpeedParameter" are written only when set, since ReadState gives
// meaning to their presence. The behaviour and transition arrays are written even when empty.
Json WriteState(const AnimatorState& state) {
    Json out = {{"Name", state.Name}, {"Speed", state.Speed}};
    if (!state.Clip.IsEmpty()) {
        out["Clip"] = WriteClipSource(state.Clip);
    }
    if (state.BlendTree) {
        Json children = Json::array();
        for (const BlendTreeChild& child : state.BlendTree->Children) {
            children.push_back({{"Clip", WriteClipSource(child.Clip)}, {"Threshold", child.Threshold}});
        }
        out["BlendTree"] = {{"Parameter", state.BlendTree->Parameter}, {"Children", children}};
    }
    if (!state.SpeedParameter.empty()) {
        out["SpeedParameter"] = state.SpeedParameter;
    }
    Json behaviours = Json::array();
    for (const StateBehaviourDef& def : state.Behaviours) {
        // Starts from a copy of the stored fields, which never include "type" because
        // ReadBehaviour skips it, and then adds the type's name.
        Json entry = def.Fields;
        entry["type"] = def.Type->Name;
        behaviours.push_back(std::move(entry));
    }
    out["Behaviours"] = std::move(behaviours);
    Json transitions = Json::array();
    for (const AnimatorTransition& t : state.Transitions) {
        transitions.push_back(WriteTransition(t, false));
    }
    out["Transitions"] = std::move(transitions);
    return out;
}

} // namespace
} // namespace engine::anim

// One JSON key, "Default", serves three members: the parameter's type decides whether it is read
// into or written from DefaultFloat, DefaultInt or DefaultBool. The other two keep their initial
// values.
template <> struct engine::scene::FieldCodec<engine::anim::AnimatorParameter> {
    static void Read(anim::AnimatorParameter& out, const nlohmann::json& v, ReadContext&) {
        using namespace engine::anim;
        json::CheckObject(v, {"Name", "Type", "Default"});
        AnimatorParameter parameter;
        parameter.Name = json::String(v, "Name", true);
        if (parameter.Name.empty()) {
            throw FieldError("'Name' is empty");
        }
        json::Within("parameter " + Quote(parameter.Name), [&] {
            parameter.Type = json::Choice(v, "Type", TypeNames);
            switch (parameter.Type) {
            case AnimatorParameterType::Float:
                parameter.DefaultFloat = json::Number(v, "Default", 0.0f);
                break;
            case AnimatorParameterType::Int:
                parameter.DefaultInt = json::Integer(v, "Default", 0);
                break;
            case AnimatorParameterType::Bool:
                parameter.DefaultBool = json::Bool(v, "Default", false);
                break;
            case AnimatorParameterType::Trigger:
                if (json::Find(v, "Default")) {
                    throw FieldError("'Default': a trigger starts unset and has no default");
                }
                break;
            }
        });
        // Reached only when nothing threw, so a failed read leaves `out` as it was. The layer and
        // clip codecs below build a local object for the same reason.
        out = std::move(parameter);
    }
    static nlohmann::json Write(const anim::AnimatorParameter& p) {
        using namespace engine::anim;
        nlohmann::json out = {{"Name", p.Name}, {"Type", json::NameOf(p.Type, TypeNames)}};
        switch (p.Type) {
        case AnimatorParameterType::Float:
            out["Default"] = p.DefaultFloat;
            break;
        case AnimatorParameterType::Int:
            out["Default"] = p.DefaultInt;
            break;
        case AnimatorParameterType::Bool:
            out["Default"] = p.DefaultBool;
            break;
        // No "Default" is written, because Read refuses one on a trigger and the saved file would
        // not load.
        case AnimatorParameterType::Trigger:
            break;
        }
        return out;
    }
};

// Reads a layer without looking across its parts: duplicate state names, the default state and the
// transitions' destinations are checked in Compile, when all states are present.
template <> struct engine::scene::FieldCodec<engine::anim::AnimatorLayer> {
    static void Read(anim::AnimatorLayer& out, const nlohmann::json& v, ReadContext& context) {
        using namespace engine::anim;
        json::CheckObject(v, {"Name", "Weight", "DefaultState", "States", "AnyStateTransitions"});
        AnimatorLayer layer;
        layer.Name = json::String(v, "Name", false, "Base Layer");
        layer.Weight = json::Number(v, "Weight", 1.0f);
        // Both ends are allowed, and the negated form also turns away NaN.
        if (!(layer.Weight >= 0.0f && layer.Weight <= 1.0f)) {
            throw FieldError("'Weight' must be between 0 and 1");
        }
        // May stay empty, in which case Compile takes the first state as the default.
        layer.DefaultState = json::String(v, "DefaultState", false);
        const nlohmann::json& states = json::Array(v, "States");
        // Compile falls back to state 0 without looking at the count, so it relies on a layer
        // having at least one state.
        if (states.empty()) {
            throw FieldError("'States': a layer needs at least one state");
        }
        for (size_t i = 0; i < states.size(); ++i) {
            // Not wrapped in Within like the transitions below, because ReadState adds the state's
            // name to its errors itself.
            layer.States.push_back(ReadState(states[i], context));
        }
        const nlohmann::json& any = json::Array(v, "AnyStateTransitions");
        for (size_t i = 0; i < any.size(); ++i) {
            json::Within("any-state transition " + std::to_string(i),
                         [&] { layer.AnyStateTransitions.push_back(ReadTransition(any[i], true)); });
        }
        out = std::move(layer);
    }
    static nlohmann::json Write(const anim::AnimatorLayer& layer) {
        using namespace engine::anim;
        nlohmann::json states = nlohmann::json::array();
        for (const AnimatorState& state : layer.States) {
            states.push_back(WriteState(state));
        }
        nlohmann::json any = nlohmann::json::array();
        for (const AnimatorTransition& t : layer.AnyStateTransitions) {
            any.push_back(WriteTransition(t, true));
        }
        return {{"Name", layer.Name},
                {"Weight", layer.Weight},
                {"DefaultState", layer.DefaultState},
                {"States", states},
                {"AnyStateTransitions", any}};
    }
};

// Reads and writes an inline clip through AnimationClip's own reflected fields, so a field added
// to its reflection is handled here without a change. "Name" must stay one of them: it is
// required, and the loop refuses keys that have no field.
template <> struct engine::scene::FieldCodec<std::unique_ptr<engine::anim::AnimationClip>> {
    static void Read(std::unique_ptr<anim::AnimationClip>& out, const nlohmann::json& v,
                     ReadContext& context) {
        using namespace engine::anim;
        if (!v.is_object()) {
            throw FieldError(std::string("expected a clip object, got ") + v.type_name());
        }
        auto clip = std::make_unique<AnimationClip>();
        // Read ahead of the loop so that errors in the other fields can name the clip, whatever
        // the order of the keys.
        clip->Name = json::String(v, "Name", true);
        if (clip->Name.empty()) {
            throw FieldError("'Name' is empty");
        }
        const scene::TypeInfo& type = *scene::TypeInfoOf<AnimationClip>();
        json::Within("clip " + Quote(clip->Name), [&] {
            for (const auto& entry : v.items()) {
                const std::string& key = entry.key();
                const nlohmann::json& value = entry.value();
                const scene::FieldInfo* field = type.FindField(key);
                if (!field) {
                    throw FieldError("a clip has no field " + Quote(key));
                }
                json::Within(Quote(key), [&] { field->Read(*clip, value, context); });
            }
            // Runs after the loop, when all fields present in the JSON have been set, and inside
            // Within so that its errors name the clip too.
            clip->Validate();
        });
        out = std::move(clip);
    }
    static nlohmann::json Write(const std::unique_ptr<anim::AnimationClip>& clip) {
        nlohmann::json out = nlohmann::json::object();
        // A null pointer gives an empty object instead of being dereferenced.
        if (clip) {
            for (const scene::FieldInfo& field : scene::TypeInfoOf<anim::AnimationClip>()->Fields) {
                out[field.Name] = field.Write(*clip);
            }
        }
        return out;
    }
};

namespace engine::anim {

ENGINE_REFLECT(AnimatorController);

// These strings are the top-level keys of a controller file. The binding tables are not registered
// because Compile rebuilds them. The codec specialisations stand above this point since C++ needs
// a specialisation declared before its first use.
void AnimatorController::Reflect(scene::TypeBuilder<AnimatorController>& type) {
    type.Field("Parameters", &AnimatorController::Parameters)
        .Field("Layers", &AnimatorController::Layers)
        .Field("Clips", &AnimatorController::Clips);
}

// The 32-bit FNV-1a hash: each byte is xored in, then multiplied, with unsigned arithmetic
// wrapping modulo 2^32. The cast to uint8_t matters where char is signed, as bytes from 0x80 up
// would otherwise be sign-extended and give another hash. The result is often negative: "a" gives
// 0xE40C292C, returned as -468965076. Case counts, and two names can share a hash.
int32_t AnimatorController::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// Returns a position in Parameters, or -1. Compile stores these positions in conditions, blend
// trees and states, so reordering or removing parameters makes them wrong until Compile runs
// again.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < Parameters.size(); ++i) {
        if (Parameters[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A layer out of range gives -1, the same answer as an unknown name, so callers need not check it
// first. State names are unique only within a layer, which is why the layer is needed.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(Layers.size())) {
        return -1;
    }
    const std::vector<AnimatorState>& states = Layers[layer].States;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Searches the controller's inline clips only; clips that states refer to as assets are not found
// here. The pointer belongs to Clips and is valid only as long as that entry lives.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const auto& clip : Clips) {
        if (clip && clip->Name == name) {
            return clip.get();
        }
    }
    return nullptr;
}

// Entry i is the position in the binding list of the clip's curve i. The lookup goes by the clip's
// address, so a copy of a clip is unknown and gets the shared empty list, which is static so that
// the reference stays valid. Compile clears the table, and references taken earlier must not be
// used after it.
const std::vector<int>& AnimatorController::CurveBindings(const AnimationClip& clip) const {
    static const std::vector<int> none;
    const auto it = _curveBindings.find(&clip);
    return it == _curveBindings.end() ? none : it->second;
}

// The hook is const but Compile writes indices and tables, so the controller must not itself be a
// const object: writing to one through const_cast is undefined.
void AnimatorController::Validate() const {
    // The loader's one hook after the fields are read: resolving names here leaves every loaded
    // controller ready to play.
    const_cast<AnimatorController*>(this)->Compile();
}

// Gives each curve of a clip its place in the shared binding list. If the first clip animates
// targets P and Q it gets [0, 1]; a second that animates Q and R gets [1, 2], and the list holds
// three bindings, not four.
void AnimatorController::AddClip(const AnimationClip& clip) {
    // Several states may play one clip. Without this return its indices would be appended again
    // and no longer line up with its curves.
    if (_curveBindings.contains(&clip)) {
        return;
    }
    // Creates the entry even for a clip without curves, so that it too counts as already added.
    std::vector<int>& indices = _curveBindings[&clip];
    for (const AnimationCurve& curve : clip.Curves) {
        AnimationBinding binding{curve.Path, curve.Property, curve.Component, curve.Field, curve.Width};
        int index = -1;
        // The search runs on after a match, which is harmless to the result: a binding is appended
        // only when no entry matched.
        for (size_t i = 0; i < _bindings.size(); ++i) {
            if (_bindings[i].SameTarget(binding)) {
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            // Taken before push_back, when the size is still the position the new binding will
            // get.
            index = static_cast<int>(_bindings.size());
            _bindings.push_back(std::move(binding));
        }
        indices.push_back(index);
    }
}

// Order matters here: names are proved unique before any of them is looked up, because the Find
// methods return the first match and would hide a second one. The tables are cleared first, since
// they are keyed by clip addresses that may have changed. A FieldError part way leaves some names
// resolved and others not, so such a controller is not ready to play.
void AnimatorController::Compile() {
    _bindings.clear();
    _curveBindings.clear();

    std::set<std::string, std::less<>> names;
    for (const AnimatorParameter& parameter : Parameters) {
        if (!names.insert(parameter.Name).second) {
            throw FieldError("parameter " + Quote(parameter.Name) + " is declared twice");
        }
    }
    // The set is reused but emptied, as parameters and clips have separate names: both may be
    // called "Open".
    names.clear();
    for (const auto& clip : Clips) {
        if (!names.insert(clip->Name).second) {
            throw FieldError("clip " + Quote(clip->Name) + " is declared twice");
        }
    }
    if (Layers.empty()) {
        throw FieldError("'Layers': a controller needs at least one layer");
    }

    // Returns a reference into Parameters, which stays valid because Compile never resizes that
    // vector. `what` tells the error who asked.
    const auto parameterOf = [&](const std::string& name,
                                 const std::string& what) -> const AnimatorParameter& {
        const int index = FindParameter(name);
        if (index < 0) {
            throw FieldError(what + ": no parameter " + Quote(name));
        }
        return Parameters[index];
    };
    // An asset takes precedence over an inline name, and a source with neither is left alone.
    // Resolved is a plain pointer into the asset or into Clips, so exchanging either calls for
    // another Compile. A clip reaches the binding list only through here, so inline clips that
    // nothing plays add no bindings.
    const auto resolveClip = [&](ClipSource& source) {
        if (source.Asset) {
            source.Resolved = source.Asset.Get();
        } else if (!source.InlineName.empty()) {
            source.Resolved = FindClip(source.InlineName);
            if (!source.Resolved) {
                throw FieldError("'Clip': no clip " + Quote(source.InlineName) + " in 'Clips'");
            }
        }
        if (source.Resolved) {
            AddClip(*source.Resolved);
        }
    };

    for (size_t l = 0; l < Layers.size(); ++l) {
        AnimatorLayer& layer = Layers[l];
        const std::string layerPlace = "layer " + Quote(layer.Name);
        // The destination is searched in the transition's own layer, so a transition cannot lead
        // into another one. All states have been read by now, so it may name a state that comes
        // later in the file.
        const auto resolveTransition = [&](AnimatorTransition& transition, const std::string& place) {
            transition.DestinationIndex = FindState(static_cast<int>(l), transition.Destination);
            if (transition.DestinationIndex < 0) {
                throw FieldError(place + ": 'To': no state " + Quote(transition.Destination) + " in " +
                                 layerPlace);
            }
            for (size_t c = 0; c < transition.Conditions.size(); ++c) {
                AnimatorCondition& condition = transition.Conditions[c];
                const std::string where = place + ": condition " + std::to_string(c);
                // Throws for an unknown name, so the FindParameter call on the next line cannot
                // return -1.
                const AnimatorParameter& parameter = parameterOf(condition.Parameter, where);
                condition.ParameterIndex = FindParameter(condition.Parameter);
                using Mode = AnimatorConditionMode;
                // Stays false unless the type's case accepts the mode. Equals on a Float is
                // refused, for example, while an Int takes it along with NotEquals, Greater and
                // Less.
                bool fits = false;
                switch (parameter.Type) {
                case AnimatorParameterType::Bool:
                    fits = condition.Mode == Mode::True || condition.Mode == Mode::False;
                    break;
                case AnimatorParameterType::Trigger:
                    fits = condition.Mode == Mode::Trigger;
                    break;
                case AnimatorParameterType::Float:
                    fits = condition.Mode == Mode::Greater || condition.Mode == Mode::Less;
                    break;
                case AnimatorParameterType::Int:
                    fits = condition.Mode == Mode::Greater || condition.Mode == Mode::Less ||
                           condition.Mode == Mode::Equals || condition.Mode == Mode::NotEquals;
                    break;
                }
                if (!fits) {
                    throw FieldError(where + ": mode " + Quote(json::NameOf(condition.Mode, ModeNames)) +
                                     " does not apply to the " +
                                     std::string(json::NameOf(parameter.Type, TypeNames)) + " parameter " +
                                     Quote(parameter.Name));
                }
            }
        };

        // Made anew for each layer, so two layers may both have a state called "Idle". The check
        // covers the whole layer before FindState is first used on it.
        std::set<std::string, std::less<>> stateNames;
        for (AnimatorState& state : layer.States) {
            if (!stateNames.insert(state.Name).second) {
                throw FieldError(layerPlace + ": state " + Quote(state.Name) + " is declared twice");
            }
        }
        if (layer.DefaultState.empty()) {
            layer.DefaultStateIndex = 0;
        } else {
            layer.DefaultStateIndex = FindState(static_cast<int>(l), layer.DefaultState);
            if (layer.DefaultStateIndex < 0) {
                throw FieldError(layerPlace + ": 'DefaultState': no state " + Quote(layer.DefaultState));
            }
        }
        for (AnimatorState& state : layer.States) {
            const std::string place = layerPlace + ": state " + Quote(state.Name);
            json::Within(place, [&] {
                resolveClip(state.Clip);
                if (state.BlendTree) {
                    const AnimatorParameter& parameter =
                        parameterOf(state.BlendTree->Parameter, "'BlendTree'");
                    if (parameter.Type != AnimatorParameterType::Float) {
                        throw FieldError("'BlendTree': the parameter " + Quote(parameter.Name) +
                                         " is not a Float");
                    }
                    // Looked up by name again because parameterOf returns the parameter itself and
                    // not its position.
                    state.BlendTree->ParameterIndex = FindParameter(parameter.Name);
                    for (size_t c = 0; c < state.BlendTree->Children.size(); ++c) {
                        json::Within("'BlendTree': child " + std::to_string(c),
                                     [&] { resolveClip(state.BlendTree->Children[c].Clip); });
                    }
                }
                // Reset first, so that compiling again after SpeedParameter was emptied does not
                // keep the old index.
                state.SpeedParameterIndex = -1;
                if (!state.SpeedParameter.empty()) {
                    const AnimatorParameter& parameter =
                        parameterOf(state.SpeedParameter, "'SpeedParameter'");
                    if (parameter.Type != AnimatorParameterType::Float) {
                        throw FieldError("'SpeedParameter': " + Quote(parameter.Name) + " is not a Float");
                    }
                    state.SpeedParameterIndex = FindParameter(parameter.Name);
                }
            });
            // Stands outside the Within block because resolveTransition puts `place` into its
            // messages itself; inside, the layer and state would be named twice.
            for (size_t t = 0; t < state.Transitions.size(); ++t) {
                resolveTransition(state.Transitions[t], place + ": transition " + std::to_string(t));
            }
        }
        for (size_t t = 0; t < layer.AnyStateTransitions.size(); ++t) {
            resolveTransition(layer.AnyStateTransitions[t],
                              layerPlace + ": any-state transition " + std::to_string(t));
        }
    }
}

} // namespace engine::anim
