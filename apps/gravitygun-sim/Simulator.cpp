/*
 * Plays a scripted scenario or replays a recording in a headless engine and gives the verdict as a
 * number: 0 when everything held, 1 when a check or the final hash differed, 2 when the run could
 * not be set up or carried through. Both ways share Start, which prepares the state and loads the
 * scene, and Tick, which plays one frame. Log lines and effects gather in pending lists through
 * observers, and Tick moves them into the frame's lists for the checks and the trace. Values
 * wanted in the middle of a frame must be asked for before Tick, because the pipeline's observer
 * takes them while it runs.
 */
#include "apps/gravitygun-sim/Simulator.h"

#include "apps/gravitygun-sim/EndState.h"
#include "apps/gravitygun-sim/Recorder.h"
#include "apps/gravitygun-sim/Steps.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/ecs/EntityOwner.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeInfo.h"
#include "game/autoplay/AutoPilot.h"
#include "game/core/ComponentCatalog.h"
#include "game/core/Game.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiModule.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKInterfaceDesktop.h"
#include "game/ui/localization/Localization.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace sim {
namespace {

using nlohmann::json;
using engine::prefs::Prefs;

// Uses the text the scene codec writes for the state, so scenarios and traces speak of states by
// name and not by number.
std::string GameStateName(GameState state) {
    return engine::scene::FieldCodec<GameState>::Write(state).get<std::string>();
}

/// Numbers compare with a tolerance, arrays element by element, objects key by key, everything
/// else exactly. Walks nested values with a list of its own, so no depth can run out of stack.
bool Matches(const json& actual, const json& expected, double tolerance) {
    // Holds pointers into the caller's two values, which outlive the loop, so nested parts are
    // compared without being copied.
    std::vector<std::pair<const json*, const json*>> pending{{&actual, &expected}};
    while (!pending.empty()) {
        // The pair is copied out first, because pop_back destroys the element it came from.
        const auto [a, e] = pending.back();
        pending.pop_back();
        if (a->is_number() && e->is_number()) {
            // Written as a negated "within tolerance" so that a NaN on either side fails; a plain
            // "greater than" would let it pass. With a tolerance of 0.0001, 1.00005 matches 1 and
            // 1.0002 does not. An integer 3 matches 3.0, since both are compared as doubles.
            if (!(std::abs(a->get<double>() - e->get<double>()) <= tolerance)) {
                return false;
            }
        } else if (a->is_array() && e->is_array()) {
            // Checked first so that the index below stays inside both arrays; [1, 2] does not
            // match [1, 2, 3].
            if (a->size() != e->size()) {
                return false;
            }
            for (size_t i = 0; i < a->size(); ++i) {
                pending.emplace_back(&(*a)[i], &(*e)[i]);
            }
        } else if (a->is_object() && e->is_object()) {
            // Equal sizes, together with each actual key being found in the expected object, mean
            // the key sets are the same. An expectation that lists just some of the keys therefore
            // fails here.
            if (a->size() != e->size()) {
                return false;
            }
            for (auto item = a->begin(); item != a->end(); ++item) {
                const auto other = e->find(item.key());
                if (other == e->end()) {
                    return false;
                }
                pending.emplace_back(&item.value(), &*other);
            }
        } else if (a->is_structured() || e->is_structured() || *a != *e) {
            return false;
        }
    }
    return true;
}

// Null while no world is registered. Callers turn that into a count of 0 or a JSON null and do not
// treat it as an error.
engine::ecs::World* CurrentWorld() { return Service<engine::ecs::World>::Get(); }

/// A value as echoed in a message, cut short when long.
std::string Shown(const json& value) {
    constexpr size_t Longest = 120;
    // The replace handler puts a substitute character where the text is not valid UTF-8. The
    // default handler would throw, and the message about a bad value would be lost.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > Longest) {
        text.resize(Longest);
        text += "...";
    }
    return text;
}

} // namespace

// Sets up the process-wide state a run depends on, then builds the engine. The sink and the
// observer are added before the engine, so lines and effects from its construction are caught and
// count towards the first frame. Both capture this object's address, so it must stay in place
// until the destructor removes them.
Simulator::Simulator(Options options) : _options(std::move(options)) {
    engine::Log::SetEcho(false);
    _logSink = engine::Log::AddSink([this](std::string_view line) { _pending.emplace_back(line); });
    _effectObserver = engine::EffectLog::AddObserver(
        [this](engine::EffectKind kind, std::string_view name, uint64_t source) {
            // Within one frame, effects of the same kind from the same source count once, whatever
            // their names. Two sounds from source 7 give one entry, while a sound and a haptic
            // from it give two. Source 0 stands for no known source and is not merged, so two
            // sounds from it give two entries.
            for (const StartedEffect& seen : _pendingEffects) {
                if (source && seen.Source == source && seen.Kind == kind) {
                    return;
                }
            }
            _pendingEffects.push_back({kind, std::string(name), source});
        });
    // Input is shared by the whole process, so what an earlier simulator left in it is dropped
    // before the engine starts.
    engine::input::Input::Reset();
    // A run is a launch: it starts without a language table, as the game does.
    Localization::Reset();
    _engine = std::make_unique<engine::Engine>(_options.Assets);
    // Nothing draws or reads the frame headless: it is built only if something asks for it.
    if (auto* render = _engine->GetModule<engine::render::RenderModule>()) {
        render->SetBuildOnDemand(true);
    }
}

