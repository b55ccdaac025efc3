#pragma once

#include <functional>
#include <string>

namespace engine::platform {

/// One panel a platform stand-in shows over the game (the desktop's advertisement cards).
struct OverlayPanel {
    enum class Shape {
        Strip,      // a strip along the bottom edge; the game stays playable above it
        Card,       // a card in the middle over a dimmed screen
        LargeCard,  // a large card over the lower half
        FullScreen, // covers everything
    };

    int Id = 0; // given by OverlayPanels::Show
    Shape Form = Shape::Card;
    std::string Title;
    std::string Text;
    /// A bar under the text filled this far (0 to 1); below 0, no bar.
    float Progress = -1.0f;
    /// The close button's label; empty for a panel without one.
    std::string CloseLabel;
    /// Called when the close button is pressed; the panel stays until its owner hides it.
    std::function<void()> OnClose;
};

} // namespace engine::platform
