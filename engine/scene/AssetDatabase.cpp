/*
 * Turns a relative path into a data asset or template, reading the JSON file on the first request
 * and answering later ones from a map keyed by the normalised path. A file with an "object" key
 * becomes a template that keeps that JSON as it is; other files name a reflected type whose fields
 * are filled key by key. A field that references another asset comes back into Load through
 * AssetReadContext, so loading is recursive.
 */
#include "engine/scene/AssetDatabase.h"

#include "engine/core/Log.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Quoted.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

#include <nlohmann/json.hpp>

namespace engine::scene {
namespace {

/// Field references inside a data asset: other assets by path; ids mean nothing there.
class AssetReadContext : public ReadContext {
public:
    explicit AssetReadContext(AssetDatabase& database) : _database(database) {}
    Handled& ResolveId(std::string_view id) override {
        throw FieldError(Quoted(id) + ": a data asset can only reference other assets, by path");
    }
    Handled& LoadAsset(std::string_view path) override { return _database.Load(path); }

private:
    AssetDatabase& _database;
};

/// Asset paths come from data files: keep them inside the assets folder.
std::string Normalise(std::string_view path) {
    // Works on the text alone: "data/../a.json" and "./a.json" both become "a.json" and share one
    // cache entry, while "data/../../a.json" keeps a leading ".." and is refused.
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (path.empty() || normal.is_absolute() || normal.begin() == normal.end() || *normal.begin() == "..") {
        throw FieldError("the asset path " + Quoted(path) + " is not a path inside the assets folder");
    }
    return normal.generic_string();
}

} // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root) : _root(std::move(root)) {}

nlohmann::json AssetDatabase::ReadJson(std::string_view path) const {
    return JsonFile::Read((_root / std::string(path)).string());
}

Asset& AssetDatabase::Load(std::string_view requested) {
    const std::string path = Normalise(requested);
    if (const auto it = _assets.find(path); it != _assets.end()) {
        return *it->second;
    }
    const std::string file = (_root / path).string();
    // A hit here means an outer call is still reading the same path: A references B, B references
    // A, and the second request for A throws.
    if (_loading.contains(path)) {
        throw LoadError(file, "", "assets reference each other in a cycle");
    }
    _loading.insert(path);
    // Takes the path out of the set on return and on a throw alike; otherwise a retry after a
    // failed load would be reported as a cycle.
    struct Done {
        std::set<std::string, std::less<>>& loading;
        const std::string& path;
        ~Done() { loading.erase(path); }
    } done{_loading, path};

    nlohmann::json document = ReadJson(path);
    if (!document.is_object()) {
        throw LoadError(file, "", "an asset file is a JSON object");
    }
    std::unique_ptr<Asset> asset;
    if (document.contains("object")) {
        auto prefab = std::make_unique<Template>();
        prefab->_root = std::move(document["object"]);
        if (!prefab->_root.is_object()) {
            throw LoadError(file, "/object", "a template holds one object");
        }
        asset = std::move(prefab);
    } else {
        if (!document.contains("type") || !document["type"].is_string()) {
            throw LoadError(file, "/type", R"(a data asset names its "type"; a template holds an "object")");
        }
        const std::string typeName = document["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type || type->Kind != TypeKind::Asset || !type->Create) {
            throw LoadError(file, "/type", "unknown asset type " + Quoted(typeName));
        }
        asset.reset(static_cast<Asset*>(type->Create().release()));
        AssetReadContext context(*this);
        for (const auto& entry : document.items()) {
            const std::string& key = entry.key();
            const nlohmann::json& value = entry.value();
            if (key == "type") {
                continue;
            }
            const std::string at = "/" + JsonFile::EscapePointer(key);
            const FieldInfo* field = type->FindField(key);
            if (!field) {
                throw LoadError(file, at, Quoted(typeName) + " has no field " + Quoted(key));
            }
            JsonFile::ReadAt(file, at, [&] { field->Read(*asset, value, context); });
        }
        asset->_type = type;
        // The path is not set yet, so AssetPath() is still empty inside Validate.
        JsonFile::ReadAt(file, "", [&] { asset->Validate(); });
    }
    asset->_path = path;
    Asset& stored = *asset;
    // A load that throws never gets here, so it leaves no entry and the next request reads the
    // file again. The map holds pointers, so the returned reference stays good as the map grows.
    _assets.emplace(path, std::move(asset));
    return stored;
}

Asset* AssetDatabase::TryLoad(std::string_view path) {
    try {
        return &Load(path);
    } catch (const LoadError& e) {
        Log::Write(e.what());
    } catch (const FieldError& e) {
        // Normalise throws a FieldError that names no file, so the path is put in front here.
        Log::Write((_root / std::string(path)).string() + ": " + e.what());
    }
    return nullptr;
}

} // namespace engine::scene
