#include "apps/gravitygun-sim/Steps.h"

#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/TypeInfo.h"
#include "game/core/ComponentCatalog.h"
#include "game/core/Service.h"

namespace sim {
namespace {

using nlohmann::json;
using engine::prefs::Prefs;

/// Method arguments and field values from a script: a ReadContext without ids or assets.
class ScriptContext : public engine::scene::ReadContext {
public:
    explicit ScriptContext(engine::scene::SceneManager& scenes) : _scenes(scenes) {}
    engine::scene::Handled& ResolveId(std::string_view id) override {
        // In a script, a "ref" names an object by its path.
        if (engine::scene::Object* object = _scenes.FindObject(id)) {
            return *object;
        }
        throw engine::scene::FieldError("no object at '" + std::string(id) + "'");
    }
    engine::scene::Handled& LoadAsset(std::string_view path) override { return _scenes.Assets().Load(path); }

private:
    engine::scene::SceneManager& _scenes;
};

} // namespace

engine::scene::Component* FindStepComponent(engine::scene::SceneManager& scenes, const json& address,
                                            std::string& error) {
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
        error = "'" + path + "' has no " + type + " component";
    }
    return component;
}

bool ApplyStep(engine::Engine& engine, const json& step, std::string& error) {
    const std::string action = step.value("do", "");
    engine::scene::SceneManager& scenes = engine.Scenes();
    using engine::input::Input;
    const auto point = [&]() -> glm::vec2 {
        return {step.value("x", 0.0f), step.value("y", 0.0f)};
    };
    try {
        if (action == "pointerDown") {
            Input::PointerPressed(point());
        } else if (action == "pointerMove") {
            Input::PointerMoved(point());
        } else if (action == "pointerUp") {
            Input::PointerReleased(point());
        } else if (action == "key") {
            Input::KeyPressed(step.at("key").get<std::string>());
            Input::KeyReleased(step.at("key").get<std::string>());
        } else if (action == "raise") {
            const std::string type = step.at("component").get<std::string>();
            engine::ecs::World* world = Service<engine::ecs::World>::Get();
            if (!world) {
                error = "no level is running, so there is no world to raise " + type + " in";
                return false;
            }
            if (!AddComponentByName(*world, world->NewEntity(), type)) {
                error = "'" + type + "' is not a component type of the game";
                return false;
            }
        } else if (action == "call" || action == "send") {
            const std::string path = step.at("object").get<std::string>();
            engine::scene::Object* object = scenes.FindObject(path);
            if (!object) {
                error = "no object at '" + path + "'";
                return false;
            }
            const std::string method = step.at("method").get<std::string>();
            const std::string argument = step.value("arg", "");
            if (action == "send") {
                // Delivery to every component that has the method, as native results arrive.
                if (object->SendMessage(method, &argument) == 0) {
                    error = "no component of '" + path + "' has a method " + method;
                    return false;
                }
                return true;
            }
            engine::scene::Component* component = FindStepComponent(scenes, step, error);
            if (!component) {
                return false;
            }
            const engine::scene::MethodInfo* info = component->GetTypeInfo()->FindMethod(method);
            if (!info) {
                error = std::string(component->TypeName()) + " has no method " + method;
                return false;
            }
            info->Invoke(*component, argument);
        } else if (action == "set") {
            engine::scene::Component* component = FindStepComponent(scenes, step, error);
            if (!component) {
                return false;
            }
            const std::string name = step.at("field").get<std::string>();
            const engine::scene::FieldInfo* field = component->GetTypeInfo()->FindField(name);
            if (!field) {
                error = std::string(component->TypeName()) + " has no field " + name;
                return false;
            }
            ScriptContext context(scenes);
            field->Read(*component, step.at("value"), context);
        } else if (action == "setActive") {
            engine::scene::Object* object = scenes.FindObject(step.at("object").get<std::string>());
            if (!object) {
                error = "no object at " + step["object"].dump();
                return false;
            }
            object->SetActive(step.at("value").get<bool>());
        } else if (action == "setPref") {
            const json& value = step.at("value");
            const std::string key = step.at("key").get<std::string>();
            value.is_string() ? Prefs::SetString(key, value.get<std::string>()) : Prefs::SetInt(key, value.get<int>());
        } else if (action == "timeScale") {
            engine.GetClock().SetTimeScale(step.at("value").get<float>());
        } else if (action == "pause") {
            engine.SetPaused(step.at("paused").get<bool>());
        } else if (action == "loadScene") {
            if (!scenes.LoadScene(step.at("scene").get<std::string>())) {
                error = "the scene " + step["scene"].dump() + " is not in the build list";
                return false;
            }
        } else {
            error = "unknown action \"" + action + "\"";
            return false;
        }
    } catch (const json::exception& e) {
        error = std::string("a step setting is missing or of the wrong type: ") + e.what();
        return false;
    } catch (const engine::scene::FieldError& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace sim
