/*
 * Ties the shared label behaviour to the plain-label list, which a language change refreshes
 * first.
 */
#include "game/ui/localization/LocalizedText.h"

#include "game/ui/localization/Localization.h"

ENGINE_REFLECT(LocalizedText);

void LocalizedText::Reflect(engine::scene::TypeBuilder<LocalizedText>& type) {
    type.Field<std::string>("key", &LocalizedText::key);
}

void LocalizedText::Register() { Localization::AddText(this); }
