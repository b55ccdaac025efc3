#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

class dtCrowd;

namespace engine::nav {

class Navigation;
class NavMesh;

/// A character that walks the navmesh. While it is enabled and its object is active it is an
/// agent of the scene's crowd, stepped every fixed step (0.02 s): the crowd owns its position,
/// which is written to the object's world position after each step (and its heading, when
/// UpdateRotation is set, turned towards its velocity at AngularSpeed). Disabled, it leaves the
/// crowd and does not move; enabled again it rejoins where its object is and resumes its
/// destination. Moving the object from outside (a teleport) is noticed before the next step and
/// puts the agent where the object now is.
///
/// Speed, Acceleration, Radius and Height may be changed at any time (by code, data, animation);
/// the crowd takes the new values before the next step. Values out of their limits are clamped
/// into them and logged once per change.
class NavMeshAgent : public scene::Component {
public:
    /// Top speed. [Limit: 0 - 100] [Units: m/s]
    float Speed = 3.5f;
    /// How quickly the velocity changes. [Limit: 0.01 - 1000] [Units: m/s²]
    float Acceleration = 8.0f;
    /// Turn rate of the heading when UpdateRotation is set; 0 turns at once. [Limit: >= 0]
    /// [Units: degrees/s]
    float AngularSpeed = 360.0f;
    /// Size for avoiding other agents (walls are avoided by the navmesh's own AgentRadius).
    /// [Limit: 0.05 - 5] [Units: m]
    float Radius = 0.4f;
    /// [Limit: 0.1 - 10] [Units: m]
    float Height = 2.0f;
    /// The agent stops this far (along its path) before its destination. [Limit: >= 0] [Units: m]
    float StoppingDistance = 0.0f;
    bool UpdateRotation = true;

    /// Walks to the point of the navmesh nearest `target` (searched within the navigation
    /// settings' QueryExtents). Builds the navmesh first if it is due. Returns false, keeping any
    /// previous destination, when there is no navmesh or no mesh near `target`. An unreachable
    /// target is accepted: the agent walks to the reachable point nearest it (IsPathPartial).
    /// A target within 0.1 m of the current one is not requested again.
    bool SetDestination(const glm::vec3& target);
    /// Stands still where it is, at once, and forgets its destination.
    void Stop();
    /// Puts the agent (and its object) at the mesh point nearest `position`. Returns false, leaving
    /// everything as it was, when there is no mesh near it.
    bool Warp(const glm::vec3& position);

    bool HasDestination() const { return _hasDestination; }
    /// The destination as put on the mesh (floor height); meaningful while HasDestination().
    glm::vec3 GetDestination() const { return _destination; }
    /// Distance still to walk along the path to the destination: 0 without one; the straight-line
    /// distance while the path is being computed or the agent is outside the crowd; for an
    /// unreachable destination, the distance to the nearest reachable point.
    float RemainingDistance() const;
    /// The crowd's velocity of the agent (zero outside the crowd). [Units: m/s]
    glm::vec3 Velocity() const;
    /// Following a path: it has a destination, a path to it (or towards it) is known and it has not
    /// arrived yet (within StoppingDistance of the end).
    bool HasPath() const;
    /// It has a destination but no path to it yet.
    bool PathPending() const;
    /// The known path ends short of the destination because the destination cannot be reached.
    bool IsPathPartial() const;
    /// It is an agent of the crowd (enabled, on a navmesh).
    bool IsOnNavMesh() const { return _index >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(scene::TypeBuilder<NavMeshAgent>& type);

private:
    friend class Navigation;

    // Called by Navigation with a live crowd and mesh.
    bool Join(dtCrowd& crowd, const NavMesh& mesh);
    void Leave(dtCrowd& crowd);
    void BeforeStep(dtCrowd& crowd, const NavMesh& mesh);
    /// Returns whether the watchdog had to step in.
    bool AfterStep(dtCrowd& crowd, const NavMesh& mesh, float step);

    bool Request(dtCrowd& crowd, const NavMesh& mesh);
    void StandStill(dtCrowd& crowd);
    void ApproachStop(dtCrowd& crowd, const NavMesh& mesh);
    bool Watch(dtCrowd& crowd, const NavMesh& mesh, float step);
    void ApplyParameters(dtCrowd& crowd);
    void SetAvoidance(dtCrowd& crowd, bool on);
    void SanitizeFields();
    void WritePose(dtCrowd& crowd, const NavMesh& mesh, float step);
    void ReportOnce(uint32_t what, const std::string& message);

    Navigation* _navigation = nullptr;
    int _index = -1; // slot in the crowd, -1 outside it

    bool _hasDestination = false;
    bool _requestPending = false;
    glm::vec3 _destination{0.0f};
    // The crowd's target was pulled back to stop StoppingDistance short; _approachExtra is the
    // path length between that point and the destination.
    bool _approach = false;
    float _approachExtra = 0.0f;
    bool _arrived = false;
    bool _partial = false;
    bool _settled = false; // the watchdog found it resting within its radius of the end

    glm::vec3 _lastWritten{0.0f};
    float _appliedSpeed = -1.0f;
    float _appliedAcceleration = -1.0f;
    float _appliedRadius = -1.0f;
    float _appliedHeight = -1.0f;

    // No-progress watchdog: where the agent was when the window opened, and how long it is open.
    glm::vec3 _watchStart{0.0f};
    float _watchTime = 0.0f;
    int _jams = 0;
    float _avoidanceOff = 0.0f; // seconds left of steering without velocity avoidance

    uint32_t _reported = 0; // ReportOnce bits, cleared when the condition clears
};

} // namespace engine::nav
