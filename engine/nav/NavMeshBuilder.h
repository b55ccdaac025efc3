#pragma once

#include "engine/nav/NavConfig.h"
#include "engine/nav/NavGeometry.h"

#include <string>
#include <vector>

namespace engine::nav {

/// Turns world-space triangles into Detour navmesh data (one tile): voxelise, filter, erode by the
/// agent radius, cut into regions, trace contours, make polygons and a height detail mesh.
/// The same geometry and config always give the same bytes.
///
/// Walkable polygons carry area 0 and flag NavMeshBuilder::WalkFlag (Detour's query filters pass
/// only polygons whose flags share a bit with the filter's, so zero would make them invisible).
/// The surface sits above the input's top faces by up to one CellHeight (voxel tops); the bounds
/// are aligned so that faces at whole multiples of CellHeight come out exactly half a cell high,
/// which is the offset SurfaceOffset() reports.
class NavMeshBuilder {
public:
    static constexpr unsigned short WalkFlag = 0x01;

    /// Returns false with Error() saying which stage failed and why (no geometry, no walkable
    /// surface left, grid too large, a Recast or Detour failure); Data() is then empty.
    bool Build(const NavGeometry& geometry, const NavConfig& config);

    /// The dtCreateNavMeshData bytes of the last successful build.
    const std::vector<unsigned char>& Data() const { return _data; }
    std::vector<unsigned char> TakeData() { return std::move(_data); }
    const std::string& Error() const { return _error; }
    int PolygonCount() const { return _polygons; }

    /// Height of the navmesh above a flat input face lying at a whole multiple of CellHeight.
    static float SurfaceOffset(const NavConfig& config) { return 0.5f * config.CellHeight; }

private:
    bool Fail(std::string reason);

    std::vector<unsigned char> _data;
    std::string _error;
    int _polygons = 0;
};

} // namespace engine::nav
