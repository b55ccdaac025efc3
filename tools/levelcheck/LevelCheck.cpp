/*
 * Loads one level and gathers a Problem for each thing found wrong with it. CheckLevel hands the
 * engine to a Checker, whose Run takes the passes in a fixed order: bodies and locks are judged on
 * the level as placed, then doors and walls are switched off, and the walk and enemy passes put
 * their questions to the navmesh. The order matters because the scene is changed halfway and not
 * put back. All passes append to one list through Add, and those that need the mesh share OnMesh,
 * which supplies both the verdict and the wording.
 */
#include "tools/levelcheck/LevelCheck.h"

#include "tools/levelcheck/BodyOverlaps.h"

#include "engine/nav/NavHit.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavPath.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/Lift.h"
#include "game/core/WinZone.h"
#include "game/enemies/Enemy.h"
#include "game/level/Chest.h"
#include "game/level/Door.h"
#include "game/level/Key.h"
#include "game/level/Wall.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace levelcheck {
namespace {

using engine::scene::Object;

// Rounded to centimetres first, so that a hair below zero does not print as "-0.00".
float Shown(float value) { return std::round(value * 100.0f) / 100.0f + 0.0f; }

// A y of -0.004 rounds to minus zero in Shown, and adding 0.0f turns that into plain zero, so it
// prints as "0.00".
std::string At(const glm::vec3& p) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", Shown(p.x), Shown(p.y), Shown(p.z));
    return text;
}

// Does not go through Shown, so callers pass lengths that are not negative: distances, an absolute
// height, or a shortfall already tested to be at least zero.
std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f m", value);
    return text;
}

// Distance seen from above, with y dropped: (0, 0, 0) and (3, 5, 4) are 5 apart. Callers that care
// about height must test it themselves.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Good for a single Run, which moves the collected problems out. It holds references into the
// engine, so the engine must outlive it.
class Checker {
public:
    // The module pointer is dereferenced at once, so the engine must already have its Navigation
    // module.
    Checker(engine::Engine& engine, const Tolerances& tolerances)
        : _scenes(engine.Scenes()), _tolerances(tolerances),
          _nav(*engine.GetModule<engine::nav::Navigation>()) {}

    std::vector<Problem> Run() {
        // Bodies first, while every door and wall still stands where the level puts it.
        for (const BodyProblem& body : FindBodyProblems(_tolerances.Overlap, _tolerances.Floating)) {
            Add(body.Object, body.Reason);
        }
        CheckLocks();
        // Has to come before EnsureMesh, so that the mesh the later passes query is one without
        // closed doors and walls in the way.
        OpenDoorsAndWalls();
        // Without a mesh each later point would fail for the same reason, so one problem stands
        // for them all. What the body and lock passes found is still returned.
        if (!_nav.EnsureMesh()) {
            Add("(level)", "there is no navmesh: no active object has a NavMeshStatic (the floor and the walls need one)");
            return std::move(_problems);
        }
        CheckWalkToLifts();
        CheckEnemies();
        return std::move(_problems);
    }

private:
    void Add(const std::string& object, const std::string& reason) { _problems.push_back({object, reason}); }

    /// Where `p` meets the navmesh, or a reason it does not.
    bool OnMesh(const glm::vec3& p, engine::nav::NavHit& hit, std::string& why) {
        // The search reaches well past the default tolerances, so a near miss can be reported with
        // its nearest point and distance. `why` is written only on failure, as the end of a
        // sentence whose subject the caller puts in front.
        if (!_nav.SamplePosition(p, 3.0f, hit)) {
            why = "is off the navmesh (none within 3 m)";
            return false;
        }
        // Sideways and vertical offsets have separate limits: with the defaults, a point 0.25 m
        // aside and 0.5 m up passes, while one 0.4 m aside fails even at the right height.
        const float flat = Flat(p, hit.Position);
        const float height = std::abs(p.y - hit.Position.y);
        if (flat > _tolerances.OffMesh || height > _tolerances.MeshHeight) {
            // "lower" and "higher" describe the mesh, not the point: a point at y 2 over mesh at y
            // 1 gives "and 1.00 m lower". Height differences up to 5 cm are left unsaid.
            why = "is off the navmesh (its nearest point " + At(hit.Position) + " is " + Metres(flat) + " away" +
                  (height > 0.05f ? std::string(" and ") + Metres(height) + (p.y > hit.Position.y ? " lower" : " higher")
                                  : std::string()) +
                  ")";
            return false;
        }
        return true;
    }

