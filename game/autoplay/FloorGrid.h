#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

/// The ground as the autopilot reads it off the level: a square grid over the floor whose cells are
/// open or blocked for a body of the player's girth, and the shortest walk between two points over
/// the open cells. Pushable objects are not obstacles; walls, cover, doors and posts are.
class FloorGrid {
public:
    /// `blocked(x, z)` says whether a body centred there cannot stand. The grid covers
    /// [min, max] on the ground plane (x, z) in cells of `cell` metres.
    FloorGrid(glm::vec2 min, glm::vec2 max, float cell, const std::function<bool(float x, float z)>& blocked);
    FloorGrid() = default;

    bool Empty() const { return _width == 0 || _height == 0; }
    bool IsOpen(glm::vec2 point) const;
    /// The open cell centre nearest to `point` within `reach` metres, or `point` itself when it
    /// is open; false when every cell that close is blocked.
    bool NearestOpen(glm::vec2 point, float reach, glm::vec2& open) const;
    /// The corners of a shortest walk (eight-way steps, then cut short wherever the straight line
    /// between two corners stays on open cells), `from` first and `to` last. Ends that stand on a
    /// blocked cell are moved to the nearest open one. Empty when there is no walk.
    std::vector<glm::vec2> FindPath(glm::vec2 from, glm::vec2 to) const;
    /// Whether the straight line between the points crosses only open cells.
    bool Clear(glm::vec2 from, glm::vec2 to) const;

    int OpenCells() const;

private:
    int Index(int x, int z) const { return z * _width + x; }
    bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < _width && z < _height; }
    bool OpenAt(int x, int z) const { return InGrid(x, z) && !_blocked[Index(x, z)]; }
    glm::ivec2 CellOf(glm::vec2 point) const;
    glm::vec2 CentreOf(glm::ivec2 cell) const;

    glm::vec2 _min{0.0f};
    float _cell = 1.0f;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _blocked;
};
