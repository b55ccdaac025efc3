/*
 * Lays out UI rects by resolving anchors, pivot and size against the parent's space, and maps
 * screen points back into them. SpaceOf climbs the hierarchy, starts from the outermost enabled
 * Canvas and applies PlaceIn on the way back down; the size, rectangle and point queries all go
 * through it. No layout result is cached, so each query repeats the walk and reflects the fields
 * as they stand.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"

#include <vector>

namespace engine::ui {

ENGINE_REFLECT(RectTransform);

RectTransform::RectTransform() {
    if (UiModule* ui = UiModule::Current()) {
        ui->CountRect(true);
        // Remembered so that the destructor takes back only a count that was really added; a rect
        // created while no module exists is never counted.
        _counted = true;
    }
}

RectTransform::~RectTransform() {
    if (_counted) {
        if (UiModule* ui = UiModule::Current()) {
            ui->CountRect(false);
        }
    }
}

void RectTransform::Reflect(scene::TypeBuilder<RectTransform>& type) {
    type.Field("AnchorMin", &RectTransform::AnchorMin)
        .Field("AnchorMax", &RectTransform::AnchorMax)
        .Field("Pivot", &RectTransform::Pivot)
        .Field("AnchoredPosition", &RectTransform::AnchoredPosition)
        .Field("SizeDelta", &RectTransform::SizeDelta);
}

glm::vec2 RectTransform::AnchorReference(const RectSpace& parent) const {
    const glm::vec2 low = parent.RectMin + AnchorMin * parent.RectSize;
    const glm::vec2 high = parent.RectMin + AnchorMax * parent.RectSize;
    // On x, for a parent starting at -200 with width 400, anchors 0.25 and 0.75 and pivot 0.5, low
    // is -100, high is 100 and the reference point is 0.
    return low + (high - low) * Pivot;
}

RectSpace RectTransform::PlaceIn(const RectSpace& parent) const {
    const glm::vec2 span = (AnchorMax - AnchorMin) * parent.RectSize;
    const glm::vec2 size = span + SizeDelta;
    const glm::vec2 pivotInParent = AnchorReference(parent) + AnchoredPosition;
    const glm::vec3 scale = GetTransform().LocalScale;
    RectSpace space;
    space.RectSize = size;
    space.RectMin = -Pivot * size;
    space.Origin = parent.ToScreen(pivotInParent);
    // LocalScale goes into Scale and not into RectSize, so children inherit it while sizes stay in
    // unscaled own units.
    space.Scale = parent.Scale * glm::vec2(scale.x, scale.y);
    return space;
}

namespace {
bool HasCanvas(const scene::Object& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->IsEnabled();
}
} // namespace

std::optional<RectSpace> RectTransform::SpaceOf(const scene::Object& object) {
    // From the object up to the root. Kept between calls: the joystick asks on every drag, and a
    // fresh list would allocate each time. Nothing below calls back in here.
    static thread_local std::vector<const scene::Object*> chain;
    chain.clear();
    for (const scene::Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        chain.push_back(&t->GetObject());
    }
    size_t root = chain.size();
    // Runs from the hierarchy's root downwards so that the outermost enabled Canvas wins over
    // nested ones; `root` still equal to the chain's size means none was found.
    for (size_t i = chain.size(); i-- > 0;) {
        if (HasCanvas(*chain[i])) {
            root = i;
            break;
        }
    }
    if (root == chain.size()) {
        return std::nullopt;
    }
    RectSpace space = chain[root]->GetComponent<Canvas>()->RootSpace(UiModule::CurrentScreenSize());
    // Parents come before children because each rect needs its parent's finished space. The loop
    // starts below the canvas object, whose own RectTransform is therefore not applied; an object
    // without one passes the space on unchanged.
    for (size_t i = root; i-- > 0;) {
        if (const auto* rect = chain[i]->GetComponent<RectTransform>()) {
            space = rect->PlaceIn(space);
        }
    }
    return space;
}

std::optional<RectSpace> RectTransform::ComputeSpace() const {
    return SpaceOf(GetObject());
}

glm::vec2 RectTransform::RectSize() const {
    const auto space = ComputeSpace();
    return space ? space->RectSize : glm::vec2(0.0f);
}

glm::vec4 RectTransform::ScreenRect() const {
    const auto space = ComputeSpace();
    return space ? space->ScreenRect() : glm::vec4(0.0f);
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const {
    const auto space = ComputeSpace();
    return space && space->ToLocal(screen, local);
}

bool RectTransform::ScreenPointToAnchoredPosition(glm::vec2 screen, glm::vec2& anchored) const {
    const scene::Transform* parent = GetTransform().GetParent();
    if (!parent) {
        return false;
    }
    // Works in the parent's space because AnchoredPosition is measured there; this rect's own
    // scale plays no part, so a rect scaled to zero can still be positioned.
    const auto parentSpace = SpaceOf(parent->GetObject());
    glm::vec2 inParent;
    if (!parentSpace || !parentSpace->ToLocal(screen, inParent)) {
        return false;
    }
    // Inverts PlaceIn, where the pivot is the anchor reference plus AnchoredPosition.
    anchored = inParent - AnchorReference(*parentSpace);
    return true;
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    for (const scene::Transform* t = &GetTransform(); t; t = t->GetParent()) {
        if (Canvas* canvas = t->GetObject().GetComponent<Canvas>(); canvas && canvas->IsEnabled()) {
            // Overwriting on the way up leaves the outermost match, the same canvas SpaceOf picks.
            found = canvas;
        }
    }
    return found;
}

} // namespace engine::ui
