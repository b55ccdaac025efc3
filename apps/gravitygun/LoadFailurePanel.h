#pragma once

#include <string_view>

namespace engine::platform {
class Window;
}

namespace app {

/// What the window shows in place of the game once a scene did not load: a title, the error
/// line(s) wrapped to the window (scrolling with the mouse wheel when they do not fit) and how to
/// quit. Draws with Dear ImGui on the developer overlay's context, so it needs no loaded scene, no
/// assets and no UI fonts; make the overlay first.
class LoadFailurePanel {
public:
    static constexpr std::string_view Title = "This level could not be loaded";
    static constexpr std::string_view Footer = "Close the window to quit";

    /// Clears the window's framebuffer and draws the panel for `failure` over it.
    static void Draw(const engine::platform::Window& window, std::string_view failure);
};

} // namespace app