// The engine goes first, while the sink and the observer are still registered and the lists they
// write to still exist. They are removed before those members are destroyed, since a later log
// line would otherwise call into a dead object.
Simulator::~Simulator() {
    _engine.reset();
    engine::Log::RemoveSink(_logSink);
    engine::EffectLog::RemoveObserver(_effectObserver);
    engine::Log::SetEcho(true);
}

// Falls back to standard output; a stream given in the options must outlive the simulator.
std::ostream& Simulator::Out() { return _options.Out ? *_options.Out : std::cout; }

// Keeps the sampling observer on the pipeline of the game that is running now. Tick calls it
// before each frame, because a scene load can bring a different pipeline or none at all.
void Simulator::WatchPipeline() {
    engine::ecs::Systems* systems = nullptr;
    if (Game* game = _engine->Scenes().FindObjectOfType<Game>()) {
        systems = game->GetSystems();
    }
    // Nothing to do for the pipeline already observed, which is the usual case from one frame to
    // the next.
    if (systems == _observed) {
        return;
    }
    _observed = systems;
    if (!systems) {
        return;
    }
    // Runs inside the engine's tick, once for each system the pipeline reports, and finds the
    // system's name by its index. The samples go into the list that Tick emptied just before, so
    // they belong to this frame alone.
    systems->SetObserver([this, systems](size_t index) {
        const std::string& name = systems->Timings()[index].Name;
        // The events are counted at this point of the pipeline and not after the tick, so the
        // account gets the number that stands at this system.
        if (_account && name == "MoneyCollectSystem") {
            _account->AddCoins(static_cast<int>(systems->GetWorld().CountOf("MoneyCollectEvent")));
        }
        for (const SystemSample& wanted : _samples) {
            if (wanted.System != name) {
                continue;
            }
            SystemSample taken = wanted;
            // An empty component name asks for the game state at this point, any other name for
            // the number of entities with that component. Without runtime data the state is JSON
            // null, which still counts as a sample taken.
            if (wanted.Component.empty()) {
                const RuntimeData* runtime = Service<RuntimeData>::Get();
                taken.Value = runtime ? json(GameStateName(runtime->GameState)) : json(nullptr);
            } else {
                taken.Value = systems->GetWorld().CountOf(wanted.Component);
            }
            _frameSamples.push_back(std::move(taken));
        }
    });
}

// Plays one frame and leaves the frame's lists describing that frame alone. The samples are
// cleared and the observer attached before the engine runs, and the pending lines and effects are
// taken over after it.
void Simulator::Tick(float frameTime) {
    ++_frame;
    _frameSamples.clear();
    WatchPipeline();
    _engine->Tick(frameTime);
    // Lines written by the steps before the frame belong to it too.
    _frameLog = std::move(_pending);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
    // before the next lines arrive.
    _pending.clear();
    _frameEffects = std::move(_pendingEffects);
    _pendingEffects.clear();
    // A scene load at the end of the frame replaces the pipeline.
    if (Game* game = _engine->Scenes().FindObjectOfType<Game>(); !game || game->GetSystems() != _observed) {
        // Forgetting the old pipeline makes the next WatchPipeline attach to whichever one it then
        // finds, and leaves no pointer to one that is gone.
        _observed = nullptr;
    }
}

// Shares the lookup with the steps, so an address in an expectation finds the same component as
// the same address in a step.
engine::scene::Component* Simulator::FindComponent(const json& address, std::string& error) {
    return FindStepComponent(_engine->Scenes(), address, error);
}

// Turns JSON exceptions into an ordinary error, so the code below can use at() and get() without
// checking shapes. An empty result means failure, with the reason in the error; a JSON null is a
// valid answer meaning there is no value at present.
std::optional<json> Simulator::Read(const json& address, std::string& error) {
    try {
        return Resolve(address, error);
    } catch (const json::exception&) {
        // Scenario::Load checks the shape of every address it reads; this is for other callers.
        error = "a malformed address: " + Shown(address);
        return std::nullopt;
    }
}

