#pragma once

#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"

class StaticData;
class SceneData;
class UI;
struct RuntimeData;

/// Base of every game system: the shared objects the pipeline hands to each system before its
/// first phase runs.
///
/// A system names the objects it cannot work without in its constructor,
/// `ShootSystem() : Injects({.Static = true, .Runtime = true}) {}`; the pipeline's Init fails when
/// one of those was not offered. The other fields are filled when offered and stay null otherwise.
/// Game offers StaticData, SceneData and RuntimeData always, the UI only when StaticData names a
/// UI template, so no system may need the UI: each one that reads it copes with its absence.
class Injects : public engine::ecs::ISystem {
public:
    /// The shared objects a system needs, in the order of the fields below.
    struct Needs {
        bool Static = false;
        bool Runtime = false;
        bool Scene = false;
        bool UI = false;
    };

    StaticData* Static = nullptr;
    RuntimeData* Runtime = nullptr;
    SceneData* Scene = nullptr;
    engine::ecs::World* World = nullptr;
    ::UI* UI = nullptr;

    void Inject(const engine::ecs::Injector& injector) override {
        World = &injector.GetWorld();
        Fill(injector, Runtime, _needs.Runtime, "Runtime");
        Fill(injector, Static, _needs.Static, "Static");
        Fill(injector, Scene, _needs.Scene, "Scene");
        Fill(injector, UI, _needs.UI, "UI");
    }

protected:
    Injects() = default;
    explicit Injects(Needs needs) : _needs(needs) {}

private:
    template <class T>
    static void Fill(const engine::ecs::Injector& injector, T*& field, bool needed, std::string_view name) {
        if (needed) {
            injector.Fill(field, name);
        } else {
            injector.FillOptional(field);
        }
    }

    Needs _needs;
};
