#pragma once

#include "engine/scene/Asset.h"

#include <nlohmann/json.hpp>

namespace engine::scene {

/// A scene-file fragment (one object with its components and children) instantiated at run time
/// with SceneManager::Instantiate. Its ids are local to the template.
class Template : public Asset {
public:
    const nlohmann::json& Root() const { return _root; }

private:
    friend class AssetDatabase;
    nlohmann::json _root;
};

} // namespace engine::scene
