/*
 * Computes world matrices, positions and rotations on demand from the public local fields, caching
 * each link's result under a stamp drawn from one global counter. A read climbs to the root, then
 * works back down, recomputing a link whose locals or parent stamp differ from those its cache was
 * made from. World setters only convert into parent space and write the local fields; the next
 * read notices. Re-parenting and destruction bump a separate hierarchy version. Const reads write
 * the caches and the shared counter, so they must not run concurrently.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/Object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::scene {

glm::quat EulerDegreesToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Applied z first, then x, then y (yaw last), so a pure yaw turns about the world up axis.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Extraction keeps x within -90 to 90 before wrapping, so the angles may differ from those the
// rotation was built from: (100, 0, 0) comes back as about (80, 180, 180), the same rotation.
glm::vec3 QuatToEulerDegrees(const glm::quat& rotation) {
    const glm::mat4 m = glm::mat4_cast(rotation);
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] < 0.0f) {
            degrees[i] += 360.0f;
        }
        // Rounding noise such as -0.0001 has just become 359.9999; snapping it keeps an unrotated
        // axis reading 0.
        if (degrees[i] >= 359.9995f) {
            degrees[i] = 0.0f;
        }
    }
    return degrees;
}

namespace {
// Incremented before use, so real stamps start at 1 and 0 can stand for both "never computed" and
// "no parent".
uint64_t g_lastStamp = 0;
uint64_t g_hierarchyVersion = 1;

template <class T>
bool SameBits(const T& a, const T& b) {
    // Word by word, without a branch or a call: this runs for every cached read.
    static_assert(sizeof(T) % 4 == 0);
    uint32_t x[sizeof(T) / 4];
    uint32_t y[sizeof(T) / 4];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    uint32_t diff = 0;
    for (size_t i = 0; i < sizeof(T) / 4; ++i) {
        diff |= x[i] ^ y[i];
    }
    return diff == 0;
}
} // namespace

uint64_t Transform::Refresh() const {
    // The parent goes first because Recompute reads its cached world values. If a moved parent
    // goes from stamp 5 to 9, a child still holding 5 recomputes as well.
    const uint64_t parentStamp = _parent ? _parent->Refresh() : 0;
    // Bitwise, so a NaN written into a field is cached like any value and -0 is not taken for 0.
    if (_stamp != 0 && parentStamp == _parentStamp && SameBits(LocalPosition, _cachedPosition) &&
        SameBits(LocalRotation, _cachedRotation) && SameBits(LocalScale, _cachedScale)) {
        return _stamp;
    }
    Recompute(parentStamp);
    return _stamp;
}

uint64_t Transform::WorldVersionBelowFreshParent() const {
    // Reads the parent's stamp without refreshing it; with a stale parent, this would match and
    // return an outdated version.
    const uint64_t parentStamp = _parent ? _parent->_stamp : 0;
    if (_stamp != 0 && parentStamp == _parentStamp && SameBits(LocalPosition, _cachedPosition) &&
        SameBits(LocalRotation, _cachedRotation) && SameBits(LocalScale, _cachedScale)) {
        return _stamp;
    }
    Recompute(parentStamp);
    return _stamp;
}

uint64_t Transform::HierarchyVersion() { return g_hierarchyVersion; }

// A reader's flattened hierarchy may hold this one.
Transform::~Transform() { ++g_hierarchyVersion; }

void Transform::Recompute(uint64_t parentStamp) const {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), LocalPosition) * glm::mat4_cast(LocalRotation) *
                            glm::scale(glm::mat4(1.0f), LocalScale);
    if (_parent) {
        _world = _parent->_world * local;
        _worldPosition = glm::vec3(_parent->_world * glm::vec4(LocalPosition, 1.0f));
        // Composed from quaternions rather than taken from the matrix, so scale never enters the
        // rotation.
        _worldRotation = _parent->_worldRotation * LocalRotation;
    } else {
        _world = local;
        _worldPosition = LocalPosition;
        _worldRotation = LocalRotation;
    }
    _cachedPosition = LocalPosition;
    _cachedRotation = LocalRotation;
    _cachedScale = LocalScale;
    _parentStamp = parentStamp;
    _stamp = ++g_lastStamp;
}

glm::mat4 Transform::LocalToWorld() const {
    Refresh();
    return _world;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    Refresh();
    return glm::vec3(_world * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::GetPosition() const {
    if (!_parent) {
        return LocalPosition;
    }
    Refresh();
    return _worldPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as local x = 2.
    LocalPosition = _parent ? glm::vec3(glm::inverse(_parent->LocalToWorld()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::GetRotation() const {
    if (!_parent) {
        return LocalRotation;
    }
    Refresh();
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    LocalRotation = _parent ? glm::inverse(_parent->GetRotation()) * world : world;
}

glm::vec3 Transform::GetEulerAngles() const { return QuatToEulerDegrees(GetRotation()); }

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerDegreesToQuat(degrees)); }

namespace {
// Multiplies scales per axis up to the root, ignoring the rotations between links.
glm::vec3 LossyScale(const Transform& t) {
    glm::vec3 scale = t.LocalScale;
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) {
        scale *= p->LocalScale;
    }
    return scale;
}
} // namespace

bool Transform::SetParent(Transform* parent, bool keepWorld) {
    // Starts at the new parent itself, so passing this transform is refused too; null skips the
    // loop.
    for (const Transform* p = parent; p; p = p->GetParent()) {
        if (p == this) {
            return false;
        }
    }
    if (parent == _parent) {
        return true;
    }
    // Taken before the link changes, since the getters resolve through the current parent.
    const glm::vec3 position = GetPosition();
    const glm::quat rotation = GetRotation();
    const glm::vec3 scale = LossyScale(*this);
    if (_parent) {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    ++g_hierarchyVersion;
    if (_parent) {
        _parent->_children.push_back(this);
    }
    _owner.RefreshActiveInHierarchy();
    if (keepWorld) {
        SetPosition(position);
        SetRotation(rotation);
        // _parent is already the new one here: a world scale of 6 under a parent scale of -2 gives
        // a local -3.
        const glm::vec3 parentScale = _parent ? LossyScale(*_parent) : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            // A mirrored (negative) parent scale divides like any other; only a flat one cannot be undone.
            LocalScale[i] = std::abs(parentScale[i]) > 1e-6f ? scale[i] / parentScale[i] : scale[i];
        }
    }
    return true;
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (child->GetObject().Name == head && !child->GetObject().IsDestroyed()) {
            if (slash == std::string_view::npos) {
                return child;
            }
            // A failed deeper search moves on to the next sibling, so for "Arm/Hand" a second
            // "Arm" is tried when the first has no "Hand".
            if (Transform* found = child->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace engine::scene
