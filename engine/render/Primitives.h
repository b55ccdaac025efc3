#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveType.h"

#include <memory>

namespace engine::render {

/// The generated low-poly meshes. Every face has its own vertices and its own normal, which gives
/// the faceted look; triangles face outwards (see Mesh).
class Primitives {
public:
    /// The shared, never-changing mesh of a primitive, built on first use.
    static std::shared_ptr<const Mesh> Get(PrimitiveType type);
    /// A new mesh of that shape (for callers that want to edit a copy).
    static Mesh Build(PrimitiveType type);

    /// Sides around the round primitives and rings on each half of the capsule and the sphere.
    static constexpr int RoundSides = 16;
    static constexpr int SphereSubdivisions = 2; // icosphere: 20 * 4^n triangles
    static constexpr int CapsuleCapRings = 4;
};

} // namespace engine::render
