/*
 * Connects a scene object to its slot in the Detour crowd, from joining and steering to writing
 * the pose back. Each step runs as a pair: BeforeStep picks up outside moves, changed fields and
 * waiting requests, then AfterStep reads what the crowd did, adjusts the target and moves the
 * object. SetDestination, Stop and Warp may come between steps or while the agent is outside the
 * crowd, in which case the wish is kept in _destination and _requestPending until Join. _index
 * ties it together: it must be 0 or more before any code reads the crowd's agent.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/Navigation.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::nav {

ENGINE_REFLECT(NavMeshAgent);

namespace {
constexpr float RepathThreshold = 0.1f;    // m: closer new targets are not requested again
constexpr float TeleportThreshold = 1e-3f; // m: a transform moved further than this was moved from outside
constexpr float WatchWindow = 1.0f;        // s
constexpr float MinProgress = 0.1f;        // m per watch window while walking
constexpr float TurnSpeed = 0.05f;         // m/s: slower than this keeps the heading
// How far from the computed stop point ApproachStop may look for mesh, in each direction. It is
// kept small so the target stays close to the path.
constexpr float StopSnapExtents[3] = {0.5f, 1.0f, 0.5f};

// One bit per kind of message in _reported. A set bit mutes its message until the condition
// clears, so the values must not overlap.
enum Report : uint32_t {
    OffMesh = 1u << 0,
    CrowdFull = 1u << 1,
    DestinationLost = 1u << 2,
    BadSpeed = 1u << 3,
    BadAcceleration = 1u << 4,
    BadRadius = 1u << 5,
    BadHeight = 1u << 6,
    BadStopping = 1u << 7,
    BadAngular = 1u << 8,
};

// Compares x and z only, so a height difference between agent and target does not count as
// distance.
float Distance2D(const float* a, const float* b) {
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

// The crowd keeps an agent its radius off the mesh's outline, so a target on the outline (the end
// of a partial path, a point snapped next to a wall) is approached but never quite reached.
bool Arrived(const dtCrowdAgent& agent) {
    // No corners means the crowd has nothing left to steer towards.
    if (agent.ncorners == 0) {
        return true;
    }
    // A radius of 0.4 gives 0.1 m and a radius of 2 gives 0.5 m, so wide agents, which are held
    // further off the outline, get more room.
    const float tolerance = std::max(0.1f, 0.25f * agent.params.radius);
    // The one remaining corner must also be the end of the path; without that test, passing close
    // to a bend would count as arriving.
    return agent.ncorners == 1 && (agent.cornerFlags[0] & DT_STRAIGHTPATH_END) &&
           Distance2D(agent.npos, agent.cornerVerts) <= tolerance;
}

// Returns null without a current engine or without the module, so callers have to test the result.
Navigation* FindNavigation() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<Navigation>() : nullptr;
}

// A text too long for the buffer is cut by snprintf, which still terminates it.
std::string Point(const glm::vec3& p) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

} // namespace

// The listed fields are plain data with no setter to check them, which is why SanitizeFields runs
// before their values reach the crowd.
void NavMeshAgent::Reflect(scene::TypeBuilder<NavMeshAgent>& type) {
    type.Field("Speed", &NavMeshAgent::Speed)
        .Field("Acceleration", &NavMeshAgent::Acceleration)
        .Field("AngularSpeed", &NavMeshAgent::AngularSpeed)
        .Field("Radius", &NavMeshAgent::Radius)
        .Field("Height", &NavMeshAgent::Height)
        .Field("StoppingDistance", &NavMeshAgent::StoppingDistance)
        .Field("UpdateRotation", &NavMeshAgent::UpdateRotation)
        .Method("Stop", &NavMeshAgent::Stop);
}

void NavMeshAgent::OnEnable() {
    if (Navigation* navigation = FindNavigation()) {
        navigation->AddAgent(*this);
    }
}

// Goes through the stored pointer instead of looking the module up, so an agent with no
// _navigation has nothing to undo.
void NavMeshAgent::OnDisable() {
    if (_navigation) {
        _navigation->RemoveAgent(*this);
    }
}

void NavMeshAgent::OnDestroy() {
    OnDisable();
}

void NavMeshAgent::ReportOnce(uint32_t what, const std::string& message) {
    if (!(_reported & what)) {
        _reported |= what;
        Log::Write("NavMeshAgent on '" + GetObject().Path() + "': " + message);
    }
}

// Writes the corrected value back into the field, so the next call finds it in range and clears
// the report bit. Speed 150 is logged and becomes 100; a later 200 is then logged again.
void NavMeshAgent::SanitizeFields() {
    auto clamp = [this](float& value, float low, float high, float fallback, uint32_t report,
                        const char* name) {
        // NaN and infinity have no nearest limit and get the fallback. NaN also differs from any
        // number, so the test below reports it.
        const float fixed = std::isfinite(value) ? std::clamp(value, low, high) : fallback;
        if (fixed != value) {
            ReportOnce(report, std::string(name) + " " + std::to_string(value) + " is outside " +
                                   std::to_string(low) + " - " + std::to_string(high) + "; using " +
                                   std::to_string(fixed));
            value = fixed;
        } else {
            _reported &= ~report;
        }
    };
    clamp(Speed, 0.0f, 100.0f, 3.5f, BadSpeed, "Speed");
    clamp(Acceleration, 0.01f, 1000.0f, 8.0f, BadAcceleration, "Acceleration");
    clamp(Radius, 0.05f, 5.0f, 0.4f, BadRadius, "Radius");
    clamp(Height, 0.1f, 10.0f, 2.0f, BadHeight, "Height");
    clamp(StoppingDistance, 0.0f, 1000.0f, 0.0f, BadStopping, "StoppingDistance");
    clamp(AngularSpeed, 0.0f, 100000.0f, 360.0f, BadAngular, "AngularSpeed");
}

// AngularSpeed and StoppingDistance are not compared or sent, because WritePose and AfterStep read
// them directly each step. The _applied values start at -1, below every lower limit.
void NavMeshAgent::ApplyParameters(dtCrowd& crowd) {
    SanitizeFields();
    if (Speed == _appliedSpeed && Acceleration == _appliedAcceleration && Radius == _appliedRadius &&
        Height == _appliedHeight) {
        return;
    }
    // Starting from the live parameters keeps the update flags, so a speed change does not switch
    // avoidance back on while Watch has it off.
    dtCrowdAgentParams params = crowd.getAgent(_index)->params;
    params.maxSpeed = Speed;
    params.maxAcceleration = Acceleration;
    params.radius = Radius;
    params.height = Height;
    // Both ranges grow with the agent: a radius of 0.4 gives 4.8 m for neighbours and 12 m for
    // path shortcuts.
    params.collisionQueryRange = Radius * 12.0f;
    params.pathOptimizationRange = Radius * 30.0f;
    crowd.updateAgentParameters(_index, &params);
    _appliedSpeed = Speed;
    _appliedAcceleration = Acceleration;
    _appliedRadius = Radius;
    _appliedHeight = Height;
}

// Expects an agent without a slot. On failure _index stays at -1 and the object is not moved, so
// joining can be tried again later.
bool NavMeshAgent::Join(dtCrowd& crowd, const NavMesh& mesh) {
    SanitizeFields();
    const glm::vec3 position = GetTransform().GetPosition();
    NavMesh::Snapped start;
    if (!mesh.SnapToFloor(position, start)) {
        ReportOnce(OffMesh,
                   "at " + Point(position) + " it is not near the navmesh; it waits outside the crowd");
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = Radius;
    params.height = Height;
    params.maxAcceleration = Acceleration;
    params.maxSpeed = Speed;
    params.collisionQueryRange = Radius * 12.0f;
    params.pathOptimizationRange = Radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // These are indices into tables kept by the crowd: 3 picks a set of avoidance settings, and
    // queryFilterType 0 picks a query filter.
    params.obstacleAvoidanceType = 3;
    params.separationWeight = 2.0f;
    params.queryFilterType = 0;
    const int index = crowd.addAgent(start.Detour, &params);
    if (index < 0) {
        ReportOnce(CrowdFull,
                   "the crowd is full; it waits outside it (raise MaxAgents in the navigation settings)");
        return false;
    }
    // Clearing these bits lets the same trouble be logged again if it returns after a successful
    // join.
    _reported &= ~(OffMesh | CrowdFull);
    _index = index;
    _appliedSpeed = Speed;
    _appliedAcceleration = Acceleration;
    _appliedRadius = Radius;
    _appliedHeight = Height;
    GetTransform().SetPosition(start.Position);
    // Read back instead of reusing start.Position, since a transform may return a slightly rounded
    // value and BeforeStep compares against what it returns.
    _lastWritten = GetTransform().GetPosition();
    _arrived = false;
    _approach = false;
    _watchTime = 0.0f;
    _jams = 0;
    // The new slot starts with avoidance on, so a countdown left from the previous one would be
    // meaningless.
    _avoidanceOff = 0.0f;
    // Request may drop a destination that is no longer near the mesh. The agent has still joined,
    // so the result is not passed on.
    if (_hasDestination) {
        Request(crowd, mesh);
    }
    return true;
}

// May be called for an agent that has no slot. The destination survives and is marked as pending,
// so the next Join sends it again in full, not the shortened stop point.
void NavMeshAgent::Leave(dtCrowd& crowd) {
    if (_index >= 0) {
        crowd.removeAgent(_index);
    }
    _index = -1;
    _requestPending = _hasDestination; // the crowd forgets the target with the agent
    _approach = false;
}

// Needs a valid _index. It snaps again because the stored destination may come from an earlier
// mesh or a different moment. _jams is left alone, so a request made by Watch does not restart its
// alternation between remedies.
bool NavMeshAgent::Request(dtCrowd& crowd, const NavMesh& mesh) {
    NavMesh::Snapped target;
    if (!mesh.SnapToFloor(_destination, target)) {
        ReportOnce(DestinationLost,
                   "its destination " + Point(_destination) + " is not near the navmesh; dropped");
        _hasDestination = false;
        _requestPending = false;
        StandStill(crowd);
        return false;
    }
    // The crowd takes the point in Detour space, while _destination keeps the floor-height version
    // for callers and for the next snap.
    crowd.requestMoveTarget(_index, target.Ref, target.Detour);
    _destination = target.Position;
    _requestPending = false;
    _approach = false;
    _approachExtra = 0.0f;
    _arrived = false;
    _partial = false;
    _settled = false;
    _watchTime = 0.0f;
    return true;
}

// Retargets the agent to the polygon and position it already occupies. _destination and its flags
// are not touched, so ApproachStop can use this while the agent still has a destination.
void NavMeshAgent::StandStill(dtCrowd& crowd) {
    dtCrowdAgent* agent = crowd.getEditableAgent(_index);
    crowd.requestMoveTarget(_index, agent->corridor.getFirstPoly(), agent->npos);
    // A target at its own position alone would let it brake past the spot and walk back.
    dtVset(agent->vel, 0.0f, 0.0f, 0.0f);
    // The planned velocities are cleared too, so none of the speed chosen in the last update is
    // left over.
    dtVset(agent->nvel, 0.0f, 0.0f, 0.0f);
    dtVset(agent->dvel, 0.0f, 0.0f, 0.0f);
}

// Nothing is changed until the target has been snapped, so a false return keeps the previous walk
// going.
bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    Navigation* navigation = FindNavigation();
    if (!navigation || !navigation->EnsureMesh()) {
        return false;
    }
    const NavMesh& mesh = *navigation->_mesh;
    NavMesh::Snapped snapped;
    if (!mesh.SnapToFloor(target, snapped)) {
        return false;
    }
    const glm::vec3 onMesh = snapped.Position;
    // Compared with the last accepted point, so small moves add up: a target drifting by 0.06 m is
    // skipped, but at 0.12 m it is requested. A pending request is not a reason to skip, since the
    // crowd has not seen it.
    if (_hasDestination && !_requestPending && glm::distance(onMesh, _destination) <= RepathThreshold) {
        return true;
    }
    _hasDestination = true;
    _destination = onMesh;
    _reported &= ~DestinationLost;
    if (_index >= 0 && navigation->_crowd) {
        Request(*navigation->_crowd, mesh);
    } else {
        _requestPending = true;
    }
    return true;
}

// The flags are cleared even without a crowd, so a later Join does not resume the old walk.
void NavMeshAgent::Stop() {
    _hasDestination = false;
    _requestPending = false;
    _approach = false;
    _arrived = false;
    _partial = false;
    Navigation* navigation = FindNavigation();
    if (_index >= 0 && navigation && navigation->_crowd) {
        StandStill(*navigation->_crowd);
    }
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    Navigation* navigation = FindNavigation();
    if (!navigation || !navigation->EnsureMesh()) {
        return false;
    }
    const NavMesh& mesh = *navigation->_mesh;
    NavMesh::Snapped snapped;
    if (!mesh.SnapToFloor(position, snapped)) {
        return false;
    }
    GetTransform().SetPosition(snapped.Position);
    if (_index >= 0 && navigation->_crowd) {
        // A new slot gives the agent a fresh corridor at the new place. Join also updates
        // _lastWritten, so BeforeStep does not take the warp for an outside move, and it sends the
        // destination again.
        Leave(*navigation->_crowd);
        Join(*navigation->_crowd, mesh);
    }
    return true;
}

void NavMeshAgent::BeforeStep(dtCrowd& crowd, const NavMesh& mesh) {
    // _lastWritten is the position this class set last, so any larger difference came from other
    // code.
    if (glm::distance(GetTransform().GetPosition(), _lastWritten) > TeleportThreshold) {
        Leave(crowd);
        // Without a slot the calls below would use index -1, so the step ends here.
        if (!Join(crowd, mesh)) {
            return;
        }
    }
    // Parameters go in before the request, so the new walk starts with the current speed and size.
    ApplyParameters(crowd);
    if (_requestPending) {
        Request(crowd, mesh);
    }
}

// Needs a valid _index on entry, but the agent may have none afterwards, because the rejoin below
// can fail.
bool NavMeshAgent::AfterStep(dtCrowd& crowd, const NavMesh& mesh, float step) {
    dtCrowdAgent* agent = crowd.getEditableAgent(_index);
    if (agent->state == DT_CROWDAGENT_STATE_INVALID) {
        // It lost the mesh under it: put it back where its object stands.
        Leave(crowd);
        Join(crowd, mesh);
        return false;
    }
    // Counts down whether or not there is still a destination, so avoidance comes back even after
    // Stop.
    if (_avoidanceOff > 0.0f) {
        _avoidanceOff -= step;
        if (_avoidanceOff <= 0.0f) {
            SetAvoidance(crowd, true);
        }
    }
    bool handledJam = false;
    if (_hasDestination) {
        if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // _settled holds the arrival until the next Request; otherwise an agent resting just
            // outside the tolerance would flip back to walking.
            _arrived = _settled || Arrived(*agent);
            // During a stop-short approach the crowd's target is the stop point, so comparing
            // against it would say nothing about the real destination.
            if (!_approach) {
                _partial = agent->corridor.getLastPoly() != agent->targetRef;
            }
            if (!_arrived && StoppingDistance > 0.0f && !_approach) {
                ApproachStop(crowd, mesh);
            }
            if (!_arrived) {
                handledJam = Watch(crowd, mesh, step);
            }
        } else if (agent->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            // A failed target is tried again once per window instead of each step. Request resets
            // _watchTime, which starts the next wait.
            _watchTime += step;
            if (_watchTime >= WatchWindow) {
                Request(crowd, mesh);
                handledJam = true;
            }
        }
    }
    // Runs without a destination too, since neighbours can push a standing agent.
    WritePose(crowd, mesh, step);
    return handledJam;
}

void NavMeshAgent::ApproachStop(dtCrowd& crowd, const NavMesh& mesh) {
    dtCrowdAgent* agent = crowd.getEditableAgent(_index);
    const int count = agent->ncorners;
    // The crowd keeps only the next few corners, so the length to the destination is known only
    // once the last of them is the end of the path.
    if (count == 0 || !(agent->cornerFlags[count - 1] & DT_STRAIGHTPATH_END)) {
        return; // the end of the path is not in sight yet
    }
    float remaining = 0.0f;
    const float* previous = agent->npos;
    for (int i = 0; i < count; ++i) {
        remaining += dtVdist(previous, &agent->cornerVerts[i * 3]);
        previous = &agent->cornerVerts[i * 3];
    }
    _approach = true;
    // Already inside the stopping distance, so it stops here instead of walking backwards. The
    // leftover length is kept for RemainingDistance.
    if (remaining <= StoppingDistance) {
        _approachExtra = remaining;
        StandStill(crowd);
        return;
    }
    // Walk back from the end along the corners to the point StoppingDistance short of it.
    float back = StoppingDistance;
    // Suppose the legs are 3 m and then 2 m, with StoppingDistance 2.5. The last leg is too short
    // and leaves 0.5 m, so the stop lies 0.5 / 3 of the way from the bend back to the agent. The
    // agent's own position is the starting value, in case rounding leaves no leg long enough.
    float stop[3];
    dtVcopy(stop, agent->npos);
    for (int i = count - 1; i >= 0; --i) {
        const float* corner = &agent->cornerVerts[i * 3];
        const float* before = i > 0 ? &agent->cornerVerts[(i - 1) * 3] : agent->npos;
        const float length = dtVdist(before, corner);
        if (back <= length && length > 0.0f) {
            dtVlerp(stop, corner, before, back / length);
            break;
        }
        back -= length;
    }
    dtPolyRef ref = 0;
    float snapped[3];
    if (!mesh.Snap(stop, StopSnapExtents, ref, snapped)) {
        _approach = false; // keep walking to the end; try again next step
        return;
    }
    crowd.requestMoveTarget(_index, ref, snapped);
    _approachExtra = StoppingDistance;
}

// Measures progress over one window and returns true when it took a remedy. A _watchTime of
// exactly 0 marks the opening of a window, which is why Request and Join reset it.
bool NavMeshAgent::Watch(dtCrowd& crowd, const NavMesh& mesh, float step) {
    dtCrowdAgent* agent = crowd.getEditableAgent(_index);
    if (_watchTime == 0.0f) {
        _watchStart = glm::vec3(agent->npos[0], agent->npos[1], agent->npos[2]);
    }
    _watchTime += step;
    if (_watchTime < WatchWindow) {
        return false;
    }
    const float start[3] = {_watchStart.x, _watchStart.y, _watchStart.z};
    const float moved = Distance2D(agent->npos, start);
    _watchTime = 0.0f;
    // An agent told to stand almost still is not stuck, and real progress ends a run of jams.
    if (Speed <= 0.01f || moved >= MinProgress) {
        _jams = 0;
        return false;
    }
    if (agent->ncorners == 1 && (agent->cornerFlags[0] & DT_STRAIGHTPATH_END) &&
        Distance2D(agent->npos, agent->cornerVerts) <= Radius) {
        // Held off an end on the mesh's outline by the avoidance of the outline: close enough.
        _settled = true;
        _arrived = true;
        return false;
    }
    ++_jams;
    // Odd jams request a new path and even ones suspend avoidance, so a lasting jam gets both in
    // turn: path, avoidance, path and so on.
    if (_jams % 2 == 1) {
        // First a fresh path: the corridor may lead into a dead end made by other agents.
        Request(crowd, mesh);
        return true;
    }
    // Then a second of steering without velocity avoidance: in a passage barely wider than the
    // agent, or against a neighbour, avoidance can rank every way forward as a collision.
    SetAvoidance(crowd, false);
    // AfterStep counts this down and restores avoidance when it reaches zero.
    _avoidanceOff = WatchWindow;
    return true;
}

void NavMeshAgent::SetAvoidance(dtCrowd& crowd, bool on) {
    dtCrowdAgentParams params = crowd.getAgent(_index)->params;
    if (on) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    } else {
        // The complement is computed as an int, so it is cast back to the width of the flags.
        params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    }
    crowd.updateAgentParameters(_index, &params);
}

void NavMeshAgent::WritePose(dtCrowd& crowd, const NavMesh& mesh, float step) {
    const dtCrowdAgent* agent = crowd.getAgent(_index);
    scene::Transform& transform = GetTransform();
    transform.SetPosition(glm::vec3(agent->npos[0], agent->npos[1] - mesh.SurfaceOffset(), agent->npos[2]));
    // Must follow the write; a stale value would make the next BeforeStep see a teleport and
    // rejoin the crowd.
    _lastWritten = transform.GetPosition();
    if (!UpdateRotation) {
        return;
    }
    const float vx = agent->vel[0];
    const float vz = agent->vel[2];
    // The direction of a very small velocity is mostly jitter and would make a resting agent
    // twitch. Squares are compared to avoid a root.
    if (vx * vx + vz * vz < TurnSpeed * TurnSpeed) {
        return;
    }
    // Both angles are taken as atan2(x, z), which measures yaw about +Y from the +Z axis.
    const float target = std::atan2(vx, vz);
    const glm::vec3 forward = transform.Forward();
    float yaw = std::atan2(forward.x, forward.z);
    // Brings the difference into half a turn either way, so it takes the short way round: from 170
    // to -170 degrees is -340, which becomes +20.
    float delta = std::remainder(target - yaw, glm::two_pi<float>());
    if (AngularSpeed > 0.0f) {
        // At 360 degrees per second and a step of 0.02 s the heading turns at most 7.2 degrees.
        const float most = glm::radians(AngularSpeed) * step;
        delta = std::clamp(delta, -most, most);
    }
    yaw += delta;
    // The rotation is rebuilt from yaw alone, so any pitch or roll the object had is dropped.
    transform.SetRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
}

float NavMeshAgent::RemainingDistance() const {
    if (!_hasDestination) {
        return 0.0f;
    }
    const Navigation* navigation = FindNavigation();
    // Until the crowd has a path, its corridor does not lead to the destination and cannot be
    // measured.
    if (_index < 0 || !navigation || !navigation->_crowd || !navigation->_mesh || PathPending()) {
        return glm::distance(GetTransform().GetPosition(), _destination);
    }
    const dtCrowdAgent* agent = navigation->_crowd->getAgent(_index);
    const dtNavMeshQuery& query = navigation->_mesh->Query();
    constexpr int MaxCorners = 256;
    float corners[MaxCorners * 3];
    int count = 0;
    float length = 0.0f;
    // The agent's own corner list covers only the next few bends, so the whole corridor is
    // straightened again. This makes the call dearer than a plain getter.
    if (dtStatusSucceed(query.findStraightPath(agent->npos, agent->corridor.getTarget(),
                                               agent->corridor.getPath(), agent->corridor.getPathCount(),
                                               corners, nullptr, nullptr, &count, MaxCorners))) {
        const float* previous = agent->npos;
        for (int i = 0; i < count; ++i) {
            length += dtVdist(previous, &corners[i * 3]);
            previous = &corners[i * 3];
        }
    } else {
        length = dtVdist(agent->npos, agent->corridor.getTarget());
    }
    // The corridor ends at the stop point during an approach. With 3 m left to it and a
    // StoppingDistance of 2 the result is 5 m.
    return length + (_approach ? _approachExtra : 0.0f);
}

glm::vec3 NavMeshAgent::Velocity() const {
    const Navigation* navigation = FindNavigation();
    if (_index < 0 || !navigation || !navigation->_crowd) {
        return glm::vec3(0.0f);
    }
    const float* v = navigation->_crowd->getAgent(_index)->vel;
    return glm::vec3(v[0], v[1], v[2]);
}

bool NavMeshAgent::PathPending() const {
    if (!_hasDestination) {
        return false;
    }
    const Navigation* navigation = FindNavigation();
    // Outside the crowd, or with a request not yet sent, there is a destination but nobody working
    // on it, which counts as pending. The index is tested before the agent is read.
    if (_index < 0 || _requestPending || !navigation || !navigation->_crowd) {
        return true;
    }
    const dtCrowdAgent* agent = navigation->_crowd->getAgent(_index);
    const bool waiting = agent->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                         agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                         agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // Replans and the stop-short retarget keep following the path they have.
    return waiting && !agent->targetReplan && !_approach;
}

bool NavMeshAgent::HasPath() const {
    // _arrived is refreshed in AfterStep, so arrival shows up here after the step in which it
    // happened.
    if (!_hasDestination || _index < 0 || _arrived || PathPending()) {
        return false;
    }
    const Navigation* navigation = FindNavigation();
    return navigation && navigation->_crowd &&
           navigation->_crowd->getAgent(_index)->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

// _partial is only updated once the target is valid, so PathPending hides it while a new path is
// being computed.
bool NavMeshAgent::IsPathPartial() const {
    return _hasDestination && _index >= 0 && !PathPending() && _partial;
}

} // namespace engine::nav
