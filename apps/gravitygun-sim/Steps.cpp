/*
 * Turns one scripted JSON step into a change to the running engine. A table pairs each action name
 * with its settings and the function that applies it; CheckStep validates a step against that
 * table, and ApplyStep looks the action up again and runs it. The functions read settings without
 * checking them, so a step has to pass CheckStep before it reaches ApplyStep. Failures inside an
 * action come back as false with the error text set, or as field and load exceptions that
 * ApplyStep turns into the same result. Data asset edits go through SetAssetFields, which undoes a
 * partly applied change.
 */
#include "apps/gravitygun-sim/Steps.h"

#include "apps/gravitygun-sim/SettingKind.h"

#include "engine/ecs/EntityOwner.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeInfo.h"
#include "game/core/ComponentCatalog.h"
#include "game/core/Service.h"
#include "game/level/ObjectPoolController.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/SDKInterfaceDesktop.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {
namespace {

using engine::prefs::Prefs;
using engine::scene::FieldError;
using engine::scene::LoadError;
using nlohmann::json;

/// Field values from a script. In a scene object's field a "ref" names an object by its path; in
/// a data asset, which outlives the scene, only other assets can be referenced.
class ScriptContext : public engine::scene::ReadContext {
public:
    // A null scene manager marks a context for data assets: ResolveId then refuses every object
    // reference, while LoadAsset works the same in both cases.
    ScriptContext(engine::scene::AssetDatabase& assets, engine::scene::SceneManager* scenes)
        : _assets(assets), _scenes(scenes) {}
    engine::scene::Handled& ResolveId(std::string_view id) override {
        if (!_scenes) {
            throw FieldError("'" + std::string(id) +
                             "': a data asset can only reference other assets, by path");
        }
        // The id is looked up as an object path. The result is a reference, so a miss can't be
        // returned as null and has to leave as a FieldError, which ApplyStep reports as the step's
        // error.
        if (engine::scene::Object* object = _scenes->FindObject(id)) {
            return *object;
        }
        throw FieldError("no object at '" + std::string(id) + "'");
    }
    engine::scene::Handled& LoadAsset(std::string_view path) override { return _assets.Load(path); }

private:
    engine::scene::AssetDatabase& _assets;
    engine::scene::SceneManager* _scenes;
};

// One key an action accepts beside "do" and "frame". CheckStep tests the value against Type when
// the key is present and refuses the step when a key that isn't Optional is absent.
struct Setting {
    std::string_view Name;
    Kind Type;
    bool Optional = false;
};

/// What an action reaches while its step is applied.
struct StepContext {
    engine::Engine& Engine;
    engine::scene::SceneManager& Scenes;
    const json& Step;
    std::string& Error;

