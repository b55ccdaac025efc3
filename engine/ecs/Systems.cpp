/*
 * Drives a pipeline through its stages: systems and offered objects are collected while building,
 * Init binds and starts them, Run steps them in order, and Destroy ends them in reverse. The stage
 * field gates these calls, so a call out of turn throws, except Destroy, which then just returns.
 * Systems, timings and reported flags are parallel vectors sharing one index, which is how an
 * error or a measured time finds its system's name.
 */
#include "engine/ecs/Systems.h"

#include "engine/core/Log.h"
#include "engine/ecs/World.h"

#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

namespace engine::ecs {

namespace {

// Because typeid is applied to a reference to a polymorphic type, it yields the derived class. If
// demangling fails, the mangled name is used instead.
std::string DynamicTypeName(const ISystem& system) {
    const char* mangled = typeid(system).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    // The demangled buffer is malloc'ed by the ABI call and already copied into the string;
    // freeing null does nothing.
    std::free(demangled);
    return std::string(engine::detail::StripQualifiers(name));
}

// Records on destruction, so the measured span is exactly the enclosing scope. The timing it
// refers to must not move meanwhile, which holds because no system can be appended once Init has
// begun.
class ScopedTimer {
public:
    explicit ScopedTimer(SystemTiming& timing) noexcept
        : _timing(timing), _start(std::chrono::steady_clock::now()) {}
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ~ScopedTimer() {
        const auto elapsed = std::chrono::steady_clock::now() - _start;
        _timing.LastNs = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
        _timing.TotalNs += _timing.LastNs;
        ++_timing.Runs;
    }

private:
    SystemTiming& _timing;
    std::chrono::steady_clock::time_point _start;
};

} // namespace

Systems::~Systems() = default;

ISystem& Systems::Add(std::unique_ptr<ISystem> system) {
    if (system == nullptr) {
        throw std::invalid_argument("ecs::Systems::Add: null system");
    }
    ISystem& added = *system;
    // The name is read before ownership moves on; the reference stays valid since the system
    // itself stays on the heap.
    std::string name = DynamicTypeName(added);
    Append(std::move(system), std::move(name));
    return added;
}

// All reservations come before the first push, so a failed allocation leaves the three vectors at
// equal length.
void Systems::Append(std::unique_ptr<ISystem> system, std::string name) {
    RequireBuilding("Add");
    _systems.reserve(_systems.size() + 1);
    _timings.reserve(_timings.size() + 1);
    _reported.reserve(_reported.size() + 1);
    _systems.push_back(std::move(system));
    _timings.push_back(SystemTiming{std::move(name)});
    _reported.push_back(false);
}

void Systems::Offer(uint32_t type, void* object) {
    RequireBuilding("Inject");
    // A linear search keeps at most one entry per type. Only the pointer is stored, so the caller
    // keeps ownership.
    for (Injector::Offer& offer : _offers) {
        if (offer.Type == type) {
            offer.Object = object;
            return;
        }
    }
    _offers.push_back({type, object});
}

void Systems::RequireBuilding(std::string_view call) const {
    if (_stage != Stage::Building) {
        throw std::logic_error("ecs::Systems::" + std::string(call) +
                               ": the pipeline is already initialised; build it completely before Init");
    }
}

void Systems::Init() {
    if (_stage == Stage::Destroyed) {
        throw std::logic_error("ecs::Systems::Init: the pipeline has been destroyed");
    }
    if (_stage != Stage::Building) {
        throw std::logic_error("ecs::Systems::Init: called twice");
    }
    // Set before binding, so if a system throws below, the stage stays Unbound: Destroy then skips
    // all systems and another Init is refused.
    _stage = Stage::Unbound;
    const Injector injector(_world, _offers);
    for (size_t i = 0; i < _systems.size(); ++i) {
        try {
            _systems[i]->BindFilters(_world);
            _systems[i]->Inject(injector);
        } catch (const std::exception& e) {
            throw std::logic_error(_timings[i].Name + ": " + e.what());
        }
    }
    // Until every phase has run, so that Destroy also reaches systems whose PreInit or Init threw.
    _stage = Stage::Initialising;
    RunPhase("PreInit", &ISystem::PreInit);
    RunPhase("Init", &ISystem::Init);
    _stage = Stage::Running;
}

// Stops at the first system that throws, leaving later ones without this phase. The index recovers
// the name for the message.
void Systems::RunPhase(std::string_view phase, void (ISystem::*call)()) {
    for (size_t i = 0; i < _systems.size(); ++i) {
        try {
            (_systems[i].get()->*call)();
        } catch (const std::exception& e) {
            throw std::runtime_error(_timings[i].Name + "." + std::string(phase) + ": " + e.what());
        }
    }
}

void Systems::Run() {
    if (_stage != Stage::Running) {
        ThrowNotRunning();
    }
    const size_t count = _systems.size();
    for (size_t i = 0; i < count; ++i) {
        if (_profiling) {
            // Its scope closes before the observer is called, so the observer's time is not
            // counted.
            const ScopedTimer timer(_timings[i]);
            RunSystem(i);
        } else {
            RunSystem(i);
        }
        if (_observer) {
            _observer(i);
        }
    }
}

void Systems::ThrowNotRunning() const {
    if (_stage == Stage::Building) {
        throw std::logic_error("ecs::Systems::Run: call Init first");
    }
    if (_stage == Stage::Destroyed) {
        throw std::logic_error("ecs::Systems::Run: the pipeline has been destroyed");
    }
    // Only Unbound and Initialising get here.
    throw std::logic_error("ecs::Systems::Run: Init failed; the pipeline does not run");
}

void Systems::RunSystem(size_t index) {
    try {
        _systems[index]->Run();
    } catch (const std::exception& e) {
        Report(index, e.what());
    } catch (...) {
        Report(index, "an exception of an unknown type");
    }
}

void Systems::Report(size_t index, std::string_view what) {
    // A system that throws meets the same bad state again next frame and throws again: the first
    // line says what broke, and sixty copies a second would bury every other line of the log.
    if (_reported[index]) {
        return;
    }
    // Nothing clears this flag, not even ResetTimings.
    _reported[index] = true;
    Log::Write(_timings[index].Name + ".Run: " + std::string(what) +
               " (later errors of this system are not logged)");
}

void Systems::Destroy() {
    const bool initialised = _stage == Stage::Running || _stage == Stage::Initialising;
    // Changed before any system is called, so a nested or repeated Destroy returns at once.
    _stage = Stage::Destroyed;
    if (!initialised) {
        return;
    }
    // The test decrements after comparing: three systems give 2, 1, 0, and an empty pipeline never
    // enters the loop, so the unsigned index is safe to count down.
    for (size_t i = _systems.size(); i-- > 0;) {
        _systems[i]->Destroy();
    }
    // A separate pass, so every system's Destroy has returned before the first PostDestroy.
    for (size_t i = _systems.size(); i-- > 0;) {
        _systems[i]->PostDestroy();
    }
}

ISystem& Systems::At(size_t index) const {
    if (index >= _systems.size()) {
        throw std::out_of_range("ecs::Systems::At: index " + std::to_string(index) + " of " +
                                std::to_string(_systems.size()) + " systems");
    }
    return *_systems[index];
}

void Systems::ResetTimings() noexcept {
    for (SystemTiming& timing : _timings) {
        timing.LastNs = 0;
        timing.TotalNs = 0;
        timing.Runs = 0;
    }
}

} // namespace engine::ecs
