#pragma once

#include "engine/core/ObserverList.h"

#include <cstdint>
#include <string_view>

namespace engine {

enum class EffectKind { Particles, Sound, Haptic };

/// Where the engine tells of each effect as it starts: a particle system that plays (named by its
/// object, which for a template instance is the template's root name), a sound whose voice starts
/// (by clip path) and a haptic pulse that is played (by preset name). `source` names the component
/// that started (its packed handle: a system or source restarted within a frame is still one
/// effect), 0 for haptics. Nothing is kept; observers (the simulator) see each start as it happens. Main
/// thread only.
class EffectLog {
public:
    using Observers = ObserverList<EffectKind, std::string_view, uint64_t>;

    static void Started(EffectKind kind, std::string_view name, uint64_t source = 0) {
        Get().Notify(kind, name, source);
    }
    /// Installs an observer and returns its id for RemoveObserver.
    static int AddObserver(Observers::Observer observer) { return Get().Add(std::move(observer)); }
    static void RemoveObserver(int id) { Get().Remove(id); }

private:
    static Observers& Get() {
        static Observers observers;
        return observers;
    }
};

} // namespace engine