    // Returns false so that an action can set the error and leave in one statement, as in `return
    // s.Fail(...)`. Functions that return a pointer call it for the error alone and return null
    // themselves.
    bool Fail(std::string reason) {
        Error = std::move(reason);
        return false;
    }
    // Text and Number index a const json, where a missing key is undefined behaviour rather than
    // an error. Call them only for settings the action's table entry lists as required, since
    // CheckStep has proved those present and of the right kind.
    std::string Text(const char* setting) const { return Step[setting].get<std::string>(); }
    float Number(const char* setting) const { return Step[setting].get<float>(); }
    glm::vec2 Point() const { return {Number("x"), Number("y")}; }
    const json& Fields() const {
        // The empty object is static because a reference is returned: it has to outlive the call
        // when the step carries no "fields".
        static const json none = json::object();
        return Step.contains("fields") ? Step["fields"] : none;
    }
    /// The object the "object" setting names, or nullptr with the error set.
    engine::scene::Object* Object() {
        engine::scene::Object* object = Scenes.FindObject(Text("object"));
        if (!object) {
            Fail("no object at '" + Text("object") + "'");
        }
        return object;
    }
    /// The running level's world, or nullptr with the error set.
    engine::ecs::World* World() {
        // The error text reads the "component" setting, so only actions that require one, as
        // "raise" and "add" do, may call this.
        engine::ecs::World* world = Service<engine::ecs::World>::Get();
        if (!world) {
            Fail("no level is running, so there is no world for " + Text("component"));
        }
        return world;
    }
    /// Sets the "component" setting's type with the step's "fields" on an entity.
    bool SetComponent(engine::ecs::World& world, engine::ecs::Entity entity) {
        ScriptContext context(Scenes.Assets(), &Scenes);
        // A false result here means the type name is unknown. A bad field value arrives as an
        // exception instead and passes through to the caller, which may have an entity to clean up
        // first.
        if (!SetComponentByName(world, entity, Text("component"), Fields(), context)) {
            return Fail("'" + Text("component") + "' is not a component type of the game");
        }
        return true;
    }
};

// A row of the action table. Apply is a plain function pointer, so the lambdas in the table can't
// capture anything and get all they need from StepContext. It returns false with the error set, or
// throws FieldError or LoadError.
struct Action {
    std::string_view Do;
    std::vector<Setting> Settings;
    bool (*Apply)(StepContext&);
};

// Creates a new entity to carry the component. The entity has to exist before the component can be
// set, so it is destroyed again when the type is unknown or a field value is refused; otherwise a
// failed step would leave an empty entity in the world.
bool Raise(StepContext& s) {
    engine::ecs::World* world = s.World();
    if (!world) {
        return false;
    }
    const engine::ecs::Entity entity = world->NewEntity();
    try {
        if (s.SetComponent(*world, entity)) {
            return true;
        }
    } catch (const FieldError&) {
        world->Destroy(entity);
        // Rethrown so that ApplyStep still gets the message that says which value was refused.
        throw;
    }
    world->Destroy(entity);
    return false;
}

// Sets a component on the entity an existing scene object owns, in contrast to Raise, which makes
// a new one. The world is looked up only once the object is found, so the error names the first
// thing that is missing.
bool Add(StepContext& s) {
    engine::scene::Object* object = s.Object();
    engine::ecs::World* world = object ? s.World() : nullptr;
    if (!world) {
        return false;
    }
    const auto* owner = object->GetComponent<engine::ecs::EntityOwner>();
    const engine::ecs::Entity entity = owner ? owner->OwnedEntity() : engine::ecs::Entity{};
    // An object can lack an owner component, own no entity yet, or hold a handle to an entity that
    // has since been destroyed. All three get the same error, and the liveness test keeps a stale
    // handle from being written to.
    if (entity.IsNull() || !world->IsAlive(entity)) {
        return s.Fail("'" + s.Text("object") +
                      "' owns no entity in the running level (a player, an enemy or a coin owns one "
                      "once it has made it)");
    }
    return s.SetComponent(*world, entity);
}

bool Spawn(StepContext& s) {
    ObjectPoolController* pools = ObjectPoolController::Instance();
    if (!pools) {
        return s.Fail("the scene has no ObjectPoolController, so it has no pools");
    }
    const std::string tag = s.Text("pool");
    // The tag is tested before spawning so that a misspelt one is answered with the list of
    // existing tags, apart from the later error for a known pool that hands out nothing.
    if (!pools->poolDictionary.contains(tag)) {
        std::string tags;
        for (const auto& [name, queue] : pools->poolDictionary) {
            tags += (tags.empty() ? "" : ", ") + name;
        }
        return s.Fail("no pool has the tag '" + tag + "' (" + tags + ")");
    }
    ScriptContext context(s.Scenes.Assets(), &s.Scenes);
    glm::vec3 position{0.0f};
    // The w component comes first in this constructor, so this is the identity rotation, kept when
    // the step has no "rotation".
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::scene::FieldCodec<glm::vec3>::Read(position, s.Step["position"], context);
    if (s.Step.contains("rotation")) {
        engine::scene::FieldCodec<glm::quat>::Read(rotation, s.Step["rotation"], context);
    }
    if (!pools->SpawnFromPool(tag, position, rotation)) {
        return s.Fail("the pool '" + tag + "' handed out nothing");
    }
    return true;
}

// Shared by "call" and "send". A call goes to one named component and fails if its type lacks the
// method; a send names no component and fails only when the object delivers it to none. An omitted
// "arg" becomes an empty string in both.
bool CallOrSend(StepContext& s, bool send) {
    engine::scene::Object* object = s.Object();
    if (!object) {
        return false;
    }
    const std::string method = s.Text("method");
    const std::string argument = s.Step.value("arg", "");
    if (send) {
        // Delivery to every component that has the method, as native results arrive.
        if (object->SendMessage(method, &argument) == 0) {
            return s.Fail("no component of '" + s.Text("object") + "' has a method " + method);
        }
        return true;
    }
    engine::scene::Component* component = FindStepComponent(s.Scenes, s.Step, s.Error);
    if (!component) {
        return false;
    }
    const engine::scene::MethodInfo* info = component->GetTypeInfo()->FindMethod(method);
    if (!info) {
        return s.Fail(std::string(component->TypeName()) + " has no method " + method);
    }
    // The lookup went through the component's own type info, so the method found belongs to the
    // type of the object it is invoked on.
    info->Invoke(*component, argument);
    return true;
}

// Writes one field through its type information, so "value" takes whatever form that field's
// reader accepts. The table lists it as Kind::Any because the right form is known only once the
// field is found; a mismatch surfaces here as an exception, not in CheckStep.
bool SetField(StepContext& s) {
    engine::scene::Component* component = FindStepComponent(s.Scenes, s.Step, s.Error);
    if (!component) {
        return false;
    }
    const engine::scene::FieldInfo* field = component->GetTypeInfo()->FindField(s.Text("field"));
    if (!field) {
        return s.Fail(std::string(component->TypeName()) + " has no field " + s.Text("field"));
    }
    ScriptContext context(s.Scenes.Assets(), &s.Scenes);
    field->Read(*component, s.Step["value"], context);
    return true;
}

bool SetAsset(StepContext& s) {
    std::string place;
    if (!SetAssetFields(s.Scenes.Assets(), s.Text("asset"), s.Fields(), place, s.Error)) {
        // The place starts with a slash, so a bad value for a field `speed` reads "fields/speed:
        // ...". It is empty when the asset didn't load or its own validation refused the result,
        // and the message then stands without a prefix.
        s.Error = (place.empty() ? "" : "fields" + place + ": ") + s.Error;
        return false;
    }
    return true;
}

/// The desktop stand-in of the native SDK, or nullptr with the error set.
SDKInterfaceDesktop* StandIn(StepContext& s) {
    SDKInterfaceDesktop* standIn = SDKInterfaceDesktop::Current();
    if (!standIn) {
        s.Fail("the SDK bridge in use is not the desktop stand-in");
    }
    return standIn;
}

bool SetSdk(StepContext& s) {
    SDKInterfaceDesktop* standIn = StandIn(s);
    if (!standIn) {
        return false;
    }
    json settings = s.Step;
    settings.erase("do");
    settings.erase("frame");
    return standIn->Settings().SetAll(settings, s.Error);
}

/// One request of the game to the native SDK, made as the advertising manager makes it: the
/// receiver first, so that the answer has somewhere to go.
bool RequestSdk(StepContext& s) {
    using Call = void (*)(KilnSDKInterface&, const std::string&);
    // Every entry has the same signature so that one table can hold them all. Requests that take
    // no message ignore the second argument, and "msg" is then accepted without effect.
    static const std::pair<std::string_view, Call> requests[] = {
        {"Login", [](KilnSDKInterface& sdk, const std::string&) { sdk.Login(); }},
        {"ShowBanner", [](KilnSDKInterface& sdk, const std::string& msg) { sdk.ShowBanner(msg); }},
        {"HideBanner", [](KilnSDKInterface& sdk, const std::string&) { sdk.HideBanner(); }},
        {"ShowSplash", [](KilnSDKInterface& sdk, const std::string&) { sdk.ShowSplash(); }},
        {"ShowInters", [](KilnSDKInterface& sdk, const std::string&) { sdk.ShowInters(); }},
        {"ShowReward", [](KilnSDKInterface& sdk, const std::string&) { sdk.ShowReward(); }},
        {"Exit", [](KilnSDKInterface& sdk, const std::string&) { sdk.Exit(); }},
        {"showBigNative", [](KilnSDKInterface& sdk, const std::string&) { sdk.showBigNative(); }},
        {"hideBigNative", [](KilnSDKInterface& sdk, const std::string&) { sdk.hideBigNative(); }},
        {"UmCustomEvent", [](KilnSDKInterface& sdk, const std::string& msg) { sdk.UmCustomEvent(msg); }},
        {"ShowHiddenVideo", [](KilnSDKInterface& sdk, const std::string&) { sdk.ShowHiddenVideo(); }},
    };
    const std::string name = s.Text("request");
    const auto found =
        std::find_if(std::begin(requests), std::end(requests), [&](const auto& r) { return r.first == name; });
    if (found == std::end(requests)) {
        std::string names;
        for (const auto& r : requests) {
            names += (names.empty() ? "" : ", ") + std::string(r.first);
        }
        return s.Fail("\"request\" is one of " + names + "; got '" + name.substr(0, 40) + "'");
    }
    // Has to come before the request, because an answer may need the receiver this sets up.
    KilnSDKCallback::InitCallback();
    found->second(KilnSDKInterface::Instance(), s.Step.value("msg", ""));
    return true;
}

bool CloseSdkPanel(StepContext& s) {
    using Panel = SDKInterfaceDesktop::Panel;
    static const std::pair<std::string_view, Panel> panels[] = {
        {"inters", Panel::Inters}, {"bigNative", Panel::BigNative}, {"splash", Panel::Splash}, {"video", Panel::Video}};
    const std::string name = s.Text("panel");
    const auto found = std::find_if(std::begin(panels), std::end(panels), [&](const auto& p) { return p.first == name; });
    if (found == std::end(panels)) {
        return s.Fail("\"panel\" is one of inters, bigNative, splash, video; got '" + name.substr(0, 40) + "'");
    }
    SDKInterfaceDesktop* standIn = StandIn(s);
    if (!standIn) {
        return false;
    }
    if (!standIn->Close(found->second)) {
        return s.Fail("the SDK stand-in shows no " + name);
    }
    return true;
}

// The input function is a template argument rather than a parameter, so each instance has the
// signature Action::Apply needs. The step's x and y are passed on unchanged.
template <void (*Feed)(glm::vec2)> bool Pointer(StepContext& s) {
    Feed(s.Point());
    return true;
}

// Strings are stored as strings and everything else as an int, which relies on CheckStep having
// let through only the integer or string kind.
void WritePref(const std::string& key, const json& value) {
    value.is_string() ? Prefs::SetString(key, value.get<std::string>())
                      : Prefs::SetInt(key, value.get<int>());
}

// The table is built on first use and never changed afterwards, so the pointers FindAction returns
// stay valid. It serves both checking and applying: a new action needs one row here, and a setting
// left out of its row is rejected by CheckStep even if the function reads it.
const std::vector<Action>& Actions() {
    using engine::input::Input;
    static const std::vector<Action> actions = {
        {"pointerDown", {{"x", Kind::Number}, {"y", Kind::Number}}, Pointer<&Input::PointerPressed>},
        {"pointerMove", {{"x", Kind::Number}, {"y", Kind::Number}}, Pointer<&Input::PointerMoved>},
        {"pointerUp", {{"x", Kind::Number}, {"y", Kind::Number}}, Pointer<&Input::PointerReleased>},
        {"key",
         {{"key", Kind::String}},
         [](StepContext& s) {
             // Press and release are fed in the same step, so a script can tap a key but not hold
             // it.
             Input::KeyPressed(s.Text("key"));
             Input::KeyReleased(s.Text("key"));
             return true;
         }},
        {"raise", {{"component", Kind::String}, {"fields", Kind::Object, true}}, Raise},
        {"add", {{"object", Kind::String}, {"component", Kind::String}, {"fields", Kind::Object, true}}, Add},
        {"destroy",
         {{"object", Kind::String}},
         [](StepContext& s) {
             // Object has already set the error when it returns null, so the result only has to
             // say whether the object was found.
             engine::scene::Object* object = s.Object();
             if (object) {
                 s.Scenes.Destroy(*object);
             }
             return object != nullptr;
         }},
        {"spawn",
         {{"pool", Kind::String}, {"position", Kind::Vector3}, {"rotation", Kind::Vector3, true}},
         Spawn},
        {"call",
         {{"object", Kind::String},
          {"component", Kind::String},
          {"method", Kind::String},
          {"arg", Kind::String, true}},
         [](StepContext& s) { return CallOrSend(s, false); }},
        {"send",
         {{"object", Kind::String}, {"method", Kind::String}, {"arg", Kind::String, true}},
         [](StepContext& s) { return CallOrSend(s, true); }},
        {"set",
         {{"object", Kind::String},
          {"component", Kind::String},
          {"field", Kind::String},
          {"value", Kind::Any}},
         SetField},
        {"setActive",
         {{"object", Kind::String}, {"value", Kind::Bool}},
         [](StepContext& s) {
             engine::scene::Object* object = s.Object();
             if (object) {
                 object->SetActive(s.Step["value"].get<bool>());
             }
             return object != nullptr;
         }},
        {"setPref",
         {{"key", Kind::String}, {"value", Kind::IntegerOrString}},
         [](StepContext& s) {
             WritePref(s.Text("key"), s.Step["value"]);
             return true;
         }},
        {"setAsset", {{"asset", Kind::String}, {"fields", Kind::Object}}, SetAsset},
        {"timeScale",
         {{"value", Kind::Number}},
         [](StepContext& s) {
             s.Engine.GetClock().SetTimeScale(s.Number("value"));
             return true;
         }},
        {"pause",
         {{"paused", Kind::Bool}},
         [](StepContext& s) {
             s.Engine.SetPaused(s.Step["paused"].get<bool>());
             return true;
         }},
        {"sdkSet",
         {{"getIntersFlag", Kind::Bool, true},
          {"getBigNativeFlag", Kind::Bool, true},
          {"getVideoFlag", Kind::Bool, true},
          {"getHiddenVideoFlag", Kind::Bool, true},
          {"network", Kind::Bool, true},
          {"init", Kind::Bool, true},
          {"login", Kind::Bool, true},
          {"videoSeconds", Kind::Number, true},
          {"splashSeconds", Kind::Number, true}},
         SetSdk},
        {"sdkClose", {{"panel", Kind::String}}, CloseSdkPanel},
        {"sdkRequest", {{"request", Kind::String}, {"msg", Kind::String, true}}, RequestSdk},
        {"loadScene",
         {{"scene", Kind::String}},
         [](StepContext& s) {
             // Checked before loading so that the error can list the scenes that exist.
             if (const std::string unknown = UnknownScene(s.Scenes, s.Text("scene")); !unknown.empty()) {
                 return s.Fail(unknown);
             }
             return s.Scenes.LoadScene(s.Text("scene"));
         }},
    };
    return actions;
}

// Matches "do" exactly, including case. A step that isn't an object, or whose "do" is missing or
// not a string, gives null just as an unknown name does.
const Action* FindAction(const json& step) {
    if (!step.contains("do") || !step["do"].is_string()) {
        return nullptr;
    }
    const std::string name = step["do"].get<std::string>();
    const auto& actions = Actions();
    const auto found =
        std::find_if(actions.begin(), actions.end(), [&](const Action& a) { return a.Do == name; });
    return found == actions.end() ? nullptr : &*found;
}

std::string Join(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

} // namespace

// Validates a step without touching the engine, throwing a LoadError at the first problem. The
// pointer locates the step in its file and is extended to the offending key: under "/steps/2", a
// wrong "x" is reported at "/steps/2/x".
void CheckStep(const json& step, const std::string& file, const std::string& pointer) {
    const Action* action = FindAction(step);
    if (!action) {
        std::vector<std::string> names;
        for (const Action& a : Actions()) {
            names.emplace_back(a.Do);
        }
        const std::string given = step.contains("do") ? step["do"].dump() : std::string("nothing");
        throw LoadError(file, pointer + "/do",
                        "a step's \"do\" is one of " + Join(names) + "; got " + given.substr(0, 60));
    }
    std::vector<std::string> settings;
    for (const Setting& setting : action->Settings) {
        const std::string name(setting.Name);
        settings.push_back(name);
        if (!step.contains(name)) {
            if (!setting.Optional) {
                // A missing setting has no value to point at, so the error is placed on the step
                // itself.
                throw LoadError(file, pointer,
                                std::string(action->Do) + " needs \"" + name + "\" (" +
                                    std::string(KindName(setting.Type)) + ")");
            }
        } else if (!Fits(step[name], setting.Type)) {
            throw LoadError(file, pointer + "/" + name,
                            "expected " + std::string(KindName(setting.Type)) + ", got " +
                                step[name].type_name());
        }
    }
    // The second pass looks for keys the action doesn't know, so a misspelt optional setting is
    // refused instead of being silently ignored. These keys come from the file and may contain
    // slashes or tildes, hence the escaping, which the table's own plain names don't need.
    for (const auto& [key, value] : step.items()) {
        if (key == "do" || key == "frame" ||
            std::find(settings.begin(), settings.end(), key) != settings.end()) {
            continue;
        }
        const std::string reason = key == "frames"
                                       ? R"(a step happens before one "frame", not over a range)"
                                       : "'" + key.substr(0, 40) + "' is no setting of " +
                                             std::string(action->Do) + " (" + Join(settings) + ")";
        throw LoadError(file, pointer + "/" + engine::scene::JsonFile::EscapePointer(key), reason);
    }
}

// Runs one step and turns the exceptions of field reading and asset loading into a false result
// with their message. Other exception types pass through to the caller.
bool ApplyStep(engine::Engine& engine, const json& step, std::string& error) {
    const Action* action = FindAction(step);
    if (!action) {
        error = "unknown action " + step.value("do", json()).dump();
        return false;
    }
    StepContext context{engine, engine.Scenes(), step, error};
    try {
        return action->Apply(context);
    } catch (const FieldError& e) {
        return context.Fail(e.what());
    } catch (const LoadError& e) {
        // A field naming an asset that does not load.
        return context.Fail(e.what());
    }
}

// Sets several fields as a unit: either all are written and the asset validates, or the saved
// values are read back. On failure `place` points at the refused field within `fields`, or is
// empty when the fault lies with the asset as a whole.
bool SetAssetFields(engine::scene::AssetDatabase& assets, const std::string& path, const json& fields,
                    std::string& place, std::string& error) {
    place.clear();
    engine::scene::Asset* asset = nullptr;
    try {
        asset = &assets.Load(path);
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    } catch (const FieldError& e) {
        error = e.what();
        return false;
    }
    const engine::scene::TypeInfo* type = asset->GetTypeInfo();
    if (!type) {
        error = "'" + path + "' is a template, not a data asset";
        return false;
    }
    // Without a scene manager, a value that refers to a scene object throws and takes the rollback
    // path below.
    ScriptContext context(assets, nullptr);
    // What the fields held, put back when a value or the asset's own check is refused. Data assets
    // reference only other assets, and those write back as {"asset": path}, so this round-trips.
    std::vector<std::pair<const engine::scene::FieldInfo*, json>> before;
    try {
        for (const auto& [key, value] : fields.items()) {
            place = "/" + engine::scene::JsonFile::EscapePointer(key);
            const engine::scene::FieldInfo* field = type->FindField(key);
            if (!field) {
                throw FieldError("'" + type->Name + "' has no field '" + key.substr(0, 40) + "'");
            }
            // Saved before the read, so that a field whose reading fails halfway is restored along
            // with those already written.
            before.emplace_back(field, field->Write(*asset));
            field->Read(*asset, value, context);
        }
        // Validation judges the fields together, so its error must not be pinned on whichever
        // field happened to be written last.
        place.clear();
        asset->Validate();
        return true;
    } catch (const std::exception& e) {
        // FieldError from a value or the check, LoadError from a referenced asset.
        error = e.what();
    }
    // Undone newest first, so if two entries reached the same field, the oldest saved value is the
    // one that remains.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        it->first->Read(*asset, it->second, context);
    }
    return false;
}

