#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine::ui {

/// Implemented by UI components (next to scene::Component) that react to the pointer. When the
/// pointer goes down, the UI module picks the receiving object: the topmost raycast target under
/// the pointer or its nearest ancestor with a handler of this kind. It calls every active, enabled
/// component of that object implementing the handler, skipping those inside a CanvasGroup that is
/// not Interactable.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// The pointer went down over this element (the topmost raycast target under it, or a descendant of this
    /// element). Sent once per press.
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

} // namespace engine::ui
