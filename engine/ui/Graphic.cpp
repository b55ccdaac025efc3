#include "engine/ui/Graphic.h"

#include "engine/scene/TypeInfo.h"

#include <cstring>

namespace engine::ui {

ENGINE_REFLECT(Graphic);

void Graphic::Reflect(scene::TypeBuilder<Graphic>& type) {
    type.Field("Color", &Graphic::Color).Field("RaycastTarget", &Graphic::RaycastTarget);
}

namespace {
constexpr int MaxFieldFloats = 16; // a vec4 is the widest float field today
} // namespace

bool Graphic::DrawInputsChanged() const {
    const scene::TypeInfo* type = GetTypeInfo();
    if (!_drawn || !type || _tint != _drawnTint) {
        return true;
    }
    size_t at = 0;
    float values[MaxFieldFloats];
    for (const scene::TypeInfo* t = type; t; t = t->Base) {
        for (const scene::FieldInfo& field : t->Fields) {
            if (field.FloatCount <= 0) {
                continue;
            }
            const auto count = static_cast<size_t>(field.FloatCount);
            if (count > MaxFieldFloats || at + count > _drawnFloats.size()) {
                return true;
            }
            field.GetFloats(*this, values);
            // Bitwise, so that a NaN that stays NaN is no change.
            if (std::memcmp(values, &_drawnFloats[at], sizeof(float) * count) != 0) {
                return true;
            }
            at += count;
        }
    }
    return DrawInputsOtherThanFloatsChanged();
}

void Graphic::KeepDrawInputs() {
    _drawnTint = _tint;
    _drawnFloats.clear();
    for (const scene::TypeInfo* t = GetTypeInfo(); t; t = t->Base) {
        for (const scene::FieldInfo& field : t->Fields) {
            if (field.FloatCount > 0 && field.FloatCount <= MaxFieldFloats) {
                const size_t at = _drawnFloats.size();
                _drawnFloats.resize(at + static_cast<size_t>(field.FloatCount));
                field.GetFloats(*this, &_drawnFloats[at]);
            }
        }
    }
    KeepDrawInputsOtherThanFloats();
    _drawn = true;
}

} // namespace engine::ui
