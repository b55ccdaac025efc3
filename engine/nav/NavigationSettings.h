#pragma once

#include "engine/nav/NavConfig.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

namespace engine::nav {

/// The navmesh and crowd settings, authored in data/Navigation.json:
///   {"type": "NavigationSettings", "CellSize": 0.2, "AgentRadius": 0.4, "CacheFolder": "../cache/nav"}
/// Field names, units and limits are those of NavConfig. A missing file means the defaults; a file
/// with a value out of its limits is rejected at load (logged) and the defaults are used.
class NavigationSettings : public scene::Asset, public NavConfig {
public:
    void Validate() const override;
    static void Reflect(scene::TypeBuilder<NavigationSettings>& type);
};

} // namespace engine::nav
