#pragma once

#include "engine/core/ObserverList.h"

#include <string_view>

namespace engine {

enum class EffectKind { Particles, Sound, Haptic };

/// Where the engine tells of each effect as it starts: a particle system that plays (named by its
/// object, which for a template instance is the template's root name), a sound whose voice starts
/// (by clip path) and a haptic pulse that is played (by preset name). Nothing is kept; observers
/// (the simulator) see each start as it happens. Main thread only.
class EffectLog {
public:
    using Observers = ObserverList<EffectKind, std::string_view>;

    static void Started(EffectKind kind, std::string_view name) { Get().Notify(kind, name); }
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
