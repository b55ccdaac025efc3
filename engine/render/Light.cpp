/*
 * Publishes the light's editable fields by name and keeps it listed with the current RenderModule
 * while enabled.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderModule.h"
#include "engine/scene/Object.h"

namespace engine::render {

ENGINE_REFLECT(Light);

void Light::Reflect(scene::TypeBuilder<Light>& type) {
    type.Field("Color", &Light::Color)
        .Field("Intensity", &Light::Intensity)
        .Field("AmbientSky", &Light::AmbientSky)
        .Field("AmbientGround", &Light::AmbientGround)
        .Field("Shadows", &Light::Shadows)
        .Field("ShadowStrength", &Light::ShadowStrength)
        .Field("ShadowDistance", &Light::ShadowDistance);
}

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

// Without a current module nothing is recorded, so a later enable can still register.
void Light::OnEnable() {
    if (RenderModule* module = RenderModule::Current(); module && !_registered) {
        module->Register(*this);
        _registered = true;
    }
}

void Light::OnDisable() {
    if (RenderModule* module = RenderModule::Current(); module && _registered) {
        module->Unregister(*this);
    }
    // Cleared even when the module is already gone, so the next enable registers afresh.
    _registered = false;
}

} // namespace engine::render
