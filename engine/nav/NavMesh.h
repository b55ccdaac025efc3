#pragma once

#include "engine/nav/NavConfig.h"
#include "engine/nav/NavHit.h"
#include "engine/nav/NavPath.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <span>
#include <string>

namespace engine::nav {

/// A navmesh ready for queries, made from dtCreateNavMeshData bytes. Points going in and out are
/// at floor height: the voxel-top offset (NavMeshBuilder::SurfaceOffset) is added before Detour
/// sees a point and taken off every point it gives back.
class NavMesh {
public:
    /// Copies `data`. Returns nullptr with `error` set when Detour rejects it (wrong magic,
    /// version or size) or memory runs out.
    static std::unique_ptr<NavMesh> Create(std::span<const unsigned char> data, const NavConfig& config,
                                           std::string* error = nullptr);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Nearest point on the mesh within `maxDistance` (straight-line) of `position`. Returns false
    /// (hit untouched) when there is none.
    bool SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit) const;
    /// The corners of the shortest path from `from` to `to`, each end first put on the mesh within
    /// the configured QueryExtents. Returns true for a complete or partial path; false (State
    /// Invalid) when either end is too far from the mesh.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) const;
    /// Walks the straight line from `from` towards `to` (seen from above) over the mesh. Returns
    /// true when a mesh edge blocks it, with hit at the blocking point and the edge's normal;
    /// false when the whole line is walkable. A `from` that is not near the mesh counts as
    /// blocked at once (hit at `from`, distance 0).
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const;

    /// Puts a Detour-space point on the mesh within `extents`; false when no polygon is there.
    bool Snap(const float* point, const float* extents, dtPolyRef& ref, float* snapped) const;

    /// A floor-height point put on the mesh within the configured QueryExtents.
    struct Snapped {
        dtPolyRef Ref = 0;
        float Detour[3] = {0.0f, 0.0f, 0.0f}; // in Detour space, as the crowd takes it
        glm::vec3 Position{0.0f};             // back at floor height
    };
    /// False (out untouched) when no polygon is near.
    bool SnapToFloor(const glm::vec3& position, Snapped& out) const;

    int PolygonCount() const;
    float SurfaceOffset() const { return _offset; }
    const NavConfig& Config() const { return _config; }
    dtNavMesh& Detour() { return *_mesh; }
    const dtNavMeshQuery& Query() const { return *_query; }
    const dtQueryFilter& Filter() const { return _filter; }

private:
    NavMesh() = default;

    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtQueryFilter _filter;
    NavConfig _config;
    float _offset = 0.0f;
};

} // namespace engine::nav