    // Pairs keys with locks one to one and reports the leftovers. Three keys and two locks always
    // leave one key; the distances only decide which one is named.
    void CheckLocks() {
        struct Part {
            Object* Owner;
            bool Used = false;
        };
        std::vector<Part> keys;
        std::vector<Part> locks;
        for (Key* key : _scenes.FindObjectsOfType<Key>(true)) {
            keys.push_back({&key->GetObject()});
        }
        for (Enemy* enemy : _scenes.FindObjectsOfType<Enemy>(true)) {
            // An enemy that drops a key stands in for it, so the key's distance to a lock is
            // measured from the enemy.
            if (enemy->SpawnKey) {
                keys.push_back({&enemy->GetObject()});
            }
        }
        // Doors go into the list ahead of chests and so choose first: with one key, one door and
        // one chest, it is the chest that is reported.
        for (Door* door : _scenes.FindObjectsOfType<Door>(true)) {
            locks.push_back({&door->GetObject()});
        }
        for (Chest* chest : _scenes.FindObjectsOfType<Chest>(true)) {
            locks.push_back({&chest->GetObject()});
        }
        // Any key opens any lock: each lock takes the nearest key left, so what is left over is
        // what the level has too many of.
        for (Part& lock : locks) {
            // Points into `keys`, which no longer grows here, so the pointer holds. It stays null
            // once the keys have run out, and the lock is then left unused.
            Part* nearest = nullptr;
            float best = std::numeric_limits<float>::max();
            for (Part& key : keys) {
                const float d = glm::distance(key.Owner->GetTransform().GetPosition(), lock.Owner->GetTransform().GetPosition());
                if (!key.Used && d < best) {
                    best = d;
                    nearest = &key;
                }
            }
            if (nearest) {
                nearest->Used = lock.Used = true;
            }
        }
        // Doors and chests are counted together: one key, one door and one chest read " (1 key, 2
        // doors and chests)".
        const std::string counts = " (" + std::to_string(keys.size()) + " key" + (keys.size() == 1 ? "" : "s") + ", " +
                                   std::to_string(locks.size()) + " door" + (locks.size() == 1 ? "" : "s") +
                                   " and chests)";
        for (const Part& key : keys) {
            if (!key.Used) {
                // The list holds both lying keys and enemies, so the Key component on the owner
                // tells which wording fits.
                Add(key.Owner->Path(), std::string(key.Owner->GetComponent<Key>() ? "the key" : "the key this enemy drops") +
                                            " has no door or chest to open" + counts);
            }
        }
        for (const Part& lock : locks) {
            if (!lock.Used) {
                Add(lock.Owner->Path(), std::string(lock.Owner->GetComponent<Door>() ? "the door" : "the chest") +
                                            " has no key to open it" + counts);
            }
        }
    }

    // A key opens a door and a blast breaks a wall, so the walk may go through both.
    void OpenDoorsAndWalls() {
        for (Door* door : _scenes.FindObjectsOfType<Door>()) {
            door->GetObject().SetActive(false);
        }
        for (Wall* wall : _scenes.FindObjectsOfType<Wall>()) {
            wall->GetObject().SetActive(false);
        }
        // Objects have just been switched off, so a mesh built earlier would no longer match the
        // scene.
        _nav.MarkDirty();
    }

