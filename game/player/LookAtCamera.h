#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::render {
class Camera;
}

/// Keeps its object turned exactly as the main camera is (labels and bars that read flat on screen).
class LookAtCamera : public engine::scene::Component {
public:
    void Start() override;
    void Update() override;

    static void Reflect(engine::scene::TypeBuilder<LookAtCamera>& type);

private:
    engine::scene::Ref<engine::render::Camera> targetCamera; // the main camera when this started
};
