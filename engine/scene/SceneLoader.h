#pragma once

#include "engine/scene/ReadContext.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::scene {

class Component;
class Handled;
class Object;
class SceneManager;

/// Builds objects from the JSON of a scene file or a template in two phases: first every object
/// and component is created, then fields are read (so references can point anywhere in the file),
/// then awake and enable run in file order (sorted by execution order). On an error nothing of
/// the file is left behind and a LoadError names the file, the JSON pointer and the reason.
class SceneLoader : public ReadContext {
public:
    SceneLoader(SceneManager& manager, std::string file);

    /// `objects` is an array of objects (a scene) or a single object (a template).
    std::vector<Object*> Load(const nlohmann::json& objects, const std::string& pointer, Object* parent);

    Handled& ResolveId(std::string_view id) override;
    Handled& LoadAsset(std::string_view path) override;

private:
    struct PendingComponent {
        Component* Target;
        const nlohmann::json* Json;
        std::string Pointer;
    };

    /// `depth` counts objects from the top of the load, through the templates placed on the way.
    Object& CreateObject(const nlohmann::json& json, const std::string& pointer, Object* parent, int depth);
    void ApplyObjectFields(Object& object, const nlohmann::json& json, const std::string& pointer);
    void CreateComponent(Object& object, const nlohmann::json& json, const std::string& pointer);
    void QueueOverrides(Object& placed, const nlohmann::json& set, const std::string& pointer);
    void RegisterId(const nlohmann::json& json, const std::string& pointer, Handled& target);
    void ReadFields(const PendingComponent& pending);
    void ReadAllFields();
    /// The objects this load and the templates placed in it made.
    void CollectCreated(std::vector<Object*>& out) const;
    [[noreturn]] void Fail(const std::string& pointer, const std::string& reason) const;

    SceneManager& _manager;
    std::string _file;
    std::map<std::string, Handled*, std::less<>> _ids;
    std::vector<PendingComponent> _pending;
    std::vector<PendingComponent> _overrides; // "set" on placed templates: read after the templates' own fields
    std::vector<Object*> _created;
    std::vector<std::unique_ptr<SceneLoader>> _nested; // template instances placed in this file keep their own ids
    const SceneLoader* _outer = nullptr;               // the file that placed this template, for cycle checks
};

} // namespace engine::scene
