#pragma once

#include "engine/platform/EngineModule.h"
#include "engine/render/CameraDirector.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"

#include <vector>

namespace engine {
class Engine;
}

namespace engine::scene {
class Transform;
}

namespace engine::render {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderBackend;
class VirtualCamera;

/// The renderer's part of the frame loop. Steps the particle systems with the frame's
/// game time (OnAnimate), then in OnRender lets the highest-priority virtual camera drive the main
/// camera, builds the frame on the CPU from every active renderer, light, particle system and the
/// 2D list, and hands it to the GPU backend when one is attached. Headless (no backend) it is the
/// null renderer: the same frame is built and its draw calls are counted, nothing is drawn.
/// Components register themselves while they are active and enabled.
class RenderModule : public EngineModule {
public:
    explicit RenderModule(Engine& engine);
    ~RenderModule() override;

    void OnAnimate(float delta) override;
    void OnRender() override;

    /// Attaches the GPU backend (the window's OpenGL renderer) or detaches it (null). The backend
    /// must stay alive while attached.
    void SetBackend(RenderBackend* backend) { _backend = backend; }
    RenderBackend* Backend() const { return _backend; }

    /// The UI draws here during the frame (before OnRender); it is drawn over the scene and
    /// cleared once the frame is rendered.
    DrawList2D& UiDrawList() { return _ui; }
    /// Draws another 2D list (the UI module's) over the scene every frame, before UiDrawList, in
    /// the order attached; it must stay alive while attached.
    void AttachDrawList(const DrawList2D& list);
    void DetachDrawList(const DrawList2D& list);

    /// Headless with nobody looking at the frame (the simulator): OnRender leaves the 3D frame
    /// unbuilt, and LastFrame or Stats builds it when asked, from the scene as it stands then.
    /// A frame with something in UiDrawList is still built as it ends, since that list is
    /// cleared with it.
    void SetBuildOnDemand(bool onDemand) { _buildOnDemand = onDemand; }
    bool BuildsOnDemand() const { return _buildOnDemand; }

    /// The frame last built. Its 2D lists are cleared once drawn, so read their counts from Stats.
    const RenderFrame& LastFrame() {
        BuildIfUnbuilt();
        return _frame;
    }
    const RenderStats& Stats() {
        BuildIfUnbuilt();
        return _stats;
    }
    /// Frames rendered since start.
    int64_t FrameCount() const { return _frames; }

    /// The camera tagged "MainCamera" (the first such), else the first active camera; null when
    /// there is none.
    Camera* MainCamera() const;
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<MeshRenderer*>& Renderers() const { return _renderers; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particles; }
    const std::vector<VirtualCamera*>& VirtualCameras() const { return _virtualCameras; }
    /// The light the frame uses: the first active one.
    Light* MainLight() const { return _lights.empty() ? nullptr : _lights.front(); }
    CameraDirector& Director() { return _director; }

    /// Builds the frame without drawing it (what OnRender does before submitting).
    void BuildFrame();

    // Registration by the components, in the order they became active.
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

    /// Particle systems count themselves and the most particles they keep alive while they
    /// exist, active or not, so that the frame lists have room for all of them at once: an
    /// effect first shown while playing, or taken from a pool, allocates nothing there. The room
    /// is taken at the start of the next animate or frame build.
    void TakeParticleRoom(size_t systems, size_t particles);
    void ReleaseParticleRoom(size_t systems, size_t particles);

    /// The render module of the running engine; null when no engine runs.
    static RenderModule* Current();

private:
    void BuildIfUnbuilt();
    /// Builds the frame and counts the draw calls the null renderer would issue.
    void BuildCounted();
    void BuildCamera(const Camera& camera);
    void BuildLight();
    void BuildMeshes();
    void BuildParticles();
    struct Keyed;
    void FlattenHierarchy();
    void LayOutOpaque();
    void AppendBatches(const std::vector<Keyed>& keys);
    void ReserveParticleRoom();

    std::vector<MeshRenderer*> _renderers;
    std::vector<const scene::Transform*> _rendererTransforms; // as _renderers: each one's transform
    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
    std::vector<VirtualCamera*> _virtualCameras;
    std::vector<ParticleSystem*> _particles;
    CameraDirector _director;
    RenderBackend* _backend = nullptr;
    DrawList2D _ui;
    std::vector<const DrawList2D*> _attached;
    RenderFrame _frame;
    RenderStats _stats;
    int64_t _frames = 0;
    bool _buildOnDemand = false;
    bool _unbuilt = false; // a frame went by without being built (on demand only)
    size_t _roomSystems = 0;
    size_t _roomParticles = 0;
    bool _roomChanged = false;

    struct Keyed {
        uint64_t Key;
        float Depth;
        uint32_t Index;
    };
    /// One material slot of one renderer, in build order, as last drawn.
    struct Draw {
        MeshRenderer* Renderer = nullptr;
        uint32_t Slot = 0;
        uint32_t Placed = 0; // its instance's place in the frame (opaque draws)
        uint64_t Key = 0;
        uint64_t Version = 0; // the transform's world version the instance was made from
        MeshInstance Instance;
    };
    std::vector<Draw> _draws;
    // Every transform above a renderer (its own included) once, parents before children, kept
    // until a renderer comes or goes or the hierarchy changes; each frame's versions as _links.
    std::vector<const scene::Transform*> _links;
    std::vector<uint64_t> _linkVersions;
    std::vector<uint32_t> _rendererLinks; // as _renderers: the place of each one's transform
    struct LinkSlot {
        const scene::Transform* Transform = nullptr;
        uint32_t Link = 0;
    };
    std::vector<LinkSlot> _linkTable; // a power of two long

    std::vector<const scene::Transform*> _scratchChain;
    uint64_t _linksHierarchy = 0;
    bool _renderersChanged = true;
    size_t _opaqueBatches = 0;   // the frame's opaque part: batches and instances kept between builds
    size_t _opaqueInstances = 0;
    std::vector<Keyed> _scratchKeys;
    std::vector<Keyed> _scratchTransparent;
    std::vector<ParticleSystem*> _scratchSystems;
    std::vector<float> _scratchDepths;
    std::vector<uint32_t> _scratchOrder;
    std::vector<ParticleInstance> _scratchParticles;
};

} // namespace engine::render
