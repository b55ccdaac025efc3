#pragma once

#include "engine/scene/Handled.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::scene {

class Object;

/// Position, rotation and scale of an object relative to its parent, and the hierarchy.
/// World values are cached: a read checks each ancestor's local values against the ones its
/// cache was made from, so a direct write of the public fields is seen, and only a changed link
/// and those below it are computed again.
/// A Transform is Handled so that fields can hold a Ref<Transform>; it lives and dies with its object.
class Transform : public Handled {
public:
    explicit Transform(Object& owner) : _owner(owner) {}
    ~Transform() override;

    Object& GetObject() const { return _owner; }

    glm::vec3 LocalPosition{0.0f};
    glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 LocalScale{1.0f};

    glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& world);
    glm::quat GetRotation() const;
    void SetRotation(const glm::quat& world);
    /// Euler angles in degrees (x, y, z), applied z, then x, then y.
    glm::vec3 GetEulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return GetRotation() * glm::vec3(0, 1, 0); }

    glm::mat4 LocalToWorld() const;
    /// A number that changes whenever the world matrix does (seen by the first read after a
    /// write), so a reader can keep what it made from the matrix until it changes.
    uint64_t WorldVersion() const { return Refresh(); }
    /// WorldVersion for a reader that walks many transforms parents first: checks this link only,
    /// taking the parent's cache as current (the caller brought it up to date just before).
    uint64_t WorldVersionBelowFreshParent() const;
    /// Changes whenever any transform gets a new parent, so a reader can keep a flattened
    /// hierarchy until it does.
    static uint64_t HierarchyVersion();
    glm::vec3 TransformPoint(const glm::vec3& local) const;

    Transform* GetParent() const { return _parent; }
    /// Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    /// Null makes it a root. Refuses (returns false) to make an object its own ancestor.
    bool SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& Children() const { return _children; }
    /// Room for `count` children, so that parenting that many at run time does not grow the list.
    void ReserveChildren(size_t count) { _children.reserve(count); }
    /// Child by name, or a '/'-separated path of names below this transform; nullptr if absent.
    Transform* Find(std::string_view path) const;

private:
    /// Brings the cached world values up to date; returns this transform's stamp.
    uint64_t Refresh() const;
    /// The slow part of Refresh, kept out of line so that the check stays small.
    [[gnu::noinline]] void Recompute(uint64_t parentStamp) const;

    Object& _owner;
    Transform* _parent = nullptr;

    // The locals and the parent's stamp the cache was made from; a stamp is unique to one
    // computation across all transforms, so a new parent never matches an old one's.
    mutable glm::vec3 _cachedPosition{0.0f};
    mutable glm::quat _cachedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _cachedScale{1.0f};
    mutable uint64_t _parentStamp = 0;
    mutable uint64_t _stamp = 0;
    mutable glm::mat4 _world{1.0f};
    mutable glm::vec3 _worldPosition{0.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Last: a read of the cache touches the fields above only.
    std::vector<Transform*> _children;
};

glm::quat EulerDegreesToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEulerDegrees(const glm::quat& rotation);

} // namespace engine::scene
