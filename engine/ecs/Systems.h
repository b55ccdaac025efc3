#pragma once

#include "engine/ecs/ISystem.h"
#include "engine/ecs/Injector.h"
#include "engine/ecs/OneFrameSystem.h"
#include "engine/ecs/SystemTiming.h"
#include "engine/ecs/TypeName.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::ecs {

class World;

/// An ordered pipeline of systems on one world.
///
/// Build it (Add, OneFrame, Inject), then Init once, Run once per frame or step, and Destroy at the
/// end. Init binds every system first (its Filter fields, then ISystem::Inject with the world and the
/// offered objects), then runs PreInit of every system in order, then Init of every system in order.
/// Destroy runs Destroy of every system in reverse order, then PostDestroy in reverse order.
///
/// Init fails (throws) when a system cannot be bound, e.g. a field it fills with Injector::Fill was
/// not offered: std::logic_error "<System>: injected field '<name>' (<Type>) was not offered to the
/// pipeline"; no phase has run and Destroy does nothing. An exception from a PreInit or Init phase
/// comes out as std::runtime_error "<System>.<Phase>: <what>"; Destroy still reaches every system.
/// After a failed Init the pipeline does not run.
///
/// Run calls every system's Run in order. An exception from a system does not end the run: it is
/// written to the engine log as "<System>.Run: <what> (later errors of this system are not logged)",
/// once per system for the pipeline's life, and the run goes on with the next system, so the
/// one-frame removals at the end always run and no event outlives its run. The filters the system
/// was iterating are unlocked and their queued changes applied as the exception leaves its loop.
///
/// Each Run is timed per system (steady_clock) unless profiling is switched off.
class Systems {
public:
    explicit Systems(World& world) : _world(world) {}
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;
    /// Does not run the Destroy phases; call Destroy for that.
    ~Systems();

    /// Appends a system built from `args` and returns it. Throws std::logic_error after Init.
    template <class S, class... A> S& Add(A&&... args) {
        static_assert(std::is_base_of_v<ISystem, S>, "systems derive from engine::ecs::ISystem");
        auto system = std::make_unique<S>(std::forward<A>(args)...);
        S& added = *system;
        Append(std::move(system), std::string(TypeName<S>()));
        return added;
    }

    /// Appends an owned system, named after its dynamic type. Throws std::invalid_argument for null
    /// and std::logic_error after Init.
    ISystem& Add(std::unique_ptr<ISystem> system);

    /// Appends the removal system of the one-frame type T, named "OneFrame<T>".
    template <class T> Systems& OneFrame() {
        Append(std::make_unique<OneFrameSystem<T>>(), "OneFrame<" + std::string(TypeName<T>()) + ">");
        return *this;
    }

    /// Offers `object` to every system's Inject (see Injector::Fill). Offering a second object of the
    /// same type replaces the first. Throws std::logic_error after Init.
    template <class T> Systems& Inject(T& object) {
        Offer(Injector::TypeOf<T>(), const_cast<std::remove_cv_t<T>*>(&object));
        return *this;
    }

    /// Throws std::logic_error if called twice or after Destroy, and as described above.
    void Init();
    /// Throws std::logic_error before Init, after a failed Init and after Destroy. Exceptions of
    /// systems are logged, never thrown.
    void Run();
    /// Runs the Destroy and PostDestroy phases once (nothing if Init never ran); later calls do nothing.
    void Destroy();

    size_t size() const noexcept { return _systems.size(); }
    /// Throws std::out_of_range for a bad index.
    ISystem& At(size_t index) const;
    World& GetWorld() const noexcept { return _world; }

    /// Name, last and average Run time per system, in pipeline order.
    const std::vector<SystemTiming>& Timings() const noexcept { return _timings; }
    void SetProfiling(bool enabled) noexcept { _profiling = enabled; }

    /// Called after each system's Run with its index (tools that sample the world between systems,
    /// e.g. the simulator). Empty to remove.
    using Observer = std::function<void(size_t index)>;
    void SetObserver(Observer observer) { _observer = std::move(observer); }
    bool IsProfiling() const noexcept { return _profiling; }
    void ResetTimings() noexcept;

private:
    // Unbound: binding threw, no phase ran. Initialising: the phases run, or one of them threw.
    enum class Stage { Building, Unbound, Initialising, Running, Destroyed };

    void Append(std::unique_ptr<ISystem> system, std::string name);
    void RunPhase(std::string_view phase, void (ISystem::*call)());
    [[noreturn]] void ThrowNotRunning() const;
    void RunSystem(size_t index);
    void Report(size_t index, std::string_view what);
    void Offer(uint32_t type, void* object);
    void RequireBuilding(std::string_view call) const;

    World& _world;
    std::vector<std::unique_ptr<ISystem>> _systems;
    std::vector<SystemTiming> _timings;
    std::vector<Injector::Offer> _offers;
    std::vector<bool> _reported; // by system: its Run error is already in the log
    Stage _stage = Stage::Building;
    bool _profiling = false; // two clock reads per system add up: on only while someone looks
    Observer _observer;
};

} // namespace engine::ecs
