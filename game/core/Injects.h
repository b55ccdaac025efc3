#pragma once

#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"

class StaticData;
class SceneData;
class UI;
struct RuntimeData;

/// Base of every game system: the shared objects the pipeline hands to each system before its
/// first phase runs.
class Injects : public engine::ecs::ISystem {
public:
    StaticData* Static = nullptr;
    RuntimeData* Runtime = nullptr;
    SceneData* Scene = nullptr;
    engine::ecs::World* World = nullptr;
    ::UI* UI = nullptr;

    void Inject(const engine::ecs::Injector& injector) override {
        World = &injector.GetWorld();
        injector.Fill(Runtime);
        injector.Fill(Static);
        injector.Fill(Scene);
        injector.Fill(UI);
    }
};
