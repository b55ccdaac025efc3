/*
 * Ties the shared label behaviour to the rich-label list.
 */
#include "game/ui/localization/LocalizedStageGUIPro.h"

#include "game/ui/localization/Localization.h"

ENGINE_REFLECT(LocalizedStageGUIPro);

void LocalizedStageGUIPro::Reflect(engine::scene::TypeBuilder<LocalizedStageGUIPro>& type) {
    // The key is inherited, so its member pointer belongs to LocalizedLabel; naming std::string
    // lets it convert.
    type.Field<std::string>("key", &LocalizedStageGUIPro::key);
}

void LocalizedStageGUIPro::Register() { Localization::AddPro(this); }
