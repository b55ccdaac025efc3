#pragma once

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace engine::render {

/// How a surface is shaded: a data asset ({"type": "Material", "Color": [r, g, b, a], ...}) shared
/// by the renderers that name it, or a renderer's own copy (MeshRenderer::GetMaterial). Colours
/// are linear 0..1; an alpha below 1 makes the surface blend over what is behind it.
class Material : public scene::Asset {
public:
    glm::vec4 Color{1.0f};
    /// Light the surface gives off by itself, added after lighting (glowing pickups, hot metal).
    glm::vec3 Emission{0.0f};
    /// Drawn in its flat colour, with no lighting or shadows (effects, markers).
    bool Unlit = false;

    /// A new material with the same values (a renderer's own instance).
    std::unique_ptr<Material> Clone() const;
    /// Takes another material's values in place (a renderer's own instance changing its look).
    void CopyValuesFrom(const Material& other);
    bool IsTransparent() const { return Color.a < 0.999f; }

    void Validate() const override;

    static void Reflect(scene::TypeBuilder<Material>& type);
};

} // namespace engine::render
