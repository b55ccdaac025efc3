/*
 * Copies, checks and publishes the values of a surface material.
 */
#include "engine/render/Material.h"

#include "engine/scene/FieldError.h"

#include <cmath>

namespace engine::render {

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->CopyValuesFrom(*this);
    return copy;
}

// Clone relies on this list, so a new field must be added here as well as in Reflect.
void Material::CopyValuesFrom(const Material& other) {
    Color = other.Color;
    Emission = other.Emission;
    Unlit = other.Unlit;
}

// Throws on the first bad channel. NaN needs the isfinite test because it would pass the
// comparison; values above 1 are accepted.
void Material::Validate() const {
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(Color[i]) || Color[i] < 0.0f) {
            throw scene::FieldError("Color: every channel is a number of 0 or more");
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(Emission[i]) || Emission[i] < 0.0f) {
            throw scene::FieldError("Emission: every channel is a number of 0 or more");
        }
    }
}

void Material::Reflect(scene::TypeBuilder<Material>& type) {
    type.Field("Color", &Material::Color)
        .Field("Emission", &Material::Emission)
        .Field("Unlit", &Material::Unlit);
}

ENGINE_REFLECT(Material);

} // namespace engine::render
