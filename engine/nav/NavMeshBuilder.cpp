/*
 * Runs Recast's stages from triangles to a polygon mesh and packs the outcome into the bytes that
 * Detour loads. Build is one straight sequence in which each stage reads what earlier ones
 * produced, so the calls cannot be reordered freely. Recast's working objects sit in owning
 * pointers, so an early return at any stage frees them. Failures pass through Fail, which sets the
 * message and empties the result.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace engine::nav {
namespace {

// Recast reports failures through its context's log; keep the first error line for our message.
class ErrorContext : public rcContext {
public:
    // Logging must be on for doLog to be reached. Stage timings are not read here, so the timers
    // are off.
    ErrorContext() : rcContext(true) { enableTimer(false); }
    std::string FirstError;

protected:
    // A later error is often just a consequence of the first one, so it is dropped.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR && FirstError.empty()) {
            FirstError.assign(message, static_cast<size_t>(length));
        }
    }
};

// Objects from the rcAlloc functions must go back through the matching rcFree function, not
// delete. A null pointer never reaches these, since unique_ptr skips its deleter then.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Past this the build would take seconds and hundreds of MB: a level that large needs tiles.
constexpr int MaxCellsPerSide = 4096;

} // namespace

// Returns false so that a caller can write "return Fail(...)" in one step. Clearing the data and
// the count keeps a failed build from showing a partial or earlier result.
bool NavMeshBuilder::Fail(std::string reason) {
    _error = std::move(reason);
    _data.clear();
    _polygons = 0;
    return false;
}

bool NavMeshBuilder::Build(const NavGeometry& geometry, const NavConfig& config) {
    _error.clear();
    _data.clear();
    _polygons = 0;
    // Checked first because CellSize and CellHeight are divisors further down.
    if (const std::string bad = config.Check(); !bad.empty()) {
        return Fail("navigation settings: " + bad);
    }
    if (geometry.Empty()) {
        return Fail("no navigation-static geometry to build from");
    }

    rcConfig cfg{};
    cfg.cs = config.CellSize;
    cfg.ch = config.CellHeight;
    cfg.walkableSlopeAngle = config.AgentMaxSlope;
    // Metres become whole voxels, each rounded to the stricter side: height and radius up, climb
    // down. With cells 0.2 high, a height of 1.5 gives 7.5 and so 8 voxels, while a climb of 0.5
    // gives 2.5 and so 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(config.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(config.AgentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(config.AgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(config.EdgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = config.EdgeMaxError;
    // The settings give the side of a square in cells and Recast wants its area, so a size of 8
    // becomes 64 cells.
    cfg.minRegionArea = config.RegionMinSize * config.RegionMinSize;
    cfg.mergeRegionArea = config.RegionMergeSize * config.RegionMergeSize;
    cfg.maxVertsPerPoly = config.VertsPerPoly;
    // Recast takes 0 as "no height sampling", and a distance under 0.9 cells is turned into that.
    // Otherwise cells become metres: 6 cells of 0.3 give 1.8.
    cfg.detailSampleDist = config.DetailSampleDistance < 0.9f ? 0.0f : cfg.cs * config.DetailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * config.DetailSampleMaxError;

    // Grid-aligned bounds: the same level voxelises the same wherever its lowest point is, and a
    // face at a whole multiple of ch falls mid-cell, so float noise cannot flip its voxel top.
    cfg.bmin[0] = std::floor(geometry.BoundsMin.x / cfg.cs) * cfg.cs;
    // For ch = 0.25 and a lowest point at 1.0 this gives 1.0 - 0.125 = 0.875. The face at 1.0 then
    // lies in the middle of the first voxel, whose top is 1.125, half a cell above it.
    // SurfaceOffset relies on this shift.
    cfg.bmin[1] = std::floor(geometry.BoundsMin.y / cfg.ch) * cfg.ch - 0.5f * cfg.ch;
    cfg.bmin[2] = std::floor(geometry.BoundsMin.z / cfg.cs) * cfg.cs;
    cfg.bmax[0] = geometry.BoundsMax.x;
    cfg.bmax[1] = geometry.BoundsMax.y + config.AgentHeight;
    cfg.bmax[2] = geometry.BoundsMax.z;
    // Must come before the size test: comparisons with NaN are false, so a NaN span would pass
    // that limit and reach the conversion to a grid size.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(cfg.bmin[i]) || !std::isfinite(cfg.bmax[i])) {
            return Fail("the geometry has a vertex that is not a finite number");
        }
    }
    const float spanX = cfg.bmax[0] - cfg.bmin[0];
    const float spanZ = cfg.bmax[2] - cfg.bmin[2];
    // Compared as floats, before any conversion to int, so a huge span cannot overflow. With cells
    // of 0.25 m the limit is 1024 m per side.
    if (spanX / cfg.cs > MaxCellsPerSide || spanZ / cfg.cs > MaxCellsPerSide) {
        return Fail("the level is " + std::to_string(spanX) + " x " + std::to_string(spanZ) +
                    " m, more than " + std::to_string(MaxCellsPerSide) + " cells of " +
                    std::to_string(cfg.cs) + " m per side");
    }
    // Width counts cells along x and height counts cells along z; neither is the vertical size.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    ErrorContext ctx;
    // Holds ctx by reference, so it sees whatever Recast has logged by the time a stage fails.
    // With nothing logged, the message is just the stage name and "failed".
    auto stageFailed = [&](const char* stage) {
        return Fail(std::string(stage) + " failed" + (ctx.FirstError.empty() ? "" : ": " + ctx.FirstError));
    };

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return stageFailed("making the heightfield");
    }
    const int vertexCount = geometry.VertexCount();
    const int triangleCount = geometry.TriangleCount();
    // Recast only raises the mark of triangles within the slope limit, so the others must start as
    // null. They are still rasterised below, which is how walls and steep faces become obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.Vertices.data(), vertexCount,
                            geometry.Triangles.data(), triangleCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.Vertices.data(), vertexCount, geometry.Triangles.data(),
                              areas.data(), triangleCount, *solid, cfg.walkableClimb)) {
        return stageFailed("rasterising the triangles");
    }

    // This filter can make spans walkable again, such as a low kerb beside a floor, so it runs
    // before the two that take walkability away. Run last, it could undo their work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return stageFailed("compacting the heightfield");
    }
    // The compact field holds its own data, so the solid one is released before the later stages
    // allocate theirs.
    solid.reset();
    // Shrinking the area before regions are cut puts the polygon borders where an agent's centre
    // may be, so path queries can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return stageFailed("eroding by the agent radius");
    }

    // Only the watershed method reads the distance field, so monotone skips it. The border size is
    // 0 in both because a single tile has no neighbours to overlap.
    if (config.Partition == NavPartition::Watershed) {
        if (!rcBuildDistanceField(&ctx, *chf)) {
            return stageFailed("the distance field");
        }
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
            return stageFailed("building watershed regions");
        }
    } else if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return stageFailed("building monotone regions");
    }

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return stageFailed("tracing contours");
    }
    // Recast counts an empty contour set as success, so it needs its own test. The hint about
    // faces is there because the slope test uses the triangle normal: a floor wound to face down
    // is never marked walkable.
    if (contours->nconts == 0) {
        return Fail("no walkable surface is left once walls are kept " + std::to_string(config.AgentRadius) +
                    " m away and " + std::to_string(config.AgentHeight) +
                    " m of headroom is required (are the floors' top faces facing up?)");
    }
    RecastPtr<rcPolyMesh> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) {
        return stageFailed("building polygons");
    }
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Heights are sampled from the compact field, which is why chf must live until this point.
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return stageFailed("building the height detail");
    }
    if (mesh->npolys == 0) {
        return Fail("the walkable surface produced no polygons");
    }

    // Swaps Recast's walkable mark for area 0 and gives the polygon the flag that the crowd's
    // filter asks for.
    for (int i = 0; i < mesh->npolys; ++i) {
        if (mesh->areas[i] == RC_WALKABLE_AREA) {
            mesh->areas[i] = 0;
            mesh->flags[i] = WalkFlag;
        }
    }

    // Zeroing leaves the tile at position 0, 0, 0 with no off-mesh links. The pointers set below
    // borrow from mesh and detail, so both must outlive the dtCreateNavMeshData call.
    dtNavMeshCreateParams params{};
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour wants these three in world units, so they come from config and not from the voxel
    // counts in cfg.
    params.walkableHeight = config.AgentHeight;
    params.walkableRadius = config.AgentRadius;
    params.walkableClimb = config.AgentMaxClimb;
    std::memcpy(params.bmin, mesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, mesh->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    // Detour refuses a tile with too many vertices for its 16-bit indices, hence the counts in the
    // message.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return Fail("making Detour data failed (" + std::to_string(mesh->nverts) + " vertices, " +
                    std::to_string(mesh->npolys) + " polygons)");
    }
    // The buffer belongs to Detour's allocator, so it is copied into the vector and given back
    // with dtFree.
    _data.assign(data, data + size);
    dtFree(data);
    _polygons = mesh->npolys;
    return true;
}

} // namespace engine::nav
