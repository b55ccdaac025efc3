#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine::ui {

/// Implemented by UI components (next to scene::Component) that react to the pointer. When the
/// pointer goes down, the UI module picks the receiving object: the topmost raycast target under
/// the pointer or its nearest ancestor with a handler of this kind. It calls every active, enabled
/// component of that object implementing the handler, skipping those inside a CanvasGroup that is
/// not Interactable.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// The pointer that went down on this element was released, wherever it is now. Sent even when
    /// a CanvasGroup above stopped being Interactable in the meantime, so widgets can reset.
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

} // namespace engine::ui
