/*
 * Registers the widget at start, then sends every display of its sprite through one delayed
 * routine that reads the key only after the wait.
 */
#include "game/ui/localization/LocalizedImg.h"

#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/localization/Localization.h"

ENGINE_REFLECT(LocalizedImg);

void LocalizedImg::Reflect(engine::scene::TypeBuilder<LocalizedImg>& type) {
    type.Field("key", &LocalizedImg::key);
}

void LocalizedImg::Start() {
    Localization::AddImage(this);
    // RefreshLater never repeats this lookup, so an image added to the object after Start stays
    // unused.
    _img = GetObject().GetComponent<engine::ui::Image>();
    SetImage();
}

void LocalizedImg::SetImage() { StartRoutine(RefreshLater()); }

engine::routine::Routine LocalizedImg::RefreshLater() {
    co_await engine::routine::WaitRealSeconds{RefreshDelaySeconds};
    // The sprite is looked up even without an image, as the table's fallback may switch languages.
    const std::optional<std::string> sprite = Localization::GetSprite(key);
    if (engine::ui::Image* image = _img.Get()) {
        // An empty path replaces the previous language's picture when the key is missing.
        image->Sprite = sprite.value_or(std::string());
    }
}
