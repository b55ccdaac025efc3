#pragma once

#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <memory>

class StaticData;
class SceneData;
class UI;
struct RuntimeData;

/// One per level scene: on scene start it builds both pipelines (the 62 game systems and the 22
/// one-frame removals per frame; PlayerTriggerSystem per physics step), fills the service registry
/// and hands the shared data to every system. The world itself is made and registered when Game
/// wakes, which is before any other behaviour of its scene wakes, so coins placed in the scene
/// and those a pool makes at scene start find it. Its start also runs before every other one.
/// When a pipeline's Init fails, Start logs "Game on '<path>': <error>; the level does not run" and
/// drops both pipelines.
class Game : public engine::scene::Component {
public:
    engine::scene::Ref<StaticData> _static;
    engine::scene::Ref<SceneData> _scene;

    /// The root UI in the registry if it is still alive; otherwise a new one from the template,
    /// stored in the registry. nullptr when there is no template or it holds no UI.
    static UI* GetOrSetUI(StaticData& data);

    engine::ecs::World* GetWorld() const { return _world.get(); }
    engine::ecs::Systems* GetSystems() const { return _systems.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::scene::TypeBuilder<Game>& type);

private:
    void DestroyPipelines();

    std::shared_ptr<engine::ecs::World> _world;
    std::unique_ptr<engine::ecs::Systems> _systems;
    std::unique_ptr<engine::ecs::Systems> _fixedSystems;
    std::shared_ptr<RuntimeData> _runtime;
};
