#include "game/core/Game.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GamePipeline.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/player/PlayerTriggerSystem.h"
#include "game/ui/MusicManager.h"
#include "game/ui/UI.h"

ENGINE_REFLECT(Game);

void Game::Reflect(engine::scene::TypeBuilder<Game>& type) {
    type.Field("_static", &Game::_static).Field("_scene", &Game::_scene).ExecutionOrder(-1000);
}

UI* Game::GetOrSetUI(StaticData& data) {
    if (UI* existing = Service<UI>::Get()) {
        return existing;
    }
    const engine::scene::Template* prefab = data.UIPrefab.Get();
    if (!prefab) {
        return nullptr;
    }
    engine::Engine* engine = engine::Engine::Current();
    engine::scene::Object* root = engine ? engine->Scenes().Instantiate(*prefab) : nullptr;
    UI* ui = root ? root->GetComponent<UI>() : nullptr;
    if (!ui && root) {
        engine::Log::Write("The UI template '" + prefab->AssetPath() + "' has no UI component on its root");
    }
    Service<UI>::Set(ui);
    return ui;
}

void Game::Awake() {
    // Scene objects that join the world when they are created (coins) wake after Game in the same
    // load; the pipelines still wait for Start, when every object of the scene exists.
    if (_static.Get() && _scene.Get()) {
        _world = std::make_shared<engine::ecs::World>();
        Service<engine::ecs::World>::Set(_world);
    }
}

void Game::Start() {
    StaticData* data = _static.Get();
    SceneData* scene = _scene.Get();
    if (!data || !scene) {
        engine::Log::Write("Game on '" + GetObject().Path() + "' needs its _static and _scene set; the level does not run");
        return;
    }
    if (MusicManager* music = MusicManager::Instance()) {
        music->PlayMusic();
    }
    if (!_world) { // _static or _scene was set only after Game woke
        _world = std::make_shared<engine::ecs::World>();
        Service<engine::ecs::World>::Set(_world);
    }
    _systems = std::make_unique<engine::ecs::Systems>(*_world);
    _fixedSystems = std::make_unique<engine::ecs::Systems>(*_world);
    _runtime = std::make_shared<RuntimeData>();
    UI* ui = GetOrSetUI(*data);

    Service<StaticData>::Set(data);
    Service<SceneData>::Set(scene);
    Service<RuntimeData>::Set(_runtime);

    AddGamePipeline(*_systems);
    _systems->Inject(*_runtime).Inject(*data).Inject(*scene);
    if (ui) {
        _systems->Inject(*ui);
    }
    _fixedSystems->Add<PlayerTriggerSystem>();
    try {
        _systems->Init();
        _fixedSystems->Init();
    } catch (const std::exception& e) {
        // A half-initialised pipeline would run its systems on nulls; without pipelines the level
        // stands still, and Update and FixedUpdate do nothing.
        engine::Log::Write("Game on '" + GetObject().Path() + "': " + e.what() + "; the level does not run");
        DestroyPipelines();
    }
}

void Game::Update() {
    if (_systems) {
        _systems->Run();
    }
}

void Game::FixedUpdate() {
    if (_fixedSystems) {
        _fixedSystems->Run();
    }
}

void Game::OnDestroy() {
    // Both pipelines end before the world they run on goes.
    DestroyPipelines();
    _world.reset();
}

void Game::DestroyPipelines() {
    if (_systems) {
        _systems->Destroy();
    }
    if (_fixedSystems) {
        _fixedSystems->Destroy();
    }
    _systems.reset();
    _fixedSystems.reset();
}
