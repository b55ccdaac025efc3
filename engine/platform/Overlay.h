#pragma once

#include <memory>

union SDL_Event;

namespace engine {
class Engine;
}
namespace engine::ecs {
class Systems;
}

namespace engine::platform {

class Window;

/// The developer overlay (Dear ImGui over the game, toggled with F1): frame time and the
/// renderer's counts, the time of each system of the watched entity pipeline, physics colliders
/// drawn over the scene, and the object tree with every component's reflected fields (float-like
/// fields can be dragged). Lives on the window's GL context; make it after the window and destroy
/// it before.
class Overlay {
public:
    explicit Overlay(Window& window);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }
    bool DrawsColliders() const { return _colliders; }

    /// Shows the per-system times of this pipeline (null: none). The game calls it once its
    /// pipeline runs and again with null before the pipeline is destroyed.
    static void WatchPipeline(const ecs::Systems* systems);
    static const ecs::Systems* WatchedPipeline();

    /// Hands an event to the overlay; true when the overlay is visible and wants it (the pointer
    /// is over one of its panels, or it has the keyboard), so the game should not see it.
    bool HandleEvent(const SDL_Event& event);

    /// Builds the overlay for this frame and draws it over the framebuffer (nothing when hidden).
    /// `frameSeconds` is the real duration of the last frame.
    void Draw(Engine& engine, float frameSeconds);

private:
    struct State;
    void DrawColliders(Engine& engine);

    Window& _window;
    std::unique_ptr<State> _state;
    bool _visible = false;
    bool _colliders = true;
};

} // namespace engine::platform