// The keys are tried in a fixed order and the first one present decides what is read. Other keys
// are ignored, which lets Check pass a whole expectation, with its "equals" and "tolerance", as
// the address.
std::optional<json> Simulator::Resolve(const json& address, std::string& error) {
    if (!address.is_object()) {
        error = "an address is an object";
        return std::nullopt;
    }
    using engine::scene::Object;
    using Vec3 = engine::scene::FieldCodec<glm::vec3>;
    engine::scene::SceneManager& scenes = _engine->Scenes();
    // Sets the error itself when the object is missing, so the helpers below just return empty in
    // that case.
    const auto objectAt = [&](const json& path) -> Object* {
        Object* object = scenes.FindObject(path.get<std::string>());
        if (!object) {
            error = "no object at '" + path.get<std::string>() + "'";
        }
        return object;
    };
    const auto onObject = [&](const char* key, auto&& value) -> std::optional<json> {
        Object* object = objectAt(address.at(key));
        return object ? std::optional<json>(value(*object)) : std::nullopt;
    };
    // Keeps the two failures apart: a missing object has already been reported by objectAt, so
    // just an object without a body gets a message here.
    const auto onBody = [&](const char* key, auto&& value) -> std::optional<json> {
        Object* object = objectAt(address.at(key));
        const auto* body = object ? object->GetComponent<engine::physics::Rigidbody>() : nullptr;
        if (object && !body) {
            error = "'" + object->Path() + "' has no Rigidbody";
        }
        return body ? std::optional<json>(Vec3::Write(value(*body))) : std::nullopt;
    };
    if (address.contains("field")) {
        return ReadField(address.at("field"), error);
    }
    if (address.contains("entityField")) {
        return ReadEntityField(address.at("entityField"), error);
    }
    if (address.contains("enabled")) {
        const engine::scene::Component* component = FindComponent(address.at("enabled"), error);
        return component ? std::optional<json>(json(component->IsEnabled())) : std::nullopt;
    }
    if (address.contains("animatorParameter") || address.contains("animatorState")) {
        return ReadAnimator(address, error);
    }
    if (address.contains("started")) {
        return CountStarted(address.at("started"), error);
    }
    if (address.contains("objects")) {
        return CountObjects(address.at("objects"));
    }
    // The second object is looked up when the first exists, so the error names the first one
    // missing, and the single test on the second covers both.
    if (address.contains("distance")) {
        const Object* from = objectAt(address.at("distance").at(0));
        const Object* to = from ? objectAt(address.at("distance").at(1)) : nullptr;
        if (!to) {
            return std::nullopt;
        }
        return json(glm::distance(from->GetTransform().GetPosition(), to->GetTransform().GetPosition()));
    }
    // A missing object is the answer false here, not an error as it is for the other object
    // addresses.
    if (address.contains("exists")) {
        return json(scenes.FindObject(address.at("exists").get<std::string>()) != nullptr);
    }
    if (address.contains("active")) {
        return onObject("active", [](const Object& o) { return json(o.ActiveInHierarchy()); });
    }
    if (address.contains("activeSelf")) {
        return onObject("activeSelf", [](const Object& o) { return json(o.ActiveSelf()); });
    }
    if (address.contains("position")) {
        return onObject("position",
                        [](const Object& o) { return Vec3::Write(o.GetTransform().GetPosition()); });
    }
    if (address.contains("rotation")) {
        return onObject("rotation",
                        [](const Object& o) { return Vec3::Write(o.GetTransform().GetEulerAngles()); });
    }
    if (address.contains("forward")) {
        return onObject("forward", [](const Object& o) { return Vec3::Write(o.GetTransform().Forward()); });
    }
    if (address.contains("layer")) {
        return onObject("layer", [](const Object& o) { return json(o.GetLayer()); });
    }
    if (address.contains("velocity")) {
        return onBody("velocity", [](const engine::physics::Rigidbody& b) { return b.GetVelocity(); });
    }
    if (address.contains("angularVelocity")) {
        return onBody("angularVelocity",
                      [](const engine::physics::Rigidbody& b) { return b.GetAngularVelocity(); });
    }
    // A key that is not set reads as JSON null, so a scenario can expect its absence with
    // "equals": null.
    if (address.contains("pref")) {
        const std::string key = address.at("pref").get<std::string>();
        if (!Prefs::HasKey(key)) {
            return json(nullptr);
        }
        // The odd fallback text tells a stored string from a stored integer. When it comes back,
        // the key exists but holds no string, and the value is read as an integer; an empty stored
        // string is still returned as a string.
        const std::string text = Prefs::GetString(key, "\x01");
        return text == "\x01" ? json(Prefs::GetInt(key, 0)) : json(text);
    }
    if (address.contains("gameState")) {
        const RuntimeData* runtime = Service<RuntimeData>::Get();
        return runtime ? json(GameStateName(runtime->GameState)) : json(nullptr);
    }
    // Without a world the count is 0, so an expectation on it can hold before a level runs.
    if (address.contains("count")) {
        engine::ecs::World* world = CurrentWorld();
        return json(world ? world->CountOf(address.at("count").get<std::string>()) : 0);
    }
    if (address.contains("entities")) {
        engine::ecs::World* world = CurrentWorld();
        return json(world ? world->EntityCount() : 0);
    }
    if (address.contains("scene")) {
        return json(scenes.ActiveSceneName());
    }
    if (address.contains("timeScale")) {
        return json(_engine->GetClock().TimeScale());
    }
    error = "unknown address " + Shown(address);
    return std::nullopt;
}

