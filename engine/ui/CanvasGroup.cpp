/*
 * Registers the group's fields for reflection and decides whether an object may react, by walking
 * from it up to the root until a live, enabled group refuses.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/Object.h"

namespace engine::ui {

ENGINE_REFLECT(CanvasGroup);

void CanvasGroup::Reflect(scene::TypeBuilder<CanvasGroup>& type) {
    type.Field("Alpha", &CanvasGroup::Alpha)
        .Field("Interactable", &CanvasGroup::Interactable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
}

bool CanvasGroup::AllowsInteraction(const scene::Object& object) {
    for (const scene::Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        for (const auto& component : t->GetObject().Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group && group->IsAlive() && group->IsEnabled() && !group->Interactable) {
                return false;
            }
        }
    }
    // Reached when no group refused; an inner group cannot reopen what an outer one closes.
    return true;
}

} // namespace engine::ui
