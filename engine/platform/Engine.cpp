/*
 * Owns the life of the engine and runs its frame. The constructor publishes the clock, scheduler
 * and engine as current before making the modules; Tick then drives scenes and modules through
 * fixed phases, each phase finishing for all modules before the next begins. The destructor takes
 * things down in the opposite direction, scenes first.
 */
#include "engine/platform/Engine.h"

#include "engine/input/Input.h"

#include <stdexcept>

namespace engine {
namespace {
Engine*& CurrentEngine() {
    static Engine* current = nullptr;
    return current;
}
} // namespace

Engine::Engine(std::filesystem::path assetsRoot) : _assets(std::move(assetsRoot)), _scenes(_assets) {
    // Checked before anything is published: a throwing constructor runs no destructor, so the
    // running engine's current pointers stay untouched.
    if (CurrentEngine()) {
        throw std::logic_error("Engine: another engine is running; engines do not nest");
    }
    CurrentEngine() = this;
    Time::SetCurrent(&_clock);
    routine::Scheduler::SetCurrent(&_routines);
    _scenes.ReadBuildList();
    for (const EngineModule::Kind& kind : EngineModules()) {
        auto& [type, module] = _owned.emplace_back(kind.Type, kind.Make(*this));
        _modules.push_back(module.get());
    }
}

Engine::~Engine() {
    // Behaviours' OnDestroy hooks may still read the clock or stop routines while scenes go.
    _scenes.DestroyAll();
    // The hook list holds bare pointers, so it is emptied before the modules it points to are
    // destroyed.
    _modules.clear();
    while (!_owned.empty()) {
        _owned.pop_back(); // reverse order of making
    }
    routine::Scheduler::SetCurrent(nullptr);
    Time::SetCurrent(nullptr);
    CurrentEngine() = nullptr;
}

Engine* Engine::Current() { return CurrentEngine(); }

// Only stops the hooks. A module the engine owns stays alive and can still be found by GetModule.
void Engine::RemoveModule(EngineModule& module) { std::erase(_modules, &module); }

void Engine::Tick(float realDelta) {
    _clock.BeginFrame(realDelta);
    _jobs.Deliver();
    for (EngineModule* module : _modules) {
        module->OnInput();
    }
    // A frame may have no steps, and then goes straight on to the start hooks. With 2 steps, fixed
    // updates and module steps alternate: updates, modules, updates, modules.
    const int steps = _clock.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        _clock.SetInFixedStep(true);
        _scenes.RunFixedUpdates();
        for (EngineModule* module : _modules) {
            module->OnFixedStep(_clock.FixedStep());
        }
        _clock.SetInFixedStep(false);
    }
    _scenes.RunStarts();
    _scenes.RunUpdates();
    _routines.Step();
    for (EngineModule* module : _modules) {
        module->OnAnimate(_clock.DeltaTime());
    }
    _scenes.RunLateUpdates();
    for (EngineModule* module : _modules) {
        module->OnTween(_clock.DeltaTime());
    }
    for (EngineModule* module : _modules) {
        module->OnRender();
    }
    for (EngineModule* module : _modules) {
        module->OnRenderDone();
    }
    _scenes.EndOfFrame();
    input::Input::EndFrame();
}

void Engine::SetPaused(bool paused) { _scenes.SendApplicationPause(paused); }

} // namespace engine