// Looks the field up in the component's type information and lets the field write itself as JSON.
// A missing component has its error set by the lookup.
std::optional<json> Simulator::ReadField(const json& at, std::string& error) {
    engine::scene::Component* component = FindComponent(at, error);
    if (!component) {
        return std::nullopt;
    }
    const std::string name = at.at("name").get<std::string>();
    const engine::scene::FieldInfo* field = component->GetTypeInfo()->FindField(name);
    if (!field) {
        error = std::string(component->TypeName()) + " has no field '" + name + "'";
        return std::nullopt;
    }
    return field->Write(*component);
}

// Goes from the object to the behaviour that owns an entity, and from that entity to one of its
// components. It gives the whole component, or a single field when the address has a "name".
std::optional<json> Simulator::ReadEntityField(const json& at, std::string& error) {
    const std::string path = at.at("object").get<std::string>();
    const engine::scene::Object* object = _engine->Scenes().FindObject(path);
    if (!object) {
        error = "no object at '" + path + "'";
        return std::nullopt;
    }
    const engine::ecs::EntityOwner* owner = nullptr;
    for (const auto& component : object->Components()) {
        // Once an owner is found it is kept, so with several owning behaviours on one object the
        // first in component order decides.
        owner = owner ? owner : dynamic_cast<const engine::ecs::EntityOwner*>(component.get());
    }
    if (!owner) {
        error = "'" + path + "' has no behaviour that owns an entity";
        return std::nullopt;
    }
    const std::string type = at.at("component").get<std::string>();
    engine::ecs::World* world = CurrentWorld();
    if (!world) {
        return json(nullptr); // no level runs, so no entity either
    }
    json record;
    // Failure here means the type name is unknown. A known type with nothing to write leaves the
    // record null, which is a valid answer.
    if (!WriteComponentByName(*world, owner->OwnedEntity(), type, record)) {
        error = "'" + type + "' is not a component type of the game";
        return std::nullopt;
    }
    // The null test must come before the field lookup, since a null record contains no keys and
    // would be reported as a missing field.
    if (!at.contains("name") || record.is_null()) {
        return record;
    }
    const std::string name = at.at("name").get<std::string>();
    // The message lists the fields the record does have, so a misspelt name can be corrected from
    // the output.
    if (!record.contains(name)) {
        std::string fields;
        for (const auto& [key, value] : record.items()) {
            fields += (fields.empty() ? "" : ", ") + key;
        }
        error =
            type + " has no field '" + name + "'" + (fields.empty() ? " (it has none)" : " (" + fields + ")");
        return std::nullopt;
    }
    return record[name];
}

// Serves both animator addresses: the name of a layer's current state, or the value of a
// controller parameter. Both need the object, its Animator and a controller, which are checked in
// that order so the message names the first one missing.
std::optional<json> Simulator::ReadAnimator(const json& address, std::string& error) {
    const bool parameter = address.contains("animatorParameter");
    const json& at = parameter ? address.at("animatorParameter") : address.at("animatorState");
    const std::string path = at.at("object").get<std::string>();
    const engine::scene::Object* object = _engine->Scenes().FindObject(path);
    const auto* animator = object ? object->GetComponent<engine::anim::Animator>() : nullptr;
    if (!animator) {
        error = object ? "'" + path + "' has no Animator" : "no object at '" + path + "'";
        return std::nullopt;
    }
    const engine::anim::AnimatorController* controller = animator->Controller.Get();
    if (!controller) {
        error = "the Animator of '" + path + "' has no controller";
        return std::nullopt;
    }
    if (!parameter) {
        // Without a "layer" the first one, 0, is read. The range is checked before the state is
        // asked for: with 2 layers, 0 and 1 are accepted, and 2 and -1 are errors.
        const int layer = at.value("layer", 0);
        if (layer < 0 || layer >= animator->LayerCount()) {
            error = "the Animator of '" + path + "' has no layer " + std::to_string(layer) + " (it has " +
                    std::to_string(animator->LayerCount()) + ")";
            return std::nullopt;
        }
        return json(std::string(animator->GetCurrentAnimatorStateInfo(layer).Name));
    }
    const std::string name = at.at("name").get<std::string>();
    // A negative index means the controller has no such parameter, and it must be ruled out before
    // the index is used below.
    const int index = controller->FindParameter(name);
    if (index < 0) {
        error = "the controller of '" + path + "' has no parameter '" + name + "'";
        return std::nullopt;
    }
    using engine::anim::AnimatorParameterType;
    // The declared type picks the getter, so the JSON type follows it: a number for a float or an
    // integer, true or false for a bool or a trigger.
    switch (controller->Parameters[index].Type) {
    case AnimatorParameterType::Float:
        return json(animator->GetFloat(name));
    case AnimatorParameterType::Int:
        return json(animator->GetInteger(name));
    case AnimatorParameterType::Bool:
        return json(animator->GetBool(name));
    case AnimatorParameterType::Trigger:
        return json(animator->IsTriggerSet(name));
    }
    return json(nullptr);
}

