#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// A panel of the in-game screen; on the store that wants it, a banner shows with it.
class GamePanel : public engine::scene::Component {
public:
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<GamePanel>& type);
};
