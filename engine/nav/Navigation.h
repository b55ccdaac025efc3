#pragma once

#include "engine/nav/NavBuildInfo.h"
#include "engine/nav/NavConfig.h"
#include "engine/nav/NavHit.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavPath.h"
#include "engine/platform/EngineModule.h"

#include <memory>
#include <optional>
#include <vector>

class dtCrowd;

namespace engine {
class Engine;
}

namespace engine::nav {

class NavMeshAgent;
struct NavGeometry;

/// The navigation module: the navmesh of the loaded scene, one DetourCrowd for its
/// agents, and queries for behaviours.
///
/// When the mesh is made: lazily, the first time navigation is needed (a fixed step with agents,
/// an agent's SetDestination or Warp, a query) after the set of NavMeshStatic objects changed,
/// which a scene load always does. It is made from the colliders of the active NavMeshStatic
/// objects in creation order, with the settings of data/Navigation.json (NavigationSettings, or
/// the defaults). Identical geometry and settings reuse the data built before (memory, or the
/// CacheFolder), so reloading a level costs a copy instead of a build. Agents present at a rebuild
/// leave the old crowd and rejoin the new one where they stand, keeping their destinations.
///
/// Each fixed step (after physics): agents outside the crowd try to join, parameter changes and
/// teleports are applied, the crowd is stepped by the fixed step, then each agent's object is
/// moved. A watchdog looks at agents that walk but get nowhere (under 0.1 m in a second): one
/// resting within its radius of the end counts as arrived; otherwise it is re-pathed, and if
/// that does not help, steered for a second without velocity avoidance.
class Navigation : public EngineModule {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    void OnFixedStep(float step) override;

    /// Nearest point on the navmesh within `maxDistance` of `position`; false without a mesh or
    /// when nothing is that close.
    bool SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit);
    /// The corners of the path between two points (see NavMesh::CalculatePath); false (State
    /// Invalid) without a mesh.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path);
    /// Whether the straight walk from `from` to `to` is blocked (see NavMesh::Raycast); without a
    /// mesh everything is blocked (true, hit at `from`).
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit);

    /// Brings the mesh up to date if it is due; returns whether there is one.
    bool EnsureMesh();
    /// Makes the next need rebuild the mesh (after moving navigation-static objects, say).
    void MarkDirty() { _dirty = true; }
    bool IsDirty() const { return _dirty; }
    /// The current mesh, or null (none yet, none possible). Does not build.
    const NavMesh* Mesh() const { return _mesh.get(); }
    /// The bytes the current mesh was made from (empty without one).
    const std::vector<unsigned char>& MeshData() const { return _meshData; }
    const NavBuildInfo& LastBuild() const { return _lastBuild; }
    /// How many refreshes made a mesh (built or from a cache) in this engine.
    int RefreshCount() const { return _refreshes; }

    /// The settings in use (read from data/Navigation.json on first need).
    const NavConfig& Config();
    /// Uses `config` instead of the settings file from now on and rebuilds on the next need.
    /// Returns false (nothing changed) when a field is out of its limits; the reason is logged.
    bool SetConfig(const NavConfig& config);
    NavMeshCache& Cache() { return _cache; }

    /// Agents in the crowd / registered (enabled).
    int CrowdAgentCount() const;
    int AgentCount() const { return static_cast<int>(_agents.size()); }
    /// Times the watchdog re-pathed a stuck agent or let it steer without avoidance.
    int JamsHandled() const { return _jamsHandled; }

    /// The navigation-static geometry of the loaded scene, as the next build would use it.
    NavGeometry GatherGeometry() const;

private:
    friend class NavMeshAgent;

    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool Refresh();
    bool MakeCrowd();
    void DropCrowd();

    Engine& _engine;
    std::optional<NavConfig> _config;
    NavMeshCache _cache;
    std::unique_ptr<NavMesh> _mesh;
    std::vector<unsigned char> _meshData;
    dtCrowd* _crowd = nullptr;
    std::vector<NavMeshAgent*> _agents; // enable order: join order, so runs repeat exactly
    NavBuildInfo _lastBuild;
    int _refreshes = 0;
    int _jamsHandled = 0;
    bool _dirty = true;
};

} // namespace engine::nav
