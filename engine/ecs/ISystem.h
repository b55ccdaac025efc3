#pragma once

#include <vector>

namespace engine::ecs {

class Injector;
class World;
template <class IncList, class ExcList> class Filter;

/// Base of every system. A Systems pipeline owns its systems and calls, in this order:
/// Inject (after the system's Filter fields are bound), PreInit, Init, then Run once per pipeline run,
/// and at the end Destroy and PostDestroy. Every phase is a no-op unless overridden.
///
/// Systems hold their Filter fields by address, so systems are neither copied nor moved.
class ISystem {
public:
    ISystem() = default;
    ISystem(const ISystem&) = delete;
    ISystem& operator=(const ISystem&) = delete;
    virtual ~ISystem() = default;

    /// Takes the world and the shared objects the pipeline offers (see Injector::Fill).
    virtual void Inject(const Injector& injector) { (void)injector; }
    virtual void PreInit() {}
    virtual void Init() {}
    virtual void Run() {}
    virtual void Destroy() {}
    virtual void PostDestroy() {}

private:
    template <class IncList, class ExcList> friend class Filter;
    friend class Systems;

    struct FilterBinding {
        void* Target;
        void (*Bind)(void* target, World& world);
    };

    void RegisterFilter(void* target, void (*bind)(void*, World&)) { _filters.push_back({target, bind}); }
    void BindFilters(World& world) {
        for (const FilterBinding& filter : _filters) {
            filter.Bind(filter.Target, world);
        }
    }

    std::vector<FilterBinding> _filters;
};

} // namespace engine::ecs
