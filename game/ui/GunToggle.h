#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

/// The gun indicator of the game screen: one icon while the gun reports targets, the other otherwise.
class GunToggle : public engine::scene::Component {
public:
    engine::scene::Ref<engine::scene::Object> ToggleOn;
    engine::scene::Ref<engine::scene::Object> ToggleOff;

    static void Reflect(engine::scene::TypeBuilder<GunToggle>& type);
};
