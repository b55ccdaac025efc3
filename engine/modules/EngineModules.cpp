#include "engine/anim/Animation.h"
#include "engine/audio/AudioModule.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/EngineModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiModule.h"

namespace engine {

// Each hook runs through the modules in this order and they are destroyed in reverse, so the
// order matters between modules that share a hook; the others only keep their places.
const std::vector<EngineModule::Kind>& EngineModules() {
    static const std::vector<EngineModule::Kind> modules = {
        // Fixed step: the bodies move first, then the agents walk from where the step left them.
        EngineModule::Kind::Of<physics::PhysicsWorld>(),
        EngineModule::Kind::Of<nav::Navigation>(),
        // Animate: animator events may start particle systems, which the renderer steps after.
        EngineModule::Kind::Of<anim::Animation>(),
        // Tween: a tweened volume or pitch reaches the mixer in the frame it was set.
        EngineModule::Kind::Of<tween::Tweens>(),
        EngineModule::Kind::Of<audio::AudioModule>(),
        // Render: the UI rebuilds its draw list before the renderer draws it over the scene.
        EngineModule::Kind::Of<ui::UiModule>(),
        EngineModule::Kind::Of<render::RenderModule>(),
    };
    return modules;
}

} // namespace engine
