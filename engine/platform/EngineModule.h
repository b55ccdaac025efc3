#pragma once

namespace engine {

/// A subsystem plugged into the frame loop (physics, animation, tweens, rendering, input). Each
/// hook runs at its place in the frame; every hook is optional.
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
};

} // namespace engine
