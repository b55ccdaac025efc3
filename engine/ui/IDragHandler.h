#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine::ui {

/// Implemented by UI components (next to scene::Component) that react to the pointer. When the
/// pointer goes down, the UI module picks the receiving object: the topmost raycast target under
/// the pointer or its nearest ancestor with a handler of this kind. It calls every active, enabled
/// component of that object implementing the handler, skipping those inside a CanvasGroup that is
/// not Interactable.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// Every frame after the pointer went down on this element while it stays held, wherever the pointer is,
    /// with the movement since the previous frame (zero when it did not move).
    virtual void OnDrag(const PointerEvent& event) = 0;
};

} // namespace engine::ui
