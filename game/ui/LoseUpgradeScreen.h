#pragma once

#include "engine/scene/Reflect.h"
#include "game/ui/ResultUpgradePanel.h"

/// The lose screen's panel: the upgrade offers only; a loss pays no coins and earns no chest.
class LoseUpgradeScreen : public ResultUpgradePanel {
public:
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<LoseUpgradeScreen>& type);
};