// Counts the effects of the frame last played that have both the given kind and the exact name.
// Repeats from one source were already merged when they were recorded, so this counts starting
// sources more than calls.
std::optional<json> Simulator::CountStarted(const json& at, std::string& error) const {
    if (at.size() != 1) {
        error = R"("started" names one of "particles", "sound" or "haptic")";
        return std::nullopt;
    }
    const auto named = at.begin();
    const engine::EffectKind kind = named.key() == "particles" ? engine::EffectKind::Particles
                                    : named.key() == "sound"   ? engine::EffectKind::Sound
                                                               : engine::EffectKind::Haptic;
    const std::string name = named.value().get<std::string>();
    int count = 0;
    for (const StartedEffect& effect : _frameEffects) {
        count += effect.Kind == kind && effect.Name == name;
    }
    return count;
}

// The filters are optional and combine: with a name and a tag an object must match both, and with
// neither all active objects count. Inactive ones are left out unless "includeInactive" is true.
json Simulator::CountObjects(const json& at) const {
    const bool includeInactive = at.value("includeInactive", false);
    int count = 0;
    for (const engine::scene::Object* object : _engine->Scenes().AllObjects()) {
        // Objects marked destroyed can still be in the list, so they are skipped first; the
        // comparison adds 1 or 0.
        count += !object->IsDestroyed() && (includeInactive || object->ActiveInHierarchy()) &&
                 (!at.contains("name") || object->Name == at.at("name").get<std::string>()) &&
                 (!at.contains("tag") || object->Tag == at.at("tag").get<std::string>());
    }
    return count;
}

void Simulator::PrintCounts(int frame) {
    // Resident memory as the kernel counts it; -1 where there is no /proc.
    long residentKb = -1;
    // Where the file does not exist the stream fails to open, the loop body does not run and -1
    // stays.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            // Skips the 6 characters of "VmRSS:"; strtol then passes over the blanks and stops at
            // the unit, so "VmRSS:   51200 kB" gives 51200.
            residentKb = std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    int objects = 0, kept = 0;
    for (const engine::scene::Object* object : _engine->Scenes().AllObjects()) {
        objects += !object->IsDestroyed();
        kept += !object->IsDestroyed() && object->IsKeptAlive();
    }
    std::string ignored;
    // Goes through Read so the number is the one an "entities" expectation would see.
    const std::optional<json> entities = Read(json{{"entities", true}}, ignored);
    Out() << "counts frame=" << frame << " scene=" << _engine->Scenes().ActiveSceneName() << " objects=" << objects
          << " kept=" << kept << " entities=" << (entities ? entities->dump() : "0") << " rss_kb=" << residentKb
          << "\n";
}

bool Simulator::Apply(const json& step, std::string& error) { return ApplyStep(*_engine, step, error); }

