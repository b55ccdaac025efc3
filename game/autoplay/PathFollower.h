#pragma once

#include <glm/vec2.hpp>

#include <vector>

/// Walks a list of corners on the ground plane: which way to steer from where the walker stands,
/// moving on to the next corner once the current one is close or already behind.
class PathFollower {
public:
    /// How close a corner has to be to count as reached, in metres.
    explicit PathFollower(float reach = 0.35f) : _reach(reach) {}

    void SetPath(std::vector<glm::vec2> corners);
    void Clear() {
        _corners.clear();
        _next = 0;
    }
    bool HasPath() const { return !_corners.empty(); }
    /// The last corner is reached.
    bool Arrived() const { return !_corners.empty() && _next >= _corners.size(); }
    /// The goal the path leads to (the last corner); meaningless without a path.
    glm::vec2 Goal() const { return _corners.empty() ? glm::vec2(0.0f) : _corners.back(); }
    /// What is left to walk from `position`, corner by corner.
    float Remaining(glm::vec2 position) const;

    /// The unit direction towards the corner being walked to, after moving past every corner
    /// that `position` has reached; zero once arrived or without a path.
    glm::vec2 Steer(glm::vec2 position);

private:
    std::vector<glm::vec2> _corners;
    size_t _next = 0;
    float _reach;
};
