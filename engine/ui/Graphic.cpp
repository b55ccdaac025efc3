/*
 * Keeps a graphic's triangle storage and tells whether it must be drawn again. KeepDrawInputs
 * stores a snapshot of the tint and the reflected float fields, and DrawInputsChanged walks the
 * same fields in the same order to compare against it. Both end by asking the subclass about its
 * other inputs. Storage room is reported to the UI module as it grows and given back in the
 * destructor.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/TypeInfo.h"
#include "engine/ui/UiModule.h"

#include <cstdint>
#include <cstring>

namespace engine::ui {

ENGINE_REFLECT(Graphic);

void Graphic::Reflect(scene::TypeBuilder<Graphic>& type) {
    type.Field("Color", &Graphic::Color).Field("RaycastTarget", &Graphic::RaycastTarget);
}

namespace {
constexpr int MaxFieldFloats = 16; // a vec4 is the widest float field today
} // namespace

Graphic::~Graphic() {
    // Zero means nothing was ever reported, so there is nothing to give back.
    if (_reportedVertices > 0) {
        if (UiModule* ui = UiModule::Current()) {
            ui->ReleaseRoom(_reportedVertices, 1);
        }
    }
}

void Graphic::ReserveQuads(size_t quads) {
    _triangles.Vertices.reserve(quads * 4);
    _triangles.Indices.reserve(quads * 6);
    if (_triangles.Batches.capacity() == 0) {
        _triangles.Batches.reserve(1);
    }
    // Capacity is reported instead of the requested count, since the vector may hold more. Only
    // growth is passed on; the second argument is 1 for the first report alone, matching the 1 the
    // destructor releases.
    const size_t vertices = _triangles.Vertices.capacity();
    if (vertices > _reportedVertices) {
        if (UiModule* ui = UiModule::Current()) {
            ui->TakeRoom(vertices - _reportedVertices, _reportedVertices == 0 ? 1 : 0);
            _reportedVertices = vertices;
        }
    }
}

bool Graphic::DrawInputsChanged() const {
    const scene::TypeInfo* type = GetTypeInfo();
    // Cheap tests come first. An incomplete snapshot cannot prove that nothing changed, so it
    // counts as a change.
    if (!_drawn || !type || _tint != _drawnTint || _tooManyFloats) {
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
            // Checked before GetFloats, which would otherwise write past `values`. A field wider
            // than the limit is never stored, so its type is drawn again every time.
            if (count > MaxFieldFloats || at + count > _drawnFloatCount) {
                return true;
            }
            field.GetFloats(*this, values);
            // Bitwise, so that a NaN that stays NaN is no change; word by word in line, since
            // this runs for every graphic every frame and the fields are a few floats long.
            uint32_t diff = 0;
            for (size_t i = 0; i < count; ++i) {
                uint32_t now = 0;
                uint32_t kept = 0;
                std::memcpy(&now, &values[i], sizeof(float));
                std::memcpy(&kept, &_drawnFloats[at + i], sizeof(float));
                diff |= now ^ kept;
            }
            if (diff != 0) {
                return true;
            }
            at += count;
        }
    }
    return DrawInputsOtherThanFloatsChanged();
}

void Graphic::KeepDrawInputs() {
    _drawnTint = _tint;
    _drawnFloatCount = 0;
    _tooManyFloats = false;
    for (const scene::TypeInfo* t = GetTypeInfo(); t; t = t->Base) {
        for (const scene::FieldInfo& field : t->Fields) {
            if (field.FloatCount > 0 && field.FloatCount <= MaxFieldFloats) {
                const auto count = static_cast<size_t>(field.FloatCount);
                // With 46 of the 48 floats used, a vec4 does not fit; the flag then makes every
                // later comparison report a change.
                if (_drawnFloatCount + count > _drawnFloats.size()) {
                    _tooManyFloats = true;
                    continue;
                }
                field.GetFloats(*this, &_drawnFloats[_drawnFloatCount]);
                _drawnFloatCount += count;
            }
        }
    }
    KeepDrawInputsOtherThanFloats();
    // Set last, once the snapshot is filled; until then DrawInputsChanged reports true without
    // reading it.
    _drawn = true;
}

} // namespace engine::ui
