#pragma once

#include "engine/core/Time.h"
#include "engine/platform/EngineModule.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/routine/Scheduler.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <vector>

namespace engine {

/// One running engine: assets, scene objects, the clock, routines, main-thread jobs and the
/// plugged-in modules, driven one frame at a time by Tick. While it lives it is the current
/// engine (Time, routines and Engine::Current read it); engines do not nest.
class Engine {
public:
    explicit Engine(std::filesystem::path assetsRoot);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    scene::AssetDatabase& Assets() { return _assets; }
    scene::SceneManager& Scenes() { return _scenes; }
    Clock& GetClock() { return _clock; }
    routine::Scheduler& Routines() { return _routines; }
    MainThreadQueue& Jobs() { return _jobs; }

    /// The module of type T made at start-up, or nullptr when T is not a registered module.
    template <class T>
    T* GetModule() const {
        for (const auto& [type, module] : _owned) {
            if (type == typeid(T)) {
                return static_cast<T*>(module.get());
            }
        }
        return nullptr;
    }
    /// Plugs in a module owned elsewhere (tests, the window's renderer); it must outlive the engine
    /// or be removed first.
    void AddModule(EngineModule& module) { _modules.push_back(&module); }
    void RemoveModule(EngineModule& module);

    /// One frame of `realDelta` seconds: jobs -> input -> physics steps (fixed updates, then each
    /// module's step) -> start hooks -> updates -> routines -> animators -> late updates ->
    /// tweens -> render -> pending scene load and frees.
    void Tick(float realDelta);

    /// The app went to the background (true) or came back (false).
    void SetPaused(bool paused);

private:
    scene::AssetDatabase _assets;
    scene::SceneManager _scenes;
    Clock _clock;
    routine::Scheduler _routines;
    MainThreadQueue _jobs;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineModule>>> _owned;
    std::vector<EngineModule*> _modules; // hook order
};

} // namespace engine
