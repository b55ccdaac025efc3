/*
 * Turns scene or template JSON into live objects, creating everything before component fields are
 * read so that an id may be used ahead of its definition. Load redirects newly attached components
 * into a local batch, CreateObject walks the tree and queues component JSON, ReadAllFields works
 * through the queues, and EndBatch then runs the hooks. A placed template gets a nested loader
 * with its own ids but shares the manager and its batch. The queues hold pointers into the JSON,
 * which has to stay alive until the fields are read.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Quoted.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace engine::scene {

SceneLoader::SceneLoader(SceneManager& manager, std::string file) : _manager(manager), _file(std::move(file)) {}

void SceneLoader::Fail(const std::string& pointer, const std::string& reason) const {
    throw LoadError(_file, pointer, reason);
}

std::vector<Object*> SceneLoader::Load(const nlohmann::json& objects, const std::string& pointer, Object* parent) {
    std::vector<Component*> batch;
    // While _batch is set, the manager's OnAttached collects components instead of awakening them.
    // It points at a local, so both the failure and the success path must put the earlier pointer
    // back before leaving.
    std::vector<Component*>* outerBatch = _manager._batch;
    _manager._batch = &batch;
    std::vector<Object*> roots;
    try {
        // Fields are read under their own place; this is the place for whatever else the library
        // throws, so that it ends as a load error too.
        JsonFile::ReadAt(_file, pointer, [&] {
            if (objects.is_array()) {
                for (size_t i = 0; i < objects.size(); ++i) {
                    roots.push_back(&CreateObject(objects[i], pointer + "/" + std::to_string(i), parent, 1));
                }
            } else {
                roots.push_back(&CreateObject(objects, pointer, parent, 1));
            }
            ReadAllFields();
        });
    } catch (...) {
        // Nothing of this load has been awoken yet, so the Destroy calls below run no OnDisable or
        // OnDestroy for it.
        _manager._batch = outerBatch;
        // The objects made at the top of this load take their children with them. Templates placed
        // here may have made their root before failing, so their objects count too.
        std::vector<Object*> created;
        CollectCreated(created);
        const Transform* top = parent ? &parent->GetTransform() : nullptr;
        // Objects whose parent is the load's own parent are the tops. A placed template's root is
        // listed by its nested loader and again by this one, and a destroyed top is detached to a
        // null parent, so the IsDestroyed test keeps the second entry from being handled again.
        // Reading it is still possible because freeing waits for EndOfFrame.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            if (!(*it)->IsDestroyed() && (*it)->GetTransform().GetParent() == top) {
                _manager.Destroy(**it);
            }
        }
        throw;
    }
    _manager._batch = outerBatch;
    // Runs after the outer batch is back, so that what the hooks attach is not added to the list
    // EndBatch is walking.
    _manager.EndBatch(batch);
    return roots;
}

void SceneLoader::CollectCreated(std::vector<Object*>& out) const {
    out.insert(out.end(), _created.begin(), _created.end());
    for (const auto& nested : _nested) {
        nested->CollectCreated(out);
    }
}

void SceneLoader::RegisterId(const nlohmann::json& json, const std::string& pointer, Handled& target) {
    if (!json.contains("id")) {
        return;
    }
    const nlohmann::json& id = json["id"];
    if (!id.is_string()) {
        Fail(pointer + "/id", std::string("an id is a string, got ") + id.type_name());
    }
    // Objects and components share one map, so an object and a component with the same id clash
    // too.
    if (!_ids.emplace(id.get<std::string>(), &target).second) {
        Fail(pointer + "/id", "the id " + Quoted(id.get<std::string>()) + " is used twice in this file");
    }
}

Object& SceneLoader::CreateObject(const nlohmann::json& json, const std::string& pointer, Object* parent, int depth) {
    if (!json.is_object()) {
        Fail(pointer, std::string("an object entry is a JSON object, got ") + json.type_name());
    }
    // One file nests objects half as deep as its JSON; templates placing templates add up.
    if (depth > JsonFile::MaxDepth) {
        Fail(pointer, "objects nested deeper than " + std::to_string(JsonFile::MaxDepth) +
                          " levels (templates placed in templates count)");
    }
    Object* object = nullptr;
    if (json.contains("template")) {
        const nlohmann::json& path = json["template"];
        if (!path.is_string()) {
            Fail(pointer + "/template", "a template is named by its path, a string");
        }
        const std::string name = path.get<std::string>();
        Template* prefab = nullptr;
        try {
            prefab = dynamic_cast<Template*>(&_manager.Assets().Load(name));
        } catch (const FieldError& e) {
            Fail(pointer + "/template", e.what());
        } catch (const LoadError& e) {
            Fail(pointer + "/template", "the template " + Quoted(name) + " does not load: " + e.what());
        }
        if (!prefab) {
            Fail(pointer + "/template", Quoted(name) + " is a data asset, not a template");
        }
        // Follows the chain of placing files outward, this one included. If A places B and B
        // places A, the loader for B finds A as its outer file and fails here instead of recursing
        // down to the depth limit.
        for (const SceneLoader* placing = this; placing; placing = placing->_outer) {
            if (placing->_file == prefab->AssetPath()) {
                Fail(pointer + "/template", "templates place each other in a cycle (" + Quoted(name) + " again)");
            }
        }
        // Held by unique_ptr so its address survives growth of _nested; deeper loaders point back
        // to it through _outer. It has to live on until ReadAllFields, which reads its queues and
        // resolves its ids.
        SceneLoader& nested = *_nested.emplace_back(std::make_unique<SceneLoader>(_manager, prefab->AssetPath()));
        nested._outer = this;
        // The template's root takes the depth of the entry that places it: placed at depth 3, the
        // root counts as 3 and its children as 4.
        object = &nested.CreateObject(prefab->Root(), "/object", parent, depth);
        _created.push_back(object);
    } else {
        object = &_manager.CreateObject("", parent);
        _created.push_back(object);
        object->Name = "GameObject";
    }
    RegisterId(json, pointer, *object);
    // For a placed template the nested loader has applied the root's own values already, so the
    // properties written here replace them one by one: a new position leaves the template's scale
    // alone.
    ApplyObjectFields(*object, json, pointer);
    if (json.contains("set")) {
        if (!json.contains("template")) {
            Fail(pointer + "/set", R"("set" changes fields of a placed template's components; write them here instead)");
        }
        // Queued before the components below are created, so "set" reaches what the template
        // brought and not what this entry adds.
        QueueOverrides(*object, json["set"], pointer + "/set");
    }

    if (json.contains("components")) {
        const nlohmann::json& components = json["components"];
        if (!components.is_array()) {
            Fail(pointer + "/components", "components are an array");
        }
        for (size_t i = 0; i < components.size(); ++i) {
            CreateComponent(*object, components[i], pointer + "/components/" + std::to_string(i));
        }
    }
    if (json.contains("children")) {
        const nlohmann::json& children = json["children"];
        if (!children.is_array()) {
            Fail(pointer + "/children", "children are an array");
        }
        for (size_t i = 0; i < children.size(); ++i) {
            CreateObject(children[i], pointer + "/children/" + std::to_string(i), object, depth + 1);
        }
    }
    return *object;
}

void SceneLoader::ApplyObjectFields(Object& object, const nlohmann::json& json, const std::string& pointer) {
    // Structural keys such as components and children are listed so that they pass the check; they
    // match no branch below because CreateObject handles them.
    static const char* known[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "set"};
    for (const auto& entry : json.items()) {
        const std::string& key = entry.key();
        const nlohmann::json& value = entry.value();
        const std::string at = pointer + "/" + JsonFile::EscapePointer(key);
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) {
            Fail(at, "unknown object property " + Quoted(key));
        }
        JsonFile::ReadAt(_file, at, [&] {
            if (key == "name") {
                FieldCodec<std::string>::Read(object.Name, value, *this);
            } else if (key == "tag") {
                FieldCodec<std::string>::Read(object.Tag, value, *this);
            } else if (key == "layer") {
                // Checked in a local before it reaches the object: 31 is accepted, 32 and -1
                // throw.
                int layer = 0;
                FieldCodec<int>::Read(layer, value, *this);
                if (layer < 0 || layer > 31) {
                    throw FieldError("a layer is 0 to 31, got " + std::to_string(layer));
                }
                object.SetLayer(layer);
            } else if (key == "active") {
                bool active = true;
                FieldCodec<bool>::Read(active, value, *this);
                object.SetActiveFlag(active); // no hooks yet: nothing is awake during a load
            } else if (key == "position") {
                FieldCodec<glm::vec3>::Read(object.GetTransform().LocalPosition, value, *this);
            } else if (key == "rotation") {
                FieldCodec<glm::quat>::Read(object.GetTransform().LocalRotation, value, *this);
            } else if (key == "scale") {
                FieldCodec<glm::vec3>::Read(object.GetTransform().LocalScale, value, *this);
            }
        });
    }
}

void SceneLoader::CreateComponent(Object& object, const nlohmann::json& json, const std::string& pointer) {
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) {
        Fail(pointer, R"(a component is an object with a "type" string)");
    }
    const std::string typeName = json["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || type->Kind != TypeKind::Component || !type->Create) {
        Fail(pointer + "/type", "unknown component type " + Quoted(typeName));
    }
    std::unique_ptr<Handled> made = type->Create();
    // The Kind test above is what makes the downcast from Handled to Component valid; release
    // passes ownership into the new pointer, which is moved into Attach.
    Component& component = object.Attach(std::unique_ptr<Component>(static_cast<Component*>(made.release())), type);
    RegisterId(json, pointer, component);
    _pending.push_back({&component, &json, pointer});
}

// The placing file's own ids resolve the refs in "set", so a placed enemy can be given patrol points
// that live in the level.
void SceneLoader::QueueOverrides(Object& placed, const nlohmann::json& set, const std::string& pointer) {
    if (!set.is_object()) {
        Fail(pointer, R"("set" is an object of component type names and their fields)");
    }
    for (const auto& entry : set.items()) {
        const std::string at = pointer + "/" + JsonFile::EscapePointer(entry.key());
        Component* target = placed.GetComponent(entry.key());
        if (!target) {
            Fail(at, "the placed template has no component " + Quoted(entry.key()));
        }
        if (!entry.value().is_object()) {
            Fail(at, "the fields to set are an object");
        }
        // Not read here, because the ids these fields use may belong to objects further down the
        // file.
        _overrides.push_back({target, &entry.value(), at});
    }
}

void SceneLoader::ReadAllFields() {
    // The order decides which value wins: if a template says speed 3 and the level's "set" says 5,
    // the nested loader writes 3 and the override then writes 5. Overrides inside a nested
    // template are applied by its own call, before those of the file around it.
    for (const PendingComponent& pending : _pending) {
        ReadFields(pending);
    }
    for (auto& nested : _nested) {
        nested->ReadAllFields();
    }
    for (const PendingComponent& pending : _overrides) {
        ReadFields(pending);
    }
}

void SceneLoader::ReadFields(const PendingComponent& pending) {
    const TypeInfo& type = *pending.Target->GetTypeInfo();
    for (const auto& entry : pending.Json->items()) {
        const std::string& key = entry.key();
        const nlohmann::json& value = entry.value();
        if (key == "type" || key == "id") {
            continue;
        }
        const std::string at = pending.Pointer + "/" + JsonFile::EscapePointer(key);
        if (key == "enabled") {
            bool enabled = true;
            JsonFile::ReadAt(_file, at, [&] { FieldCodec<bool>::Read(enabled, value, *this); });
            // Written straight to the flag without a hook; the Awaken calls of EndBatch come later
            // and decide on OnEnable.
            pending.Target->_enabled = enabled;
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            Fail(at, Quoted(type.Name) + " has no field " + Quoted(key));
        }
        // Passing this loader as the context makes refs resolve among the ids of the file the
        // field was written in.
        JsonFile::ReadAt(_file, at, [&] { field->Read(*pending.Target, value, *this); });
    }
}

Handled& SceneLoader::ResolveId(std::string_view id) {
    // Ids inside a placed template stay in its nested loader and are not found from here. The
    // error names no place of its own; the ReadAt around the field read knows it.
    const auto it = _ids.find(id);
    if (it == _ids.end()) {
        throw FieldError("no object or component has the id " + Quoted(id) + " in this file");
    }
    return *it->second;
}

Handled& SceneLoader::LoadAsset(std::string_view path) {
    try {
        return _manager.Assets().Load(path);
    } catch (const LoadError& e) {
        // Reported at the field that asked for it, with the asset's own file, place and reason.
        throw FieldError("the asset " + Quoted(path) + " does not load: " + e.what());
    }
}

} // namespace engine::scene
