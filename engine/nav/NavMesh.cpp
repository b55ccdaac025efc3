/*
 * Owns one Detour mesh with its query object and answers nearest-point, path and straight-line
 * walk questions on it. Create gives Detour its own copy of the bytes and readies the query and
 * filter before it returns the object, so the queries never check for a null mesh. The queries
 * share one pattern: raise the input by _offset, let Snap find a polygon to start from, run the
 * Detour call, then lower the result again. Detour marks "no polygon" with reference 0 rather than
 * a failed status, and Snap turns both cases into false.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <glm/geometric.hpp>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace engine::nav {
namespace {
// Size of the query's node pool. It bounds how much of the mesh one search can explore; a search
// that runs out ends at the best polygon found so far.
constexpr int MaxQueryNodes = 2048;
// Bounds the polygon corridor and the corner list, both held on the stack. A route through more
// polygons is cut off, and CalculatePath reports it as partial.
constexpr int MaxPathPolys = 256;

// A Detour status is a set of bits and may carry several details, so the first match in this order
// decides the text.
std::string StatusText(dtStatus status) {
    if (status & DT_WRONG_MAGIC) {
        return "not navmesh data (wrong magic number)";
    }
    if (status & DT_WRONG_VERSION) {
        return "navmesh data of another Detour version";
    }
    if (status & DT_OUT_OF_MEMORY) {
        return "out of memory";
    }
    if (status & DT_INVALID_PARAM) {
        return "malformed navmesh data";
    }
    return "Detour refused the navmesh data";
}
} // namespace

// A half-built object is held by the unique_ptr from the start, so each early return frees
// whatever was allocated through the destructor.
std::unique_ptr<NavMesh> NavMesh::Create(std::span<const unsigned char> data, const NavConfig& config,
                                         std::string* error) {
    auto fail = [&](std::string reason) -> std::unique_ptr<NavMesh> {
        if (error) {
            *error = std::move(reason);
        }
        return nullptr;
    };
    // Detour reads a header before it checks anything; a shorter buffer would be read past its end.
    if (data.size() < sizeof(dtMeshHeader)) {
        return fail("navmesh data of " + std::to_string(data.size()) + " bytes is too short");
    }
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->_config = config;
    mesh->_offset = NavMeshBuilder::SurfaceOffset(config);
    mesh->_mesh = dtAllocNavMesh();
    mesh->_query = dtAllocNavMeshQuery();
    if (!mesh->_mesh || !mesh->_query) {
        return fail("out of memory");
    }
    // Detour must be able to release this buffer with dtFree, so it has to come from dtAlloc and
    // not from new.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        return fail("out of memory");
    }
    std::memcpy(copy, data.data(), data.size());
    // With DT_TILE_FREE_DATA the mesh owns the copy once init succeeds, and it must not be freed
    // here after that.
    const dtStatus status = mesh->_mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA);
    if (dtStatusFailed(status)) {
        dtFree(copy); // not taken over on failure
        return fail(StatusText(status));
    }
    if (dtStatusFailed(mesh->_query->init(mesh->_mesh, MaxQueryNodes))) {
        return fail("out of memory for the path query");
    }
    // Polygons without WalkFlag are invisible to each query that uses this filter.
    mesh->_filter.setIncludeFlags(NavMeshBuilder::WalkFlag);
    mesh->_filter.setExcludeFlags(0);
    return mesh;
}

// The query holds a pointer to the mesh, so it goes first. Either may be null when Create gave up
// early, which the Detour free functions accept.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

int NavMesh::PolygonCount() const {
    const dtNavMesh& mesh = *_mesh;
    int count = 0;
    // Tile slots can be empty; those have no header and are skipped.
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) {
            count += tile->header->polyCount;
        }
    }
    return count;
}

bool NavMesh::Snap(const float* point, const float* extents, dtPolyRef& ref, float* snapped) const {
    ref = 0;
    const dtStatus status = _query->findNearestPoly(point, extents, &_filter, &ref, snapped);
    return dtStatusSucceed(status) && ref != 0;
}

bool NavMesh::SnapToFloor(const glm::vec3& position, Snapped& out) const {
    const float point[3] = {position.x, position.y + _offset, position.z};
    Snapped found;
    // Reading three floats from the address of x relies on glm::vec3 storing x, y and z next to
    // each other.
    if (!Snap(point, &_config.QueryExtents.x, found.Ref, found.Detour)) {
        return false;
    }
    found.Position = glm::vec3(found.Detour[0], found.Detour[1] - _offset, found.Detour[2]);
    // The result is built in a local first, so a failed snap leaves the caller's value as it was.
    out = found;
    return true;
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, NavHit& hit) const {
    // The isfinite test also rejects NaN, which would slip through the comparison alone.
    if (!std::isfinite(maxDistance) || maxDistance <= 0.0f) {
        return false;
    }
    const float point[3] = {position.x, position.y + _offset, position.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float snapped[3];
    if (!Snap(point, extents, ref, snapped)) {
        return false;
    }
    const glm::vec3 found(snapped[0], snapped[1] - _offset, snapped[2]);
    const float distance = glm::distance(found, position);
    // The search volume is a box reaching maxDistance along each axis. With maxDistance 2 its
    // corner is about 3.46 away, so a point found there is refused.
    if (distance > maxDistance) {
        return false; // inside the search box but outside the sphere
    }
    hit.Position = found;
    hit.Normal = glm::vec3(0.0f, 1.0f, 0.0f);
    hit.Distance = distance;
    return true;
}

// The path is reset before anything can fail, so old corners never survive a false return.
// findPath writes its nodes into the shared query object, so two calls must not run at once on the
// same mesh even though the method is const.
bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) const {
    path.State = NavPath::Status::Invalid;
    path.Corners.clear();
    const float* extents = &_config.QueryExtents.x;
    const float start[3] = {from.x, from.y + _offset, from.z};
    const float end[3] = {to.x, to.y + _offset, to.z};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float startPos[3];
    float endPos[3];
    if (!Snap(start, extents, startRef, startPos) || !Snap(end, extents, endRef, endPos)) {
        return false;
    }
    dtPolyRef polys[MaxPathPolys];
    int polyCount = 0;
    const dtStatus status =
        _query->findPath(startRef, endRef, startPos, endPos, &_filter, polys, &polyCount, MaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) {
        return false;
    }
    // Both tests are needed: the first catches a corridor cut off by the array size, the second a
    // search that could not reach the end polygon.
    const bool complete = polys[polyCount - 1] == endRef && !(status & DT_PARTIAL_RESULT);
    if (polys[polyCount - 1] != endRef) {
        // The walk ends in the polygon nearest the destination: aim at its closest point.
        float closest[3];
        if (dtStatusSucceed(_query->closestPointOnPoly(polys[polyCount - 1], endPos, closest, nullptr))) {
            dtVcopy(endPos, closest);
        }
    }
    float corners[MaxPathPolys * 3];
    unsigned char flags[MaxPathPolys];
    dtPolyRef refs[MaxPathPolys];
    int cornerCount = 0;
    // The corridor only lists polygons; this step pulls a string through it and returns just the
    // start, the bends and the end.
    if (dtStatusFailed(_query->findStraightPath(startPos, endPos, polys, polyCount, corners, flags, refs,
                                                &cornerCount, MaxPathPolys)) ||
        cornerCount == 0) {
        return false;
    }
    path.Corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        path.Corners.emplace_back(corners[i * 3], corners[i * 3 + 1] - _offset, corners[i * 3 + 2]);
    }
    path.State = complete ? NavPath::Status::Complete : NavPath::Status::Partial;
    return true;
}

// Both failure paths report a hit at distance 0, so a caller that only tests the result never
// takes a failed query for a free line.
bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const {
    const float* extents = &_config.QueryExtents.x;
    const float start[3] = {from.x, from.y + _offset, from.z};
    dtPolyRef startRef = 0;
    float startPos[3];
    if (!Snap(start, extents, startRef, startPos)) {
        hit.Position = from;
        hit.Normal = glm::vec3(0.0f, 1.0f, 0.0f);
        hit.Distance = 0.0f;
        return true;
    }
    const float end[3] = {to.x, to.y + _offset, to.z};
    float t = 0.0f;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    dtPolyRef polys[MaxPathPolys];
    int polyCount = 0;
    const dtStatus status =
        _query->raycast(startRef, startPos, end, &_filter, &t, normal, polys, &polyCount, MaxPathPolys);
    if (dtStatusFailed(status)) {
        hit.Position = from;
        hit.Normal = glm::vec3(0.0f, 1.0f, 0.0f);
        hit.Distance = 0.0f;
        return true;
    }
    // Detour leaves t at FLT_MAX when the ray reaches its end without meeting an edge; otherwise t
    // is a fraction of the way from startPos to end.
    if (t == FLT_MAX) {
        return false;
    }
    float point[3];
    dtVlerp(point, startPos, end, t);
    // The ray is solved in the horizontal plane, so the interpolated height may float above or
    // sink below a slope. The last polygon visited supplies the real height, and the interpolated
    // one stays if that lookup fails.
    if (polyCount > 0) {
        float height = point[1];
        if (dtStatusSucceed(_query->getPolyHeight(polys[polyCount - 1], point, &height))) {
            point[1] = height;
        }
    }
    hit.Position = glm::vec3(point[0], point[1] - _offset, point[2]);
    hit.Normal = glm::vec3(normal[0], normal[1], normal[2]);
    // Measured from the snapped start, not from the caller's point. Both points still carry the
    // offset, so it cancels out.
    hit.Distance = glm::distance(glm::vec3(startPos[0], startPos[1], startPos[2]),
                                 glm::vec3(point[0], point[1], point[2]));
    return true;
}

} // namespace engine::nav
