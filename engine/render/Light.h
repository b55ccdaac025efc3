#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

/// The scene's directional light (the sun): it shines along its object's forward (+Z). Only the
/// first active light lights the frame. Ambient light comes from above in AmbientSky and from
/// below in AmbientGround, blended by how a surface faces. With Shadows on, a shadow map covers
/// ShadowDistance metres in front of the main camera.
class Light : public scene::Component {
public:
    glm::vec4 Color{1.0f, 0.96f, 0.9f, 1.0f};
    float Intensity = 1.0f; // >= 0
    glm::vec4 AmbientSky{0.56f, 0.62f, 0.72f, 1.0f};
    glm::vec4 AmbientGround{0.33f, 0.3f, 0.28f, 1.0f};
    bool Shadows = true;
    float ShadowStrength = 0.55f; // 0 (no darkening) to 1 (ambient only)
    float ShadowDistance = 40.0f; // metres

    glm::vec3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<Light>& type);

private:
    bool _registered = false;
};

} // namespace engine::render