    void CheckWalkToLifts() {
        std::vector<Player*> players = _scenes.FindObjectsOfType<Player>();
        if (players.empty()) {
            Add("(level)", "there is no player (templates/player/Player.json)");
            return;
        }
        // Only the first player found counts as the spawn.
        const glm::vec3 spawn = players.front()->GetTransform().GetPosition();
        engine::nav::NavHit hit;
        std::string why;
        // A spawn off the mesh is reported once and the walks are skipped, but the goals and zones
        // below are still checked.
        const bool spawnOnMesh = OnMesh(spawn, hit, why);
        if (!spawnOnMesh) {
            Add(players.front()->GetObject().Path(), "the player's spawn " + At(spawn) + " " + why);
        }
        std::vector<WinZone*> zones = _scenes.FindObjectsOfType<WinZone>();
        if (zones.empty()) {
            Add("(level)", "there is no win zone (templates/level/Lift.json has one)");
            return;
        }
        for (WinZone* zone : zones) {
            const Object& zoneObject = zone->GetObject();
            const glm::vec3 centre = zoneObject.GetTransform().GetPosition();
            // Either link may be empty, the zone's lift or the lift's point. Each gets its own
            // message, and the zone's centre then serves as the goal.
            const Lift* lift = zone->Lift.Get();
            const engine::scene::Transform* point = lift ? lift->Point.Get() : nullptr;
            if (!point) {
                Add(zoneObject.Path(), lift ? "its lift has no Point to stand on" : "the win zone names no Lift");
            }
            // The lift's point (or the zone itself, without one) must be on the mesh and walked to.
            const glm::vec3 goal = point ? point->GetPosition() : centre;
            const std::string goalName = point ? "the win lift's point" : "the win zone";
            const std::string goalPath = point ? point->GetObject().Path() : zoneObject.Path();
            // Both the walk and the zone's reach are measured from the goal's place on the mesh,
            // so without one the rest is skipped.
            if (!OnMesh(goal, hit, why)) {
                Add(goalPath, goalName + " " + At(goal) + " " + why);
                continue;
            }
            const glm::vec3 goalOnMesh = hit.Position;
            if (spawnOnMesh) {
                engine::nav::NavPath path;
                _nav.CalculatePath(spawn, goalOnMesh, path);
                // Measured to the goal itself, not to its place on the mesh: a goal 0.3 m off the
                // mesh has already used 0.3 of the default 0.5. The -1 marks a path without
                // corners, which leaves the verdict to its State.
                const float shortBy = path.Corners.empty() ? -1.0f : Flat(path.Corners.back(), goal);
                if (path.State != engine::nav::NavPath::Status::Complete || shortBy > _tolerances.LiftReach) {
                    Add(goalPath, "no walk on the navmesh from the player's spawn " + At(spawn) + " to " + goalName +
                                      " " + At(goal) +
                                      (shortBy >= 0.0f ? "; it ends " + Metres(shortBy) + " short, at " +
                                                             At(path.Corners.back())
                                                       : ""));
                }
            }
            // The zone must reach down to where the player walks, within the player's height.
            if (const auto* collider = zoneObject.GetComponent<engine::physics::Collider>()) {
                const engine::physics::Bounds bounds = collider->GetBounds();
                // Treats the zone as a circle as wide as its longer side: a 4 by 2 m box gives
                // radius 2, so the mesh point may lie up to 2.5 m from the centre.
                const float radius = 0.5f * std::max(bounds.Size().x, bounds.Size().z);
                const float above = bounds.Min.y - goalOnMesh.y;
                // Fails a zone whose bottom hangs more than 1.8 m over the mesh, whose top lies
                // under it, or which is too far to the side.
                if (above > 1.8f || bounds.Max.y < goalOnMesh.y || Flat(bounds.Center(), goalOnMesh) > radius + 0.5f) {
                    Add(zoneObject.Path(), "the win zone " + At(bounds.Center()) +
                                               " is out of the player's reach from the navmesh at " + At(goalOnMesh));
                }
            } else {
                Add(zoneObject.Path(), "the win zone has no trigger collider to walk into");
            }
        }
    }

    void CheckEnemies() {
        for (Enemy* enemy : _scenes.FindObjectsOfType<Enemy>()) {
            const Object& object = enemy->GetObject();
            engine::nav::NavHit hit;
            std::string why;
            // Only an enemy with an agent has to stand on the mesh itself; its patrol points are
            // checked either way.
            if (enemy->NavMeshAgent.Get() && !OnMesh(object.GetTransform().GetPosition(), hit, why)) {
                Add(object.Path(), "the enemy " + At(object.GetTransform().GetPosition()) + " " + why);
            }
            for (size_t i = 0; i < enemy->WalkToPoints.size(); ++i) {
                const engine::scene::Transform* point = enemy->WalkToPoints[i].Get();
                // The index counts from zero, so "patrol point 0" is the first entry.
                if (!point) {
                    Add(object.Path(), "patrol point " + std::to_string(i) + " names nothing");
                    continue;
                }
                if (!OnMesh(point->GetPosition(), hit, why)) {
                    // Filed under the point, with the enemy named in the reason. A point shared by
                    // two enemies is therefore reported once for each.
                    Add(point->GetObject().Path(),
                        "the patrol point of " + object.Name + " " + At(point->GetPosition()) + " " + why);
                }
            }
        }
    }

    engine::scene::SceneManager& _scenes;
    Tolerances _tolerances;
    engine::nav::Navigation& _nav;
    std::vector<Problem> _problems;
};

} // namespace

// A failed load comes back as an ordinary problem, so callers need no second error path. After a
// full run the engine's doors and walls remain switched off.
std::vector<Problem> CheckLevel(engine::Engine& engine, const std::string& file, const Tolerances& tolerances) {
    if (!engine.Scenes().LoadSceneFile(file)) {
        return {{"(level)", "does not load: " + engine.Scenes().LoadFailure()}};
    }
    return Checker(engine, tolerances).Run();
}

} // namespace levelcheck
