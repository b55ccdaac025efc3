#pragma once

#include "engine/platform/OverlayPanel.h"

#include <vector>

namespace engine::platform {

/// The panels stand-ins show over the game, in the order shown (later ones on top). The window's
/// Overlay draws them whether or not the developer overlay is open, and its close buttons call
/// Close; headless runs and tests press them through Close. Main thread only.
class OverlayPanels {
public:
    /// Shows a panel and returns its id (never 0).
    static int Show(OverlayPanel panel);
    /// The shown panel with that id, or nullptr.
    static OverlayPanel* Find(int id);
    static void Hide(int id);
    /// Presses the panel's close button; false when there is no such panel or it has none.
    static bool Close(int id);
    static const std::vector<OverlayPanel>& Shown();
    /// Whether a shown panel covers the screen (a card or a full-screen panel) and so takes every
    /// pointer press.
    static bool Modal();
};

} // namespace engine::platform