// Decides one expectation against the frame last played and fills the message when it fails. A
// "log" or "noLog" settles it alone, before any value is read. Otherwise the value comes from a
// sample or an address, and is then compared by "equals" or by bounds.
bool Simulator::Check(const Scenario::Entry& entry, std::string& message) {
    const json& body = entry.Body;
    // Applies to "equals" and to both bounds; 0.0001 when the entry gives none.
    const double tolerance = body.value("tolerance", 1e-4);
    const auto inLog = [&](const std::string& fragment) {
        for (const std::string& line : _frameLog) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    if (body.contains("log")) {
        if (!inLog(body["log"].get<std::string>())) {
            message = "no log line of this frame contains " + Shown(body["log"]);
            return false;
        }
        return true;
    }
    if (body.contains("noLog")) {
        if (inLog(body["noLog"].get<std::string>())) {
            message = "a log line of this frame contains " + Shown(body["noLog"]);
            return false;
        }
        return true;
    }
    std::optional<json> actual;
    // The value was taken during the tick, so the entry must have been listed in the samples
    // before it. If the system ran more than once, the last sample wins.
    if (body.contains("after")) {
        const json& after = body["after"];
        const std::string system = after.value("system", "");
        const std::string component = after.value("count", "");
        for (const SystemSample& sample : _frameSamples) {
            if (sample.System == system && sample.Component == component) {
                actual = sample.Value;
            }
        }
        // Just a missing sample is a failure here; a sampled JSON null goes on to the comparison.
        if (!actual) {
            message = "the pipeline did not run " + system + " this frame";
            return false;
        }
    } else {
        std::string error;
        actual = Read(body, error);
        if (!actual) {
            message = error;
            return false;
        }
    }
    // With "equals" present the bounds are not looked at.
    if (body.contains("equals")) {
        if (!Matches(*actual, body["equals"], tolerance)) {
            message = "expected " + Shown(body["equals"]) + ", got " + Shown(*actual);
            return false;
        }
    } else {
        // Bounds need a number, so a null from an unset preference or a missing game state fails
        // with a message and does not reach the conversion below.
        if (!actual->is_number()) {
            message = "expected a number, got " + Shown(*actual);
            return false;
        }
        const double value = actual->get<double>();
        // The tolerance widens each bound outwards: at least 10 with 0.0001 accepts 9.99995, and
        // at most 10 accepts 10.00005.
        if (body.contains("atLeast") && value < body["atLeast"].get<double>() - tolerance) {
            message = "expected at least " + Shown(body["atLeast"]) + ", got " + Shown(*actual);
            return false;
        }
        if (body.contains("atMost") && value > body["atMost"].get<double>() + tolerance) {
            message = "expected at most " + Shown(body["atMost"]) + ", got " + Shown(*actual);
            return false;
        }
    }
    return true;
}

// Sets the fields asset by asset and stops at the first failure, leaving the earlier ones set.
bool Simulator::ApplyAssets(const Scenario& scenario) {
    for (const auto& [path, fields] : scenario.Assets.items()) {
        std::string place;
        std::string error;
        if (!SetAssetFields(_engine->Assets(), path, fields, place, error)) {
            // An asset path can contain slashes, which would read as separate steps of the pointer
            // if they were not escaped.
            Out() << "FAIL " << scenario.File << ": /assets/" << engine::scene::JsonFile::EscapePointer(path) << place
                  << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

// A scene file takes precedence over a scene name. Loading happens at once and not at the end of a
// frame, so the scene stands before the first step is applied.
bool Simulator::LoadFirstScene(const Scenario& scenario) {
    engine::scene::SceneManager& scenes = _engine->Scenes();
    if (scenario.SceneFile.empty()) {
        const std::filesystem::path file = _options.Assets / "scenes" / (scenario.Scene + ".json");
        // A scene off the build list still loads by name when its file is there (the demo yard).
        if (const std::string unknown = UnknownScene(scenes, scenario.Scene);
            !unknown.empty() && !std::filesystem::exists(file)) {
            Out() << "FAIL " << scenario.File << ": /scene: " << unknown << ", and there is no " << file.string()
                  << "\n";
            return false;
        }
    }
    const bool loaded =
        scenario.SceneFile.empty() ? scenes.LoadSceneNow(scenario.Scene) : scenes.LoadSceneFile(scenario.SceneFile);
    if (!loaded) {
        Out() << "FAIL " << scenario.File << ": the scene did not load: " << scenes.LoadFailure() << "\n";
    }
    return loaded;
}

// The common beginning of Run and Replay; a replay ends as recorded because both pass through the
// same order. The seed comes first so that random numbers drawn during the load repeat, and
// preferences, language and assets are in place before the scene can read them.
bool Simulator::Start(const Scenario& scenario) {
    engine::Random::Seed(scenario.Seed);
    // Every run meets a fresh SDK stand-in on the configured settings, as a fresh app start would.
    KilnSDKInterface::SetInstance(nullptr);
    for (const auto& [key, value] : scenario.Prefs.items()) {
        // Whatever is not a string is stored as an integer, so true becomes 1 and false becomes 0.
        value.is_string() ? Prefs::SetString(key, value.get<std::string>()) : Prefs::SetInt(key, value.get<int>());
    }
    if (!_options.Language.empty()) {
        Localization::LoadAndChangeLanguage(_options.Language);
    }
    // When an asset fails, the scene is not loaded at all.
    return ApplyAssets(scenario) && LoadFirstScene(scenario);
}

// Each frame goes in a fixed order: steps, sample requests, autopilot, tick, trace, checks. The
// first step, load or check that fails ends the run, with 2 for a failure to carry it out and 1
// for a check that did not hold.
int Simulator::Run(const Scenario& scenario) {
    // The saved values are taken before the scenario's own go over them.
    const json savedBefore = Recorder::SavedPrefs();
    if (!Start(scenario)) {
        return 2;
    }
    std::unique_ptr<Recorder> recorder;
    // The header holds what Replay needs to begin from the same state. It is opened after Start
    // but before the first frame, so no frame is missed.
    if (!_options.Record.empty()) {
        Recording start;
        start.Scene = scenario.Scene;
        start.SceneFile = scenario.SceneFile;
        start.Seed = scenario.Seed;
        start.FrameTime = scenario.FrameTime;
        const glm::vec2 screen = engine::ui::UiModule::CurrentScreenSize();
        start.ScreenWidth = static_cast<int>(screen.x);
        start.ScreenHeight = static_cast<int>(screen.y);
        start.Language = _options.Language;
        start.Prefs = savedBefore;
        // The scenario's values replace saved ones under the same key and the rest stay: saved
        // {"a": 5, "b": 2} with {"a": 9} gives {"a": 9, "b": 2}.
        start.Prefs.update(scenario.Prefs);
        start.Assets = scenario.Assets;
        start.Sdk = Recorder::SdkSettings(SDKInterfaceDesktop::Configured());
        std::string error;
        recorder = Recorder::Open(_options.Record, start, error);
        if (!recorder) {
            Out() << "FAIL " << error << "\n";
            return 2;
        }
    }
    // The recording ends with the state the run ended in, whatever ended it.
    const auto finish = [&](int result) {
        // The exits from here on go through this, so a failed run leaves a complete recording too.
        if (recorder) {
            std::string error;
            const EndState end = EndState::Of(*_engine);
            if (!recorder->Finish(end, error)) {
                Out() << "FAIL " << error << "\n";
                // A recording that cannot be finished turns a good run into 2, but an earlier 1 or
                // 2 is kept.
                return result ? result : 2;
            }
            Out() << "recorded " << _options.Record << ": " << _frame << " frames, ended with " << end.Describe()
                  << "\n";
        }
        return result;
    };
    // Set before the first tick, since the pipeline's observer adds coins to it during the frame.
    if (_options.Account) {
        _account.emplace(scenario);
    }
    // Playing on: the scenario's steps may load other levels under it.
    std::unique_ptr<AutoPilot> pilot =
        _options.Autopilot ? std::make_unique<AutoPilot>(*_options.Autopilot, true) : nullptr;
    // Each entry starts as JSON null, so a watch whose first value is null prints nothing until it
    // changes.
    std::vector<json> lastWatch(scenario.Watches.size());
    std::string lastState;
    int checked = 0;
    for (int frame = 1; frame <= scenario.Frames; ++frame) {
        // The whole list is scanned each frame, so steps need not be sorted by frame, and those of
        // one frame are applied in list order.
        for (const Scenario::Entry& step : scenario.Steps) {
            std::string error;
            if (step.Frame != frame) {
                continue;
            }
            // Recorded before it is applied, so the recording also holds a step that then fails.
            if (recorder) {
                recorder->AddStep(step.Body);
            }
            if (!Apply(step.Body, error)) {
                Out() << "FAIL " << scenario.File << ": step " << step.Pointer << " (frame " << frame << "): " << error << "\n";
                return finish(2);
            }
        }
        // Rebuilt for each frame from the expectations in force, and before Tick, because the
        // observer reads the list while the pipeline runs.
        _samples.clear();
        for (const Scenario::Entry& expectation : scenario.Expectations) {
            if (expectation.Frame <= frame && frame <= expectation.LastFrame && expectation.Body.contains("after")) {
                const json& after = expectation.Body["after"];
                _samples.push_back({after.value("system", ""), after.value("count", ""), nullptr});
            }
        }
        // The autopilot acts after the steps and before the tick, so what it does takes effect in
        // this same frame.
        if (pilot) {
            pilot->Think(*_engine);
        }
        // The measured span runs up to the account's call below, so with a recorder it includes
        // closing the recorded frame.
        const auto started = std::chrono::steady_clock::now();
        Tick(scenario.FrameTime);
        if (recorder) {
            recorder->EndFrame(scenario.FrameTime);
        }
        if (_account) {
            _account->Observe(
                frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                *_engine, _frameLog);
        }
        // A load requested during the frame (the boot scene's level, a step) that failed leaves
        // the old scene running; the run would go on checking the wrong thing.
        if (const std::string& failure = _engine->Scenes().LoadFailure(); !failure.empty()) {
            Out() << "FAIL " << scenario.File << ": frame " << frame << ": a scene did not load: " << failure << "\n";
            return finish(2);
        }
        // The first test turns the counts off at 0 and also keeps the remainder from dividing by
        // zero. With 60 they are printed after frames 60, 120 and so on.
        if (_options.CountsEvery > 0 && frame % _options.CountsEvery == 0) {
            PrintCounts(frame);
        }
        if (_options.Trace) {
            for (const std::string& line : _frameLog) {
                Out() << "[frame " << frame << "] " << line << "\n";
            }
            std::string ignored;
            const std::optional<json> state = Read(json{{"gameState", true}}, ignored);
            // State and watches are printed on change, not each frame. The last state starts
            // empty, which no JSON text is, so the first state is printed, even if it is null.
            if (state && state->dump() != lastState) {
                Out() << "[frame " << frame << "] game state: " << state->dump() << "\n";
                lastState = state->dump();
            }
            for (size_t i = 0; i < scenario.Watches.size(); ++i) {
                std::string error;
                const std::optional<json> value = Read(scenario.Watches[i], error);
                // An error is shown as a value of its own, so an object that disappears prints one
                // line and the run goes on.
                const json shown = value ? *value : json("error: " + error);
                if (shown != lastWatch[i]) {
                    Out() << "[frame " << frame << "] " << scenario.Watches[i].dump() << " = " << shown.dump() << "\n";
                    lastWatch[i] = shown;
                }
            }
        }
        for (const Scenario::Entry& expectation : scenario.Expectations) {
            // Both ends are included, so an entry from frame 10 to frame 20 is checked 11 times
            // and each of them adds to the count of checks held.
            if (expectation.Frame <= frame && frame <= expectation.LastFrame) {
                std::string message;
                if (!Check(expectation, message)) {
                    Out() << "FAIL " << scenario.File << ": expectation " << expectation.Pointer << " (frame " << frame
                          << "): " << message << "\n";
                    // The log of the failing frame is printed with the message, so its cause can
                    // be sought without running again with the trace on.
                    for (const std::string& line : _frameLog) {
                        Out() << "  log: " << line << "\n";
                    }
                    return finish(1);
                }
                ++checked;
            }
        }
    }
    // Reached when all frames were played; a run that ended early prints no account.
    if (_account) {
        _account->Print(Out());
    }
    // A run that checks nothing (the demo play) has no verdict to give beyond its account.
    if (!scenario.Expectations.empty()) {
        Out() << "ok " << scenario.File << ": " << scenario.Frames << " frames, " << checked
              << " checks held\n";
    } else if (!_account) {
        Out() << "ok " << scenario.File << ": " << scenario.Frames << " frames played (it checks nothing)\n";
    }
    return finish(0);
}

// Rebuilds the recorded start, feeds each frame its recorded events and its duration, and compares
// the end state with the recorded one. There are no expectations on the way; the final hash is the
// verdict.
int Simulator::Replay(const Recording& recording) {
    Scenario start;
    start.File = recording.File;
    start.Scene = recording.Scene;
    start.SceneFile = recording.SceneFile;
    start.Seed = recording.Seed;
    start.Prefs = recording.Prefs;
    start.Assets = recording.Assets;
    // Start takes the language from the options, so the recorded one replaces what was given
    // there.
    _options.Language = recording.Language;
    std::string error;
    SDKInterfaceDesktopSettings sdk;
    // The settings are filled in locally first, so a bad one leaves the configured settings
    // untouched.
    if (!sdk.SetAll(recording.Sdk, error)) {
        Out() << "FAIL " << recording.File << ": line 1/sdk: " << error << "\n";
        return 2;
    }
    // Must happen before Start, which drops the current SDK instance so that the next one begins
    // on these settings.
    SDKInterfaceDesktop::Configured() = sdk;
    // Set before the scene loads, so the recorded size already holds while it is built.
    SetScreenSize(*_engine, recording.ScreenWidth, recording.ScreenHeight);
    // Headless runs after this one draw on the default surface again.
    struct ScreenBack {
        // A destructor does this so that the screen is put back on each return below, failures
        // included.
        ~ScreenBack() { engine::render::Screen::Reset(); }
    } screenBack;
    if (!Start(start)) {
        return 2;
    }
    std::string lastState;
    for (int frame = 1; frame <= recording.FrameCount; ++frame) {
        // Null when the recording has no entry for this frame; such a frame gets no events and the
        // recording's common frame time.
        const Recording::Frame* recorded = recording.Find(frame);
        if (recorded) {
            // Applied in recorded order and before the tick, as steps are in Run. The first one
            // that fails ends the replay, since the frames after it would no longer follow the
            // recorded run.
            for (size_t i = 0; i < recorded->Events.size(); ++i) {
                if (!ApplyRecordedEvent(*_engine, recorded->Events[i], error)) {
                    Out() << "FAIL " << recording.File << ": frame " << frame << ", event " << i << ": " << error << "\n";
                    return 2;
                }
            }
        }
        Tick(recorded ? recorded->Seconds : recording.FrameTime);
        if (const std::string& failure = _engine->Scenes().LoadFailure(); !failure.empty()) {
            Out() << "FAIL " << recording.File << ": frame " << frame << ": a scene did not load: " << failure << "\n";
            return 2;
        }
        if (_options.Trace) {
            for (const std::string& line : _frameLog) {
                Out() << "[frame " << frame << "] " << line << "\n";
            }
            const RuntimeData* runtime = Service<RuntimeData>::Get();
            const std::string state = runtime ? GameStateName(runtime->GameState) : "none";
            if (state != lastState) {
                Out() << "[frame " << frame << "] game state: " << state << "\n";
                lastState = state;
            }
        }
    }
    const EndState end = EndState::Of(*_engine);
    // The hash alone decides; the coins and the level are printed to help see where the two runs
    // parted.
    if (end.HashText() != recording.Hash) {
        Out() << "FAIL " << recording.File << ": the replay of " << recording.FrameCount << " frames ended with "
              << end.Describe() << "; the recorded run ended with hash " << recording.Hash << ", coins "
              << recording.Coins << ", level " << recording.Level << "\n";
        return 1;
    }
    Out() << "ok " << recording.File << ": " << recording.FrameCount << " frames replayed, ended as recorded ("
          << end.Describe() << ")\n";
    return 0;
}

} // namespace sim
