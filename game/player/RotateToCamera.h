#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// Turns its object to face the main camera, late in the frame once the camera has moved.
class RotateToCamera : public engine::scene::Component {
public:
    void LateUpdate() override;

    static void Reflect(engine::scene::TypeBuilder<RotateToCamera>& type);
};
