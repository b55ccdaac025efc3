/*
 * Collects what is in the scene into a RenderFrame and hands it to the backend, if there is one.
 * Components are registered here as plain pointers and must be unregistered before they die.
 * OnAnimate advances the particles; OnRender updates the camera director, builds the frame and
 * submits it. BuildFrame stores the size, then the camera, then light, meshes and particles,
 * because the later steps read what the first ones stored. Opaque batches are kept between builds
 * and patched, while transparent meshes and particles are laid out anew each time.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Object.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>

namespace engine::render {

namespace {

template <class T> void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) {
        list.push_back(&item);
    }
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// The lines a transform's cache check reads.
void PrefetchTransform(const scene::Transform* transform) {
    if (transform) {
        const auto* bytes = reinterpret_cast<const char*>(transform);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
        __builtin_prefetch(bytes + 127);
    }
}

// These fill the low three bits of a draw key, below the mesh id. A further flag needs a wider
// shift and mask in BuildMeshes and AppendBatches.
constexpr uint64_t FlagUnlit = 1;
constexpr uint64_t FlagCastShadows = 2;
constexpr uint64_t FlagTransparent = 4;

} // namespace

RenderModule::RenderModule(Engine&) {
}
RenderModule::~RenderModule() = default;

RenderModule* RenderModule::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<RenderModule>() : nullptr;
}

// Only the address is kept, so the list must stay alive until it is detached.
void RenderModule::AttachDrawList(const DrawList2D& list) {
    if (std::find(_attached.begin(), _attached.end(), &list) == _attached.end()) {
        _attached.push_back(&list);
    }
}

void RenderModule::DetachDrawList(const DrawList2D& list) {
    std::erase(_attached, &list);
}

void RenderModule::Register(MeshRenderer& renderer) {
    if (std::find(_renderers.begin(), _renderers.end(), &renderer) == _renderers.end()) {
        _renderers.push_back(&renderer);
        // _rendererTransforms runs in step with _renderers: index i in both is the same renderer.
        _rendererTransforms.push_back(&renderer.GetTransform());
        _renderersChanged = true;
    }
}
void RenderModule::Unregister(MeshRenderer& renderer) {
    const auto it = std::find(_renderers.begin(), _renderers.end(), &renderer);
    if (it != _renderers.end()) {
        // The index comes from `it`, so this has to happen before `it` is erased.
        _rendererTransforms.erase(_rendererTransforms.begin() + (it - _renderers.begin()));
        _renderers.erase(it);
        _renderersChanged = true;
    }
}
void RenderModule::Register(Camera& camera) {
    AddOnce(_cameras, camera);
}
void RenderModule::Unregister(Camera& camera) {
    std::erase(_cameras, &camera);
}
void RenderModule::Register(Light& light) {
    AddOnce(_lights, light);
}
void RenderModule::Unregister(Light& light) {
    std::erase(_lights, &light);
}
void RenderModule::Register(VirtualCamera& camera) {
    AddOnce(_virtualCameras, camera);
}
void RenderModule::Unregister(VirtualCamera& camera) {
    std::erase(_virtualCameras, &camera);
}
void RenderModule::Register(ParticleSystem& system) {
    AddOnce(_particles, system);
}
void RenderModule::Unregister(ParticleSystem& system) {
    std::erase(_particles, &system);
}

void RenderModule::TakeParticleRoom(size_t systems, size_t particles) {
    _roomSystems += systems;
    _roomParticles += particles;
    _roomChanged = true;
}

void RenderModule::ReleaseParticleRoom(size_t systems, size_t particles) {
    // Clamped because the counts are unsigned: giving back 5 of 3 leaves 0 rather than wrapping
    // round. The buffers keep their size, so no new reserve is flagged.
    _roomSystems -= std::min(systems, _roomSystems);
    _roomParticles -= std::min(particles, _roomParticles);
}

// Grows the particle buffers to the announced totals in one go, so that filling them later does
// not allocate while the counts stay within those totals.
void RenderModule::ReserveParticleRoom() {
    if (!_roomChanged) {
        return;
    }
    _roomChanged = false;
    _particles.reserve(_roomSystems);
    _scratchSystems.reserve(_roomSystems);
    _frame.AlphaParticles.reserve(_roomParticles);
    _frame.AdditiveParticles.reserve(_roomParticles);
    _scratchParticles.reserve(_roomParticles);
    _scratchDepths.reserve(_roomParticles);
    _scratchOrder.reserve(_roomParticles);
}

// The first registered camera tagged "MainCamera" wins; without one it is the first registered,
// and with no cameras null.
Camera* RenderModule::MainCamera() const {
    for (Camera* camera : _cameras) {
        if (camera->GetObject().Tag == "MainCamera") {
            return camera;
        }
    }
    return _cameras.empty() ? nullptr : _cameras.front();
}

void RenderModule::OnAnimate(float delta) {
    ReserveParticleRoom();
    // A stop action may disable or destroy a system (and so unregister it) mid-loop.
    _scratchSystems.assign(_particles.begin(), _particles.end());
    for (ParticleSystem* system : _scratchSystems) {
        system->Simulate(system->UnscaledTime ? Time::UnscaledDeltaTime() : delta);
    }
    for (ParticleSystem* system : _scratchSystems) {
        // An earlier Finish may have destroyed this system, so the pointer is looked up before it
        // is followed; the order of the two conditions matters.
        if (std::find(_particles.begin(), _particles.end(), system) != _particles.end() &&
            system->TakeFinished()) {
            system->Finish();
        }
    }
}

void RenderModule::OnRender() {
    // Runs before the build, so that what the director does to the main camera shows in this same
    // frame.
    _director.Update(_virtualCameras, MainCamera(), Time::DeltaTime());
    // With building on demand and no backend, the frame is left for BuildIfUnbuilt. Pending UI
    // batches force a build now, because _ui is emptied below and a later build would miss them.
    if (_buildOnDemand && !_backend && _ui.Batches.empty()) {
        _unbuilt = true;
    } else {
        BuildCounted();
        if (_backend) {
            const int64_t start = NowNs();
            _stats.DrawCalls = _backend->Submit(_frame);
            _stats.SubmitNs = NowNs() - start;
        }
    }
    ++_frames;
    // The frame holds a pointer to _ui, not a copy, so after this its last 2D list is empty; the
    // counts in _stats were taken before.
    _ui.Clear();
}

// Builds from the scene as it is now, not as it was in OnRender. BuildFrame resets _unbuilt, so a
// second call does nothing.
void RenderModule::BuildIfUnbuilt() {
    if (_unbuilt) {
        BuildCounted();
    }
}

void RenderModule::BuildCounted() {
    BuildFrame();
    _stats.Gpu = _backend != nullptr;
    _stats.SubmitNs = 0;
    _stats.PlannedDrawCalls = _frame.PlannedDrawCalls();
    _stats.DrawCalls = _stats.PlannedDrawCalls;
}

void RenderModule::BuildFrame() {
    _unbuilt = false;
    const int64_t start = NowNs();
    ReserveParticleRoom();
    _frame.Clear();
    _frame.Width = Screen::Width();
    _frame.Height = Screen::Height();
    for (const DrawList2D* list : _attached) {
        _frame.Lists2D.push_back(list);
    }
    _frame.Lists2D.push_back(&_ui);
    // Without a camera the rest is still built: shadows stay off and depths are measured from the
    // origin, the default CameraPosition.
    if (Camera* camera = MainCamera()) {
        BuildCamera(*camera);
    }
    BuildLight();
    BuildMeshes();
    BuildParticles();

    _stats.Batches = static_cast<int>(_frame.Batches.size());
    _stats.Instances = static_cast<int>(_frame.Instances.size());
    _stats.Particles = static_cast<int>(_frame.AlphaParticles.size() + _frame.AdditiveParticles.size());
    _stats.UiBatches = 0;
    for (const DrawList2D* list : _frame.Lists2D) {
        _stats.UiBatches += static_cast<int>(list->Batches.size());
    }
    _stats.BuildNs = NowNs() - start;
}

void RenderModule::BuildCamera(const Camera& camera) {
    _frame.HasCamera = true;
    _frame.View = camera.ViewMatrix();
    if (const auto* shake = camera.GetObject().GetComponent<CameraShake>()) {
        // Drawn from off the camera's place: moving the eye by o moves the world by -o.
        _frame.View = _frame.View * glm::translate(glm::mat4(1.0f), -shake->Offset());
    }
    _frame.Projection =
        camera.ProjectionMatrix(static_cast<float>(_frame.Width) / static_cast<float>(_frame.Height));
    // The position without the shake, so shaking moves neither the shadow region nor the depth
    // order.
    _frame.CameraPosition = camera.GetTransform().GetPosition();
    _frame.Near = camera.Near;
    _frame.Far = camera.Far;
    _frame.Sky = camera.SkyGradient;
    _frame.ClearColor = camera.ClearColor;
    _frame.SkyTop = camera.SkyTop;
    _frame.SkyHorizon = camera.SkyHorizon;
    _frame.FogStart = camera.FogStart;
    _frame.FogEnd = camera.FogEnd;
}

void RenderModule::BuildLight() {
    const Light* light = MainLight();
    if (!light) {
        return;
    }
    _frame.HasLight = true;
    const glm::vec3 forward = light->Direction();
    _frame.LightDirection = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, -1, 0);
    _frame.LightColor = glm::vec3(light->Color) * std::max(0.0f, light->Intensity);
    _frame.AmbientSky = glm::vec3(light->AmbientSky);
    _frame.AmbientGround = glm::vec3(light->AmbientGround);
    // The shadow region is placed in front of the camera, hence the need for one. A distance of 0
    // would make the texel size below 0, and the snapping divides by it.
    _frame.Shadows = light->Shadows && _frame.HasCamera && light->ShadowDistance > 0.0f;
    _frame.ShadowStrength = std::clamp(light->ShadowStrength, 0.0f, 1.0f);
    if (!_frame.Shadows) {
        return;
    }
    // A sphere of ShadowDistance in front of the camera, seen from the light; moving its centre in
    // whole shadow-map texels keeps shadow edges from crawling as the camera moves.
    const float radius = light->ShadowDistance * 0.5f;
    const glm::mat4 inverseView = glm::inverse(_frame.View);
    const glm::vec3 cameraForward = -glm::vec3(inverseView[2]);
    // With a ShadowDistance of 40 the radius is 20 and the centre lies 20 ahead, so the sphere
    // reaches from the camera to 40 in front of it.
    glm::vec3 centre = _frame.CameraPosition + cameraForward * radius;
    const glm::vec3 dir = _frame.LightDirection;
    // lookAt needs an up vector that is not parallel to the view direction, which Y would be for a
    // light from straight above.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Looking from the origin makes this view depend on the light's direction alone, so the texel
    // grid stays put in the world while the camera moves.
    glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 lightSpaceCentre = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(RenderFrame::ShadowMapSize);
    // With radius 20 a texel is 40 / 2048 = 0.0195 wide, so x = 3.03 becomes 155 texels, or 3.027.
    // Depth along the light needs no snapping.
    lightSpaceCentre.x = std::floor(lightSpaceCentre.x / texel) * texel;
    lightSpaceCentre.y = std::floor(lightSpaceCentre.y / texel) * texel;
    centre = glm::vec3(glm::inverse(lightView) * glm::vec4(lightSpaceCentre, 1.0f));
    const float depth = radius * 4.0f;
    // The eye stands two radii back and the range is four deep, so the centre lies halfway.
    // Casters up to one radius beyond the sphere towards the light still land in the map.
    lightView = glm::lookAt(centre - dir * depth * 0.5f, centre, up);
    const glm::mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 0.0f, depth);
    _frame.LightViewProjection = lightProjection * lightView;
}

void RenderModule::BuildMeshes() {
    // The opaque batches and instances stay in the frame from one build to the next: a steady
    // frame only writes the instances whose world matrix or material colours changed. The list
    // of draws (renderer, slot, key) is checked in build order; when it differs the opaque part is
    // sorted and laid out again.
    _frame.Batches.resize(_opaqueBatches);
    // Together with the resize above, this cuts off the transparent part that the last build
    // appended and leaves the opaque prefix.
    _frame.Instances.resize(_opaqueInstances);
    bool relayout = _renderersChanged;
    if (_renderersChanged || scene::Transform::HierarchyVersion() != _linksHierarchy) {
        FlattenHierarchy();
    }
    _renderersChanged = false;
    // Every transform above a renderer, each checked once, parents first; the list is known in
    // advance, so the lines each check reads are asked for well ahead.
    const size_t links = _links.size();
    for (size_t i = 0; i < links; ++i) {
        if (i + 8 < links) {
            PrefetchTransform(_links[i + 8]);
        }
        _linkVersions[i] = _links[i]->WorldVersionBelowFreshParent();
    }
    _scratchTransparent.clear();
    // Draws are matched by position, so a renderer that gains or loses a mesh or material shifts
    // the later ones, which then mismatch and cause a relayout.
    size_t entry = 0;
    const size_t count = _renderers.size();
    for (size_t i = 0; i < count; ++i) {
        // The renderers, their objects and transforms are spread over the heap: ask for those a
        // little ahead while this one is checked.
        if (i + 8 < count) {
            __builtin_prefetch(_renderers[i + 8]);
        }
        MeshRenderer* renderer = _renderers[i];
        const Mesh* mesh = renderer->GetMesh().get();
        if (!mesh || mesh->TriangleCount() == 0) {
            continue;
        }
        const scene::Transform& transform = *_rendererTransforms[i];
        const uint64_t version = _linkVersions[_rendererLinks[i]];
        const size_t slots = renderer->MaterialSlots();
        for (size_t slot = 0; slot < slots; ++slot) {
            const Material* material = renderer->MaterialAt(slot);
            if (!material) {
                continue;
            }
            const bool transparent = material->IsTransparent();
            uint64_t flags = 0;
            flags |= material->Unlit ? FlagUnlit : 0;
            flags |= renderer->CastShadows && !transparent ? FlagCastShadows : 0;
            flags |= transparent ? FlagTransparent : 0;
            // A mesh with id 5, unlit and casting shadows, gives 5 * 8 + 3 = 43. Draws with equal
            // keys can share a batch.
            const uint64_t key = (mesh->Id() << 3) | flags;
            if (entry == _draws.size()) {
                _draws.emplace_back();
                relayout = true;
            }
            Draw& draw = _draws[entry++];
            if (draw.Renderer != renderer || draw.Slot != slot || draw.Key != key) {
                draw.Renderer = renderer;
                draw.Slot = static_cast<uint32_t>(slot);
                draw.Key = key;
                draw.Version = 0;
                relayout = true;
            }
            const glm::vec4 emission(material->Emission, 0.0f);
            if (transparent) {
                draw.Instance = {transform.LocalToWorld(), material->Color, emission};
                draw.Version = version;
                // Column 3 of the matrix is the object's origin, so depth is measured to that and
                // not to the nearest surface.
                const float depth = glm::length(glm::vec3(draw.Instance.Model[3]) - _frame.CameraPosition);
                _scratchTransparent.push_back({key, depth, static_cast<uint32_t>(entry - 1)});
                continue;
            }
            // Once a relayout is due, Placed no longer counts, so only the draw's own copy is
            // refreshed. Draws passed earlier in the loop have a current copy already, and
            // LayOutOpaque works from those copies.
            if (relayout) {
                draw.Instance = {transform.LocalToWorld(), material->Color, emission};
                draw.Version = version;
                continue;
            }
            // The version covers only the transform; colour and emission are compared by value to
            // notice edits to a material.
            if (draw.Version != version || draw.Instance.Color != material->Color ||
                draw.Instance.Emission != emission) {
                draw.Instance = {transform.LocalToWorld(), material->Color, emission};
                draw.Version = version;
                _frame.Instances[draw.Placed] = draw.Instance;
            }
        }
    }
    // Fewer draws than last time: the leftovers may still have instances in the frame, which only
    // a relayout removes.
    if (entry != _draws.size()) {
        _draws.resize(entry);
        relayout = true;
    }
    if (relayout) {
        // Has to run before the transparent batches are appended, because it empties both lists.
        LayOutOpaque();
    }
    // Depths move with the camera and the bodies; only a frame with transparent meshes sorts them.
    if (_scratchTransparent.size() > 1) {
        std::sort(_scratchTransparent.begin(), _scratchTransparent.end(), [](const Keyed& a, const Keyed& b) {
            return a.Depth != b.Depth ? a.Depth > b.Depth : a.Index < b.Index;
        });
        ++_stats.DepthSorts;
    }
    AppendBatches(_scratchTransparent);
}

// Lists each transform at or above a renderer once, parents before children, and notes each
// renderer's place in _links. Renderers A and B under P under root R give links R, P, A, B and
// renderer links 2 and 3.
void RenderModule::FlattenHierarchy() {
    _links.clear();
    _rendererLinks.clear();
    // Room for twice the renderers there are, so that renderers coming and going (coins out of a
    // pool) allocate nothing in the frames that follow.
    const size_t renderers = _rendererTransforms.size();
    if (_rendererLinks.capacity() < renderers) {
        _rendererLinks.reserve(2 * renderers);
        _links.reserve(6 * renderers);
        _linkVersions.reserve(6 * renderers);
    }
    // An open-addressed table of the transforms listed so far, kept between rebuilds.
    size_t capacity = 64;
    // Stays a power of two so that size - 1 works as a mask: 100 renderers ask for 800 and get
    // 1024.
    while (capacity < 8 * renderers) {
        capacity *= 2;
    }
    _linkTable.assign(std::max(capacity, _linkTable.size()), LinkSlot{});
    const size_t mask = _linkTable.size() - 1;
    const auto slotOf = [&](const scene::Transform* t) -> LinkSlot& {
        size_t i = (reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        // Ends at the transform itself or at the empty slot where it would go. The search depends
        // on free slots, which is why the table is grown below once it is more than half full.
        while (_linkTable[i].Transform && _linkTable[i].Transform != t) {
            i = (i + 1) & mask;
        }
        return _linkTable[i];
    };
    for (const scene::Transform* transform : _rendererTransforms) {
        // Ancestors first: walk up to the first one already listed (or the root), then list
        // the walk in reverse.
        _scratchChain.clear();
        // A transform already listed had its ancestors listed before it, so the walk can stop
        // there.
        for (const scene::Transform* t = transform; t && !slotOf(t).Transform; t = t->GetParent()) {
            _scratchChain.push_back(t);
        }
        for (auto it = _scratchChain.rbegin(); it != _scratchChain.rend(); ++it) {
            slotOf(*it) = {*it, static_cast<uint32_t>(_links.size())};
            _links.push_back(*it);
        }
        _rendererLinks.push_back(slotOf(transform).Link);
        if (_links.size() * 2 > _linkTable.size()) {
            // Deep hierarchies over few renderers: grow and start again.
            _linkTable.assign(_linkTable.size() * 2, LinkSlot{});
            // The inner call does the whole job with the doubled table, so this one must not go on
            // with its half-built lists.
            FlattenHierarchy();
            return;
        }
    }
    _linkVersions.resize(_links.size());
    _linksHierarchy = scene::Transform::HierarchyVersion();
}

void RenderModule::LayOutOpaque() {
    // Opaque by mesh and state (one batch each), neighbours sharing mesh and state merged.
    _scratchKeys.clear();
    for (uint32_t i = 0; i < _draws.size(); ++i) {
        if (!(_draws[i].Key & FlagTransparent)) {
            _scratchKeys.push_back({_draws[i].Key, 0.0f, i});
        }
    }
    // Sorting by key puts the draws of one mesh and state side by side, which is what lets
    // AppendBatches merge them; the index keeps equal keys in build order.
    std::sort(_scratchKeys.begin(), _scratchKeys.end(), [](const Keyed& a, const Keyed& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Index < b.Index;
    });
    ++_stats.KeySorts;
    _frame.Batches.clear();
    _frame.Instances.clear();
    AppendBatches(_scratchKeys);
    _opaqueBatches = _frame.Batches.size();
    _opaqueInstances = _frame.Instances.size();
}

// Keys 43, 43, 51 give two new batches: one with two instances, then one with a single instance
// starting right after them. Only neighbours merge, so a far-to-near order survives.
void RenderModule::AppendBatches(const std::vector<Keyed>& keys) {
    _frame.Instances.reserve(_frame.Instances.size() + keys.size());
    for (const Keyed& keyed : keys) {
        Draw& draw = _draws[keyed.Index];
        // Rebuilds the last batch's key from its parts. The transparent bit keeps the first
        // transparent draw out of the last opaque batch.
        const bool sameAsLast =
            !_frame.Batches.empty() && _frame.Batches.back().Source->Id() == (keyed.Key >> 3) &&
            ((_frame.Batches.back().Unlit ? FlagUnlit : 0) |
             (_frame.Batches.back().CastShadows ? FlagCastShadows : 0) |
             (_frame.Batches.back().Transparent ? FlagTransparent : 0)) == (keyed.Key & 7);
        if (!sameAsLast) {
            MeshBatch batch;
            batch.Source = draw.Renderer->GetMesh();
            batch.Unlit = (keyed.Key & FlagUnlit) != 0;
            batch.CastShadows = (keyed.Key & FlagCastShadows) != 0;
            batch.Transparent = (keyed.Key & FlagTransparent) != 0;
            batch.FirstInstance = static_cast<uint32_t>(_frame.Instances.size());
            _frame.Batches.push_back(std::move(batch));
        }
        // Where a later BuildMeshes writes this opaque draw's new values if the layout still
        // holds.
        draw.Placed = static_cast<uint32_t>(_frame.Instances.size());
        _frame.Instances.push_back(draw.Instance);
        ++_frame.Batches.back().InstanceCount;
    }
}

void RenderModule::BuildParticles() {
    const glm::vec3 eye = _frame.CameraPosition;
    _scratchDepths.clear();
    for (ParticleSystem* system : _particles) {
        if (system->ParticleCount() == 0) {
            continue;
        }
        const bool local = system->SimulationSpace == ParticleSpace::Local;
        const glm::mat4 model = local ? system->GetTransform().LocalToWorld() : glm::mat4(1.0f);
        const float look = system->Look == ParticleLook::Stretched ? 1.0f
                           : system->Look == ParticleLook::Disc    ? 1.0f
                           : system->Look == ParticleLook::Square  ? 2.0f
                                                                   : 0.0f;
        const bool stretched = system->Look == ParticleLook::Stretched;
        const bool additive = system->Blend == ParticleBlend::Additive;
        for (const ParticleSystem::Particle& p : system->Particles()) {
            ParticleInstance instance;
            const glm::vec3 position = local ? glm::vec3(model * glm::vec4(p.Position, 1.0f)) : p.Position;
            // A w of 0 leaves out the translation: the system's rotation and scale act on a
            // velocity, its position does not.
            const glm::vec3 velocity = local ? glm::vec3(model * glm::vec4(p.Velocity, 0.0f)) : p.Velocity;
            instance.PositionSize = glm::vec4(position, system->SizeAt(p));
            instance.Color = system->ColorAt(p);
            instance.Stretch =
                stretched ? glm::vec4(velocity * system->StretchFactor, 0.0f) : glm::vec4(0.0f);
            instance.Params = glm::vec4(p.Rotation, look, 0.0f, 0.0f);
            if (additive) {
                _frame.AdditiveParticles.push_back(instance);
            } else {
                // Pushed in step with AlphaParticles, so the same index finds a particle and its
                // depth. Additive ones skip this, as their order does not matter.
                _scratchDepths.push_back(glm::length(position - eye));
                _frame.AlphaParticles.push_back(instance);
            }
        }
    }
    if (_frame.AlphaParticles.size() > 1) {
        _scratchOrder.resize(_frame.AlphaParticles.size());
        for (uint32_t i = 0; i < _scratchOrder.size(); ++i) {
            _scratchOrder[i] = i;
        }
        std::sort(_scratchOrder.begin(), _scratchOrder.end(), [this](uint32_t a, uint32_t b) {
            return _scratchDepths[a] != _scratchDepths[b] ? _scratchDepths[a] > _scratchDepths[b] : a < b;
        });
        _scratchParticles.clear();
        for (uint32_t i : _scratchOrder) {
            _scratchParticles.push_back(_frame.AlphaParticles[i]);
        }
        // Swapping hands the old buffer to the scratch list, so neither loses its capacity.
        _frame.AlphaParticles.swap(_scratchParticles);
    }
}

size_t RenderFrame::ShadowCasterBatches() const {
    if (!Shadows) {
        return 0;
    }
    return static_cast<size_t>(
        std::count_if(Batches.begin(), Batches.end(), [](const MeshBatch& b) { return b.CastShadows; }));
}

int RenderFrame::PlannedDrawCalls() const {
    int calls = 1; // the sky, or the clear
    calls += static_cast<int>(ShadowCasterBatches());
    calls += static_cast<int>(Batches.size());
    calls += AlphaParticles.empty() ? 0 : 1;
    calls += AdditiveParticles.empty() ? 0 : 1;
    for (const DrawList2D* list : Lists2D) {
        for (const DrawList2D::Batch& batch : list->Batches) {
            // A batch whose range runs past the end of the indices counts as no draw. The sum is
            // done in size_t to keep it from wrapping in a narrower type.
            calls += batch.IndexCount > 0 &&
                             static_cast<size_t>(batch.FirstIndex) + batch.IndexCount <= list->Indices.size()
                         ? 1
                         : 0;
        }
    }
    return calls;
}

// Resets the frame to its defaults except for the size and for Instances and Batches, which
// BuildMeshes goes on patching. The other lists are emptied but keep their storage: the vectors
// are moved out first, because the assignment would replace them with new ones.
void RenderFrame::Clear() {
    const int width = Width, height = Height;
    AlphaParticles.clear();
    AdditiveParticles.clear();
    std::vector<MeshInstance> instances = std::move(Instances);
    std::vector<MeshBatch> batches = std::move(Batches);
    std::vector<ParticleInstance> alpha = std::move(AlphaParticles);
    std::vector<ParticleInstance> additive = std::move(AdditiveParticles);
    std::vector<const DrawList2D*> lists = std::move(Lists2D);
    lists.clear();
    *this = RenderFrame();
    Instances = std::move(instances);
    Batches = std::move(batches);
    AlphaParticles = std::move(alpha);
    AdditiveParticles = std::move(additive);
    Lists2D = std::move(lists);
    Width = width;
    Height = height;
}

} // namespace engine::render
