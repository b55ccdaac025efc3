#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// Lets a button or an animation event put its panel away.
class HidePanel : public engine::scene::Component {
public:
    void DeActive();
    static void Reflect(engine::scene::TypeBuilder<HidePanel>& type);
};
