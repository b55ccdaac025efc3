#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::render {

/// Per-instance data of a mesh batch, laid out as the GPU reads it.
struct MeshInstance {
    glm::mat4 Model{1.0f};
    glm::vec4 Color{1.0f};
    glm::vec4 Emission{0.0f}; // rgb, w unused
};

/// One draw call's worth of instances: the same mesh in the same pipeline state. Colour and
/// emission travel per instance, so renderers with their own materials still share a batch.
struct MeshBatch {
    std::shared_ptr<const Mesh> Source;
    bool Unlit = false;
    bool Transparent = false;
    bool CastShadows = true;
    uint32_t FirstInstance = 0;
    uint32_t InstanceCount = 0;
};

/// One particle as the GPU draws it: a camera-facing quad.
struct ParticleInstance {
    glm::vec4 PositionSize{0.0f}; // world position, size in metres
    glm::vec4 Color{1.0f};
    glm::vec4 Stretch{0.0f}; // world velocity times the stretch factor (zero: a plain billboard)
    glm::vec4 Params{0.0f};  // x: rotation in radians, y: shape (0 soft, 1 disc, 2 square)
};

/// Everything one frame draws, built on the CPU (the same with or without a GPU): the camera,
/// the light, mesh batches, particles and the 2D list. A backend only has to replay it.
struct RenderFrame {
    static constexpr int ShadowMapSize = 2048; // texels on a side
    bool HasCamera = false;
    int Width = 0;
    int Height = 0;
    glm::mat4 View{1.0f};
    glm::mat4 Projection{1.0f};
    glm::vec3 CameraPosition{0.0f};
    float Near = 0.3f;
    float Far = 1000.0f;

    bool Sky = true;
    glm::vec4 ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 SkyTop{0.0f};
    glm::vec4 SkyHorizon{0.0f};
    float FogStart = 0.0f;
    float FogEnd = 0.0f; // no fog when not beyond FogStart

    bool HasLight = false;
    glm::vec3 LightDirection{0.0f, -1.0f, 0.0f}; // the way the light travels
    glm::vec3 LightColor{1.0f};                  // colour times intensity
    glm::vec3 AmbientSky{0.5f};
    glm::vec3 AmbientGround{0.3f};
    bool Shadows = false;
    float ShadowStrength = 0.0f;
    glm::mat4 LightViewProjection{1.0f}; // world to the shadow map's clip space

    std::vector<MeshInstance> Instances;
    std::vector<MeshBatch> Batches;                  // opaque first, then transparent from far to near
    std::vector<ParticleInstance> AlphaParticles;    // far to near
    std::vector<ParticleInstance> AdditiveParticles; // any order
    std::vector<const DrawList2D*> Lists2D;          // in drawing order

    size_t ShadowCasterBatches() const;
    /// The draw calls a GPU backend issues for this frame: the sky, each shadow caster batch,
    /// each batch, each non-empty particle group and each non-empty 2D batch.
    int PlannedDrawCalls() const;
    void Clear();
};

} // namespace engine::render
