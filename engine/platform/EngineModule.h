#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

class Engine;

/// A subsystem plugged into the frame loop (physics, navigation, animation, tweens, audio,
/// rendering). Each hook runs at its place in the frame; every hook is optional. Module types
/// register themselves with ENGINE_MODULE(Type, order) in their .cpp; every Engine makes one of
/// each, in ascending order (hooks run in that order too), and destroys them in reverse after the
/// scenes are gone. Components reach theirs with Engine::Current()->GetModule<Type>().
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

    struct Registration {
        std::type_index Type;
        int Order;
        std::function<std::unique_ptr<EngineModule>(Engine&)> Make;
    };
    static std::vector<Registration>& Registry() {
        static std::vector<Registration> registry;
        return registry;
    }
};

namespace detail {
template <class T>
struct ModuleRegistrar {
    explicit ModuleRegistrar(int order) {
        EngineModule::Registry().push_back(
            {typeid(T), order, [](Engine& engine) { return std::unique_ptr<EngineModule>(std::make_unique<T>(engine)); }});
    }
};
} // namespace detail

} // namespace engine

#define ENGINE_MODULE_CONCAT2(a, b) a##b
#define ENGINE_MODULE_CONCAT(a, b) ENGINE_MODULE_CONCAT2(a, b)
/// Registers a module type (constructible from engine::Engine&) to be made by every Engine.
#define ENGINE_MODULE(T, order)                                                                     \
    static const ::engine::detail::ModuleRegistrar<T> ENGINE_MODULE_CONCAT(engineModule_, __LINE__){order}
