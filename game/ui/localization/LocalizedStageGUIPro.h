#pragma once

#include "engine/scene/Reflect.h"
#include "game/ui/localization/LocalizedLabel.h"

/// Puts the table text of its key into the rich label of its own object (a Text with RichText on,
/// so the table's text may style parts of itself with <color=#RRGGBB> and <size=N>), and again on
/// every language change. Re-labelled after the plain labels and the images.
class LocalizedStageGUIPro : public LocalizedLabel {
public:
    static void Reflect(engine::scene::TypeBuilder<LocalizedStageGUIPro>& type);

protected:
    void Register() override;
};
