#pragma once

#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

class Engine;

/// A subsystem plugged into the frame loop (physics, navigation, animation, tweens, audio,
/// rendering). Each hook runs at its place in the frame; every hook is optional. Every Engine
/// makes one of each module of EngineModules(), in that order (each hook runs through them in
/// that order too), and destroys them in reverse after the scenes are gone. Components reach
/// theirs with Engine::Current()->GetModule<Type>().
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Before the physics steps: read the pointer, keys and app events.
    virtual void OnInput() {}
    /// Inside each fixed step, after the behaviours' FixedUpdate: simulate and report contacts.
    virtual void OnFixedStep(float /*step*/) {}
    /// After routines: step the animators (their events call methods).
    virtual void OnAnimate(float /*delta*/) {}
    /// After late updates.
    virtual void OnTween(float /*delta*/) {}
    virtual void OnRender() {}
    /// After every module rendered, before the pending scene load: undo what was only for drawing.
    virtual void OnRenderDone() {}

    /// One module type as the engine makes it: its type (what GetModule looks for) and how to
    /// construct it (every module type is constructible from engine::Engine&).
    struct Kind {
        std::type_index Type;
        std::unique_ptr<EngineModule> (*Make)(Engine&);

        template <class T> static Kind Of() { return {typeid(T), &Construct<T>}; }

    private:
        template <class T> static std::unique_ptr<EngineModule> Construct(Engine& engine) {
            return std::make_unique<T>(engine);
        }
    };
};

/// Every engine module in start-up order: the one list of them, in
/// engine/modules/EngineModules.cpp, which stands above all the modules it names.
const std::vector<EngineModule::Kind>& EngineModules();

} // namespace engine