// Returns an empty string for a scene in the build list and the finished error text otherwise, so
// callers test for emptiness and need no separate flag.
std::string UnknownScene(engine::scene::SceneManager& scenes, const std::string& name) {
    const std::vector<std::string>& list = scenes.BuildScenes();
    if (std::find(list.begin(), list.end(), name) != list.end()) {
        return "";
    }
    return "unknown scene '" + name.substr(0, 60) + "': not in " +
           (scenes.Assets().Root() / "scenes" / "build.json").string() + " (" + Join(list) + ")";
}

engine::scene::Component* FindStepComponent(engine::scene::SceneManager& scenes, const json& address,
                                            std::string& error) {
    // The shape is tested here, before any indexing, so this can also take an address that
    // CheckStep never saw.
    if (!address.is_object() || !address.contains("object") || !address.contains("component") ||
        !address["object"].is_string() || !address["component"].is_string()) {
        error = R"(expected {"object": "<path>", "component": "<Type>", ...})";
        return nullptr;
    }
    const std::string path = address["object"].get<std::string>();
    engine::scene::Object* object = scenes.FindObject(path);
    if (!object) {
        error = "no object at '" + path + "'";
        return nullptr;
    }
    const std::string type = address["component"].get<std::string>();
    engine::scene::Component* component = object->GetComponent(type);
    if (!component) {
        // There is no early return here: the component is null at this point, and the shared
        // return below hands that back with the error set.
        error = "'" + path + "' has no " + type + " component";
    }
    return component;
}

} // namespace sim
