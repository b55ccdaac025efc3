#pragma once

#include "engine/scene/Component.h"

namespace engine::ecs {
class World;
}
class StaticData;
class SceneData;
struct RuntimeData;

/// Base of every screen: the shared data it reads, taken from the service registry when the screen
/// first starts, and showing / hiding as activating / deactivating its object.
class UIScreen : public engine::scene::Component {
public:
    StaticData* Config = nullptr;
    RuntimeData* Runtime = nullptr;
    engine::ecs::World* World = nullptr;
    SceneData* Scene = nullptr;

    void Start() override;
    /// The root UI outlives its level, so the shared data is taken afresh each time a screen shows:
    /// what it held from the last level is gone with that level.
    void OnEnable() override;
    virtual void Show();
    virtual void Hide();

protected:
    void ReadServices();
};
