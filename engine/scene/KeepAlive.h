#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

namespace engine::scene {

/// Put on a root object (or in a template) to keep the object across scene loads.
class KeepAlive : public Component {
public:
    void Awake() override;
    static void Reflect(TypeBuilder<KeepAlive>&) {}
};

} // namespace engine::scene
