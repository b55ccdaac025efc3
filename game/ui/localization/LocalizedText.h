#pragma once

#include "engine/scene/Reflect.h"
#include "game/ui/localization/LocalizedLabel.h"

/// Puts the table text of its key into the plain label (Text) of its own object, and again on every
/// language change.
class LocalizedText : public LocalizedLabel {
public:
    static void Reflect(engine::scene::TypeBuilder<LocalizedText>& type);

protected:
    void Register() override;
};
