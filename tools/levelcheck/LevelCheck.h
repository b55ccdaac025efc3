#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace levelcheck {

/// One thing wrong with a level: the object it is about (its path in the scene, or "(level)")
/// and why.
struct Problem {
    std::string Object;
    std::string Reason;
};

/// How far a level may be off before it counts as a problem, in metres.
struct Tolerances {
    float Floating = 0.05f;   // gap under a loose body
    float Overlap = 0.02f;    // depth of one body inside another, or in the ground
    float OffMesh = 0.3f;     // a point's distance (seen from above) from the navmesh
    float MeshHeight = 0.6f;  // and its height above or below it
    float LiftReach = 0.5f;   // how close the walk must come to the win lift's point
};

/// Loads the scene file into `engine` (a fresh one, no scene loaded) and checks that it can be
/// played: the navmesh carries a walk from the player's spawn to each win lift's point and into
/// its win zone (locked doors and breakable walls count as open: a key or a blast opens them),
/// every key has a door or chest to open and every door and chest a key (enemies that drop a key
/// count as one), every enemy and its patrol points stand on the navmesh, and no loose body starts
/// inside another body or the ground, or floats above what holds it. A level that does not load
/// is one problem.
std::vector<Problem> CheckLevel(engine::Engine& engine, const std::string& file,
                                const Tolerances& tolerances = {});

} // namespace levelcheck
