/*
 * Looks for the player inside a view cone and builds the fan mesh that shows it. Start sizes the
 * buffers, takes the renderer's dynamic mesh and starts the scan routine, which runs on its own
 * timer and leaves its result in PlayerTarget. LateUpdate decides when the fan is due;
 * DrawFieldOfView then casts rays through ViewCast, narrows the breaks with FindEdge and joins the
 * points into triangles. Scan and fan share the radius, the angle and obstacleMask, so the same
 * layers block both.
 */
#include "game/enemies/FieldOfView.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(FieldOfView);

void FieldOfView::Reflect(engine::scene::TypeBuilder<FieldOfView>& type) {
    using F = FieldOfView;
    type.Field("PlayerTarget", &F::PlayerTarget)
        .Field("viewRadius", &F::viewRadius)
        .Field("viewAngle", &F::viewAngle)
        .Field("targetMask", &F::targetMask)
        .Field("obstacleMask", &F::obstacleMask)
        .Field("meshResolution", &F::meshResolution)
        .Field("edgeResolveIterations", &F::edgeResolveIterations)
        .Field("edgeDstThreshold", &F::edgeDstThreshold)
        .Field("maskCutawayDst", &F::maskCutawayDst)
        .Field("viewMeshFilter", &F::viewMeshFilter)
        .Field("viewMeshRenderer", &F::viewMeshRenderer)
        .Method("FindVisibleTargets", &F::FindVisibleTargets)
        .Method("DrawFieldOfView", &F::DrawFieldOfView);
}

void FieldOfView::Start() {
    // Room for the most a redraw can make (every pair of neighbouring rays an edge of two
    // points), so that steady frames allocate nothing.
    const long steps = std::lround(static_cast<double>(viewAngle) * static_cast<double>(meshResolution));
    // One point for the first ray, then up to three per step: the ray's own and two from an edge.
    // The defaults, 90 degrees at 0.5 rays per degree, give 45 steps, so 136 points, 137 vertices
    // with the apex and 135 triangles.
    const size_t points = 1 + 3 * static_cast<size_t>(std::clamp(steps, 0L, MaxSteps));
    _points.reserve(points);
    _vertices.reserve(points + 1);
    _triangles.reserve(3 * points);
    _found.reserve(8);
    _region.Reserve(64); // the walls and doors around one cone
    if (engine::render::MeshRenderer* filter = viewMeshFilter.Get()) {
        viewMesh = &filter->DynamicMesh();
        viewMesh->Name = "View Mesh";
        viewMesh->Reserve(points + 1, points);
        // Neighbouring cones at slightly different heights do not flicker against each other.
        filter->GetTransform().LocalPosition = glm::vec3(0.0f, engine::Random::Range(0.0f, MaxLift), 0.0f);
    }
    StartRoutine(FindTargetsWithDelay(ScanDelay));
}

void FieldOfView::LateUpdate() {
    // A hidden fan (its enemy died) costs no rays.
    const engine::render::MeshRenderer* filter = viewMeshFilter.Get();
    if (!filter || !filter->GetObject().ActiveInHierarchy()) {
        return;
    }
    // A cone that has not moved sees the same walls: it is cast again only every few frames, so
    // that an obstacle that moves or goes (a door, a broken wall) shows within a tenth of a second.
    const engine::scene::Transform& self = GetTransform();
    const glm::vec3 origin = self.GetPosition();
    const glm::quat rotation = self.GetRotation();
    // _drawnAt starts as NaN, which equals nothing, so the first call here always draws. The
    // counter rises only when the pose is unchanged: after a redraw five still frames return and
    // the sixth casts again.
    if (origin == _drawnAt && rotation == _drawnRotation && ++_framesStill < StillRedrawFrames) {
        return;
    }
    _drawnAt = origin;
    _drawnRotation = rotation;
    _framesStill = 0;
    DrawFieldOfView();
}

engine::routine::Routine FieldOfView::FindTargetsWithDelay(float delay) {
    for (;;) {
        // The wait comes first, so the routine's first scan happens a full delay after Start.
        co_await engine::routine::WaitSeconds{delay};
        FindVisibleTargets();
    }
}

void FieldOfView::FindVisibleTargets() {
    // Cleared before the search, so a scan that finds nobody forgets the player; between scans the
    // last result stands.
    PlayerTarget = nullptr;
    const engine::scene::Transform& self = GetTransform();
    const glm::vec3 origin = self.GetPosition();
    const glm::dvec3 forward(self.Forward());
    const double halfAngle = glm::radians(static_cast<double>(viewAngle) * 0.5);
    engine::physics::Physics::OverlapSphere(origin, viewRadius, _found, targetMask);
    for (engine::physics::Collider* collider : _found) {
        const glm::vec3 toTarget = collider->GetTransform().GetPosition() - origin;
        const float distance = glm::length(toTarget);
        // A target exactly at the origin has no direction, and the division for the ray below
        // would be by zero.
        if (!(distance > 0.0f)) {
            continue;
        }
        // In double and through atan2, so that a target exactly on the cone's border stays out.
        const glm::dvec3 d(toTarget);
        // The length of the cross product against the dot product gives an unsigned angle from 0
        // to 180 degrees without normalising d. It is measured in 3D, so a height difference
        // widens it.
        const double angle = std::atan2(glm::length(glm::cross(forward, d)), glm::dot(forward, d));
        if (!(angle < halfAngle)) {
            continue;
        }
        // The ray is only as long as the distance to the target, so a wall behind the target does
        // not hide it.
        if (engine::physics::Physics::Raycast(origin, toTarget / distance, distance, obstacleMask)) {
            continue;
        }
        if (collider->GetObject().Tag == "Player") {
            PlayerTarget = &collider->GetTransform();
        }
    }
}

