#pragma once

#include "engine/scene/Asset.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine::scene {

class Template;

/// Loads data assets and templates by path under the assets folder, once each; they live until
/// the database is destroyed. A data asset is {"type": "<reflected asset type>", <fields>...};
/// a template is {"object": {<one object as in a scene file>}}.
class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }

    /// The asset at `path` (relative to the root, e.g. "data/StaticData.json"). Throws LoadError
    /// naming the file, the place and the reason when it is missing or malformed.
    Asset& Load(std::string_view path);
    template <class T>
    T* LoadAs(std::string_view path) {
        return dynamic_cast<T*>(&Load(path));
    }
    /// Like Load, but logs the error and returns nullptr instead of throwing.
    Asset* TryLoad(std::string_view path);

    /// Reads a JSON file under the root; throws LoadError on a missing or unparsable file.
    nlohmann::json ReadJson(std::string_view path) const;

private:
    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> _assets;
    std::set<std::string, std::less<>> _loading; // guards against reference cycles
};

} // namespace engine::scene
