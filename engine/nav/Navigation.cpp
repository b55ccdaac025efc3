/*
 * Keeps one navmesh and the Detour crowd that moves agents over it, and remakes both only when
 * they are needed. Queries and fixed steps with agents go through EnsureMesh, which calls Refresh
 * if something changed. Refresh gathers the geometry, takes the mesh from the cache or the
 * builder, then makes a crowd and joins the agents to it. The crowd points into the mesh, so it
 * must be dropped before the mesh is. An agent's _index is negative while it is outside the crowd.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavHash.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshStatic.h"
#include "engine/nav/NavigationSettings.h"
#include "engine/platform/Engine.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <chrono>

namespace engine::nav {

namespace {
constexpr const char* SettingsPath = "data/Navigation.json";

// The four avoidance qualities of the crowd; agents use the best (3).
void SetAvoidancePresets(dtCrowd& crowd) {
    // Starts from a copy of the crowd's first preset, so the fields not set below keep Detour's
    // values.
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}}; // divs, rings, depth
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = presets[i][0];
        params.adaptiveRings = presets[i][1];
        params.adaptiveDepth = presets[i][2];
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}
} // namespace

Navigation::Navigation(Engine& engine) : _engine(engine) {
}

Navigation::~Navigation() {
    // The agents are not owned here and may outlive this object, so their link back is cut before
    // it dangles.
    for (NavMeshAgent* agent : _agents) {
        agent->_navigation = nullptr;
        agent->_index = -1;
    }
    DropCrowd();
}

// Reads the settings file on the first call only. If SetConfig came earlier, _config is already
// set and the file is not read.
const NavConfig& Navigation::Config() {
    if (!_config) {
        _config = NavConfig{};
        std::error_code error;
        if (std::filesystem::exists(_engine.Assets().Root() / SettingsPath, error)) {
            // A bad file is logged by the asset database (file, place, reason); defaults stand in.
            if (auto* settings = dynamic_cast<NavigationSettings*>(_engine.Assets().TryLoad(SettingsPath))) {
                // Copies just the NavConfig part, so later use does not depend on the loaded
                // asset.
                _config = static_cast<const NavConfig&>(*settings);
            } else {
                Log::Write(std::string("Navigation: ") + SettingsPath +
                           " did not load; using the default settings");
            }
        }
        std::filesystem::path folder = _config->CacheFolder;
        // A relative folder is taken from the asset root, not the working directory. An empty one
        // must stay empty, as that keeps the cache in memory only; joining it to the root would
        // turn files on.
        if (!folder.empty() && folder.is_relative()) {
            folder = _engine.Assets().Root() / folder;
        }
        _cache.SetFolder(folder);
    }
    return *_config;
}

// Refused settings leave the current configuration and mesh as they were. Accepted ones take
// effect at the next need for the mesh.
bool Navigation::SetConfig(const NavConfig& config) {
    if (const std::string bad = config.Check(); !bad.empty()) {
        Log::Write("Navigation: settings refused: " + bad);
        return false;
    }
    _config = config;
    std::filesystem::path folder = config.CacheFolder;
    if (!folder.empty() && folder.is_relative()) {
        folder = _engine.Assets().Root() / folder;
    }
    _cache.SetFolder(folder);
    _dirty = true;
    return true;
}

NavGeometry Navigation::GatherGeometry() const {
    NavGeometry geometry;
    for (const scene::Object* object : _engine.Scenes().AllObjects()) {
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        for (const NavMeshStatic* marker : object->GetComponents<NavMeshStatic>()) {
            if (!marker->IsEnabled()) {
                continue;
            }
            if (marker->AppendGeometry(geometry) == 0) {
                Log::Write(
                    "NavMeshStatic on '" + object->Path() +
                    "': no enabled, non-trigger BoxCollider or MeshCollider on the object; it adds nothing");
            }
            break; // one marker is enough
        }
    }
    return geometry;
}

bool Navigation::EnsureMesh() {
    if (_dirty) {
        // Cleared before the refresh, whatever its outcome, so a level that cannot be built is not
        // tried again on every step. The next change sets it again.
        _dirty = false;
        Refresh();
    }
    return _mesh != nullptr;
}

// True means there is a mesh, even if the crowd could not be made: position, path and ray queries
// work without one.
bool Navigation::Refresh() {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const NavConfig& config = Config();

    // Agents leave while the crowd still exists, because Leave needs it.
    for (NavMeshAgent* agent : _agents) {
        if (_crowd && agent->_index >= 0) {
            agent->Leave(*_crowd);
        }
    }
    DropCrowd();
    _mesh.reset();
    _meshData.clear();
    _lastBuild = NavBuildInfo{};

    const NavGeometry geometry = GatherGeometry();
    _lastBuild.Triangles = geometry.TriangleCount();
    if (geometry.Empty()) {
        _lastBuild.Error = "no navigation-static geometry in the scene";
        if (!_agents.empty()) {
            Log::Write("Navigation: " + _lastBuild.Error + "; its agents stand still (" +
                       std::to_string(_agents.size()) + ")");
        }
        return false;
    }
    const uint64_t key = NavHash().Add(geometry.ContentHash()).Add(config.BuildHash()).Value();
    _lastBuild.Key = key;

    NavMeshCache::Source source = NavMeshCache::Source::None;
    if (const std::vector<unsigned char>* cached = _cache.Find(key, &source)) {
        std::string error;
        _mesh = NavMesh::Create(*cached, config, &error);
        if (_mesh) {
            // Copied because the pointer refers to an entry that the cache owns and may drop
            // later.
            _meshData = *cached;
            _lastBuild.Source = source == NavMeshCache::Source::Disk ? NavBuildInfo::Origin::DiskCache
                                                                     : NavBuildInfo::Origin::MemoryCache;
        } else {
            Log::Write("Navigation: cached navmesh refused (" + error + "); building it again");
        }
    }
    // Reached on a cache miss and also when Create refused the cached bytes. In the second case
    // the Store below replaces the bad entry under the same key.
    if (!_mesh) {
        NavMeshBuilder builder;
        if (!builder.Build(geometry, config)) {
            _lastBuild.Error = builder.Error();
            Log::Write("Navigation: navmesh build failed: " + builder.Error());
            return false;
        }
        std::string error;
        _mesh = NavMesh::Create(builder.Data(), config, &error);
        if (!_mesh) {
            _lastBuild.Error = error;
            Log::Write("Navigation: the built navmesh was refused: " + error);
            return false;
        }
        // Taken only after Create accepted the bytes, so a refused build never enters the cache.
        _meshData = builder.TakeData();
        _cache.Store(key, _meshData);
        _lastBuild.Source = NavBuildInfo::Origin::Built;
    }
    _lastBuild.Polygons = _mesh->PolygonCount();
    _lastBuild.Bytes = _meshData.size();
    ++_refreshes;

    if (!MakeCrowd()) {
        _lastBuild.Error = "out of memory for the crowd";
        Log::Write("Navigation: " + _lastBuild.Error);
    } else {
        for (NavMeshAgent* agent : _agents) {
            agent->Join(*_crowd, *_mesh);
        }
    }
    _lastBuild.Milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    return true;
}

// Needs _config and _mesh to be set, which Refresh sees to before calling it.
bool Navigation::MakeCrowd() {
    const NavConfig& config = *_config;
    _crowd = dtAllocCrowd();
    // Detour sizes its neighbour grid from this radius, and a radius of 0 would make the cell size
    // 0, so at least 0.1 is passed.
    if (!_crowd || !_crowd->init(config.MaxAgents, std::max(config.AgentRadius, 0.1f), &_mesh->Detour())) {
        DropCrowd();
        return false;
    }
    SetAvoidancePresets(*_crowd);
    // Lets the crowd onto polygons that carry the flag set by the builder. The two must match, or
    // agents find no ground.
    _crowd->getEditableFilter(0)->setIncludeFlags(NavMeshBuilder::WalkFlag);
    _crowd->getEditableFilter(0)->setExcludeFlags(0);
    return true;
}

void Navigation::DropCrowd() {
    // dtFreeCrowd accepts null, so this may run with no crowd.
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
}

void Navigation::AddAgent(NavMeshAgent& agent) {
    // Adding the same agent twice would step it twice per update, so a repeat is ignored.
    if (std::find(_agents.begin(), _agents.end(), &agent) != _agents.end()) {
        return;
    }
    _agents.push_back(&agent);
    agent._navigation = this;
    // Joining waits for the first need: the scene's level geometry may still be loading.
    if (!_dirty && _crowd && _mesh) {
        agent.Join(*_crowd, *_mesh);
    }
}

void Navigation::RemoveAgent(NavMeshAgent& agent) {
    // The crowd slot is released before the index is reset, while the agent still knows which slot
    // it holds.
    if (_crowd && agent._index >= 0) {
        agent.Leave(*_crowd);
    }
    agent._index = -1;
    std::erase(_agents, &agent);
}

// Counts agents that hold a crowd slot, which can be fewer than those registered.
int Navigation::CrowdAgentCount() const {
    return static_cast<int>(
        std::count_if(_agents.begin(), _agents.end(), [](const NavMeshAgent* a) { return a->_index >= 0; }));
}

// Every agent's BeforeStep runs before the single crowd update, and AfterStep follows it, so all
// agents are moved from the same state. With no agents it returns before EnsureMesh, so a scene
// without them does not build a mesh here.
void Navigation::OnFixedStep(float step) {
    if (_agents.empty()) {
        return;
    }
    if (!EnsureMesh() || !_crowd) {
        return;
    }
    // Index loops: nothing here runs behaviour code, but joining may log through sinks.
    for (size_t i = 0; i < _agents.size(); ++i) {
        NavMeshAgent& agent = *_agents[i];
        // Catches agents added while the mesh was out of date and those whose earlier Join failed.
        // Joining can fail again, so the index is tested once more before use.
        if (agent._index < 0) {
            agent.Join(*_crowd, *_mesh);
        }
        if (agent._index >= 0) {
            agent.BeforeStep(*_crowd, *_mesh);
        }
    }
    _crowd->update(step, nullptr);
    for (size_t i = 0; i < _agents.size(); ++i) {
        NavMeshAgent& agent = *_agents[i];
        if (agent._index >= 0 && agent.AfterStep(*_crowd, *_mesh, step)) {
            ++_jamsHandled;
        }
    }
}

bool Navigation::SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit) {
    // Without a mesh the result is false and hit is left untouched.
    return EnsureMesh() && _mesh->SamplePosition(position, maxDistance, hit);
}

bool Navigation::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) {
    // Clears the path as well, so a NavPath that is used again does not keep corners from an
    // earlier query.
    if (!EnsureMesh()) {
        path.State = NavPath::Status::Invalid;
        path.Corners.clear();
        return false;
    }
    return _mesh->CalculatePath(from, to, path);
}

bool Navigation::Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) {
    // With no mesh the ray counts as stopped at its start, at distance 0, so a caller does not
    // take the way as open.
    if (!EnsureMesh()) {
        hit = NavHit{from, glm::vec3(0.0f, 1.0f, 0.0f), 0.0f};
        return true;
    }
    return _mesh->Raycast(from, to, hit);
}

} // namespace engine::nav