glm::vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) {
        angleInDegrees += GetTransform().GetEulerAngles().y;
    }
    const float a = glm::radians(angleInDegrees);
    // Yaw 0 points along +Z and 90 along +X; y stays 0, so a pitched cone still casts level rays.
    return glm::vec3(std::sin(a), 0.0f, std::cos(a));
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
    const glm::vec3 direction = DirFromAngle(globalAngle, true);
    const glm::vec3 origin = GetTransform().GetPosition();
    // A redraw gathered the region for this origin and mask; a cast from elsewhere asks the world.
    const auto hit = _drawing ? _region.Raycast(origin, direction, viewRadius)
                              : engine::physics::Physics::Raycast(origin, direction, viewRadius, obstacleMask);
    if (hit) {
        return {true, hit->Point, hit->Distance, globalAngle};
    }
    // A miss ends on the rim with dst equal to the radius, so two misses always agree in distance.
    return {false, origin + direction * viewRadius, viewRadius, globalAngle};
}

// Bisects the gap between two rays that disagree: each round casts the middle angle and moves the
// end whose side it falls on. Four rounds on a 2 degree gap leave 0.125 degrees. An end that is
// never moved leaves its point as EdgeInfo made it.
EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    EdgeInfo edge;
    for (int32_t i = 0; i < edgeResolveIterations; ++i) {
        const float angle = (minAngle + maxAngle) * 0.5f;
        const ViewCastInfo cast = ViewCast(angle);
        const bool sameSide =
            cast.hit == minViewCast.hit && std::abs(minViewCast.dst - cast.dst) <= edgeDstThreshold;
        if (sameSide) {
            minAngle = angle;
            edge.pointA = cast.point;
        } else {
            maxAngle = angle;
            edge.pointB = cast.point;
        }
    }
    return edge;
}

void FieldOfView::DrawFieldOfView() {
    if (!viewMesh) {
        return;
    }
    const long steps = std::lround(static_cast<double>(viewAngle) * static_cast<double>(meshResolution));
    if (!(steps > 0) || !(viewRadius > 0.0f)) {
        // No ray to cast: nothing to show rather than a division by zero.
        if (!viewMesh->Vertices().empty()) {
            viewMesh->Clear();
        }
        return;
    }
    // The step angle is worked out from the capped count, so a capped fan has coarser steps but
    // still spans the full angle.
    const int stepCount = static_cast<int>(std::min(steps, MaxSteps));
    const float stepAngle = viewAngle / static_cast<float>(stepCount);
    const engine::scene::Transform& self = GetTransform();
    const float yaw = self.GetEulerAngles().y;
    _region.Gather(self.GetPosition(), viewRadius, obstacleMask);
    // From here ViewCast asks the region, which fits only this origin, radius and mask; the flag
    // is dropped as soon as the last ray is cast.
    _drawing = true;

    _points.clear();
    ViewCastInfo previous;
    // Both borders get a ray: 45 steps make 46 rays, from yaw - 45 to yaw + 45 degrees at the
    // default angle.
    for (int i = 0; i <= stepCount; ++i) {
        const float angle = yaw - viewAngle * 0.5f + stepAngle * static_cast<float>(i);
        const ViewCastInfo cast = ViewCast(angle);
        if (i > 0) {
            const bool edgeDstExceeded = std::abs(previous.dst - cast.dst) > edgeDstThreshold;
            // A hit beside a miss is always an edge, however close the distances; two hits are one
            // only when their distances differ by more than the threshold, as with a near wall in
            // front of a far one.
            if (previous.hit != cast.hit || (previous.hit && cast.hit && edgeDstExceeded)) {
                const EdgeInfo edge = FindEdge(previous, cast);
                // A zero vector is read as an end that no middle ray reached, and is left out of
                // the fan.
                if (edge.pointA != glm::vec3(0.0f)) {
                    _points.push_back(edge.pointA);
                }
                if (edge.pointB != glm::vec3(0.0f)) {
                    _points.push_back(edge.pointB);
                }
            }
        }
        _points.push_back(cast.point);
        previous = cast;
    }

    _drawing = false;

    const glm::mat4 toLocal = glm::inverse(self.LocalToWorld());
    const glm::vec3 cutaway(0.0f, 0.0f, maskCutawayDst);
    _vertices.resize(_points.size() + 1);
    _vertices[0] = glm::vec3(0.0f);
    for (size_t k = 0; k < _points.size(); ++k) {
        // World points move into the cone's own space, where the apex is the origin. Only the rim
        // is pushed forward by the cutaway, so the fan reaches slightly past the point where its
        // rays stopped.
        _vertices[k + 1] = glm::vec3(toLocal * glm::vec4(_points[k], 1.0f)) + cutaway;
    }
    // At least one step means at least two rays, so there are three or more vertices and the
    // unsigned subtraction cannot wrap. Four vertices give the triangles 0 1 2 and 0 2 3.
    _triangles.resize((_vertices.size() - 2) * 3);
    for (uint32_t k = 0; k + 2 < _vertices.size(); ++k) {
        _triangles[k * 3] = 0;
        _triangles[k * 3 + 1] = k + 1;
        _triangles[k * 3 + 2] = k + 2;
    }
    viewMesh->Assign(_vertices, _triangles);
}
