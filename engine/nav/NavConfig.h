#pragma once

#include "engine/nav/NavPartition.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace engine::nav {

/// Everything that shapes a navmesh build and the crowd, with the values the game's levels use.
/// Lengths are in metres; "cells" are multiples of CellSize (horizontal) or CellHeight (vertical).
struct NavConfig {
    /// Horizontal voxel size. [Limit: 0.05 - 2] [Units: m]
    float CellSize = 0.2f;
    /// Vertical voxel size. [Limit: 0.01 - 1] [Units: m]
    float CellHeight = 0.1f;
    /// Headroom an agent needs. [Limit: >= 3 * CellHeight] [Units: m]
    float AgentHeight = 2.0f;
    /// How far walls are kept from the walkable surface's edge. [Limit: 0 - 5] [Units: m]
    float AgentRadius = 0.4f;
    /// Highest ledge an agent steps up. [Limit: 0 - AgentHeight] [Units: m]
    float AgentMaxClimb = 0.4f;
    /// Steepest walkable slope. [Limit: 0 - 85] [Units: degrees]
    float AgentMaxSlope = 45.0f;
    /// Regions smaller than this side length are dropped. [Limit: 0 - 150] [Units: cells]
    int RegionMinSize = 8;
    /// Regions smaller than this side length are merged into neighbours. [Limit: 0 - 150] [Units: cells]
    int RegionMergeSize = 20;
    /// Longest polygon edge along a wall; 0 means unlimited. [Limit: 0 - 100] [Units: m]
    float EdgeMaxLength = 12.0f;
    /// How far a simplified wall may stray from the voxel outline. [Limit: 0.1 - 3] [Units: cells]
    float EdgeMaxError = 1.3f;
    /// Corners per polygon. [Limit: 3 - 6]
    int VertsPerPoly = 6;
    /// Spacing of height samples on the detail mesh; below 0.9 samples only the corners.
    /// [Limit: 0 - 32] [Units: cells]
    float DetailSampleDistance = 6.0f;
    /// Largest height error of the detail mesh. [Limit: 0 - 16] [Units: cell heights]
    float DetailSampleMaxError = 1.0f;
    NavPartition Partition = NavPartition::Watershed;

    /// Agents the crowd holds at once; agents beyond wait outside it (logged). [Limit: 1 - 1000]
    int MaxAgents = 128;
    /// Half size of the box searched around a point to put it on the mesh (spawns, destinations,
    /// path ends). [Limit: each > 0] [Units: m]
    glm::vec3 QueryExtents{2.0f, 4.0f, 2.0f};
    /// Folder (relative to the assets folder, or absolute) that keeps built meshes across runs;
    /// empty keeps them in memory only.
    std::string CacheFolder;

    /// Empty when every field is within its limits, else the first field that is not and why.
    std::string Check() const;
    /// Hash of the fields that shape the mesh (not the crowd, query or cache fields).
    uint64_t BuildHash() const;
};

} // namespace engine::nav
