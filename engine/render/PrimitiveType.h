#pragma once

#include "engine/scene/EnumNames.h"

#include <optional>
#include <string_view>

namespace engine::render {

/// The generated meshes, sized as level authors expect: Box 1 x 1 x 1, Sphere 1 across,
/// Capsule and Cylinder 1 across and 2 tall (along Y), Plane 10 x 10 facing +Y, Cone 1 across
/// and 1 tall (base at y = -0.5, tip at y = +0.5). All are centred on the origin.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Cone };

/// The primitive of that name ("Box", "Sphere", ...); nullopt for any other name.
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name);
std::string_view PrimitiveTypeName(PrimitiveType type);

} // namespace engine::render

template <> struct engine::scene::EnumNames<engine::render::PrimitiveType> {
    static constexpr std::pair<engine::render::PrimitiveType, std::string_view> Values[] = {
        {engine::render::PrimitiveType::Box, "Box"},
        {engine::render::PrimitiveType::Sphere, "Sphere"},
        {engine::render::PrimitiveType::Capsule, "Capsule"},
        {engine::render::PrimitiveType::Cylinder, "Cylinder"},
        {engine::render::PrimitiveType::Plane, "Plane"},
        {engine::render::PrimitiveType::Cone, "Cone"},
    };
};
