#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// Makes its object an invisible collider: the mesh renderer on it is switched off when it wakes.
class MeshHider : public engine::scene::Component {
public:
    void Awake() override;

    static void Reflect(engine::scene::TypeBuilder<MeshHider>& type);
};
