/*
 * Checks how Transform keeps or changes an object's placement when its parent changes, and how
 * Euler angles turn into directions and back. Make sets up objects from local position, angles and
 * scale; a WorldFrame taken before SetParent is then compared with one taken after it. Four
 * transformed points stand for position, rotation and scale together, so a single comparison
 * catches a mistake in any of them.
 */
#include "engine/scene/Transform.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <gtest/gtest.h>

namespace {

using engine::scene::EulerDegreesToQuat;
using engine::scene::Object;
using engine::scene::Transform;

// Compares by distance with a limit of 1e-4. Scales and Euler degrees go through it as well as
// points, so the same limit applies to those units.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_LT(glm::distance(actual, expected), 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

/// Where a transform puts the tips of its unit axes in the world: position, rotation and scale in one.
struct WorldFrame {
    glm::vec3 Origin, X, Y, Z;
    // The points are worked out here and stored, so a frame taken before a change does not follow
    // the transform afterwards.
    explicit WorldFrame(const Transform& t)
        : Origin(t.TransformPoint({0, 0, 0})), X(t.TransformPoint({1, 0, 0})), Y(t.TransformPoint({0, 1, 0})),
          Z(t.TransformPoint({0, 0, 1})) {}
};

void ExpectSameFrame(const WorldFrame& actual, const WorldFrame& expected) {
    ExpectNear(actual.Origin, expected.Origin, "origin");
    ExpectNear(actual.X, expected.X, "x axis");
    ExpectNear(actual.Y, expected.Y, "y axis");
    ExpectNear(actual.Z, expected.Z, "z axis");
}

class Transforms : public scene_test::SceneTestContext {
protected:
    // These are local values; they equal the world values just while the object has no parent.
    Object& Make(const char* name, glm::vec3 position, glm::vec3 euler, glm::vec3 scale,
                 Object* parent = nullptr) {
        Object& object = Scenes().CreateObject(name, parent);
        object.GetTransform().LocalPosition = position;
        object.GetTransform().LocalRotation = EulerDegreesToQuat(euler);
        object.GetTransform().LocalScale = scale;
        return object;
    }
};

TEST_F(Transforms, ReparentingUnderARotatedScaledParentKeepsTheWorldPlacement) {
    // The parent's scale is even, so new local values can reproduce the child's world frame. An
    // uneven scale above a rotated child would generally need shear, which position, rotation and
    // scale cannot express.
    Object& parent = Make("Parent", {3, -1, 2}, {0, 90, 0}, {2, 2, 2});
    Object& child = Make("Child", {1, 2, 3}, {10, 20, 30}, {1, 0.5f, 1});
    Transform& t = child.GetTransform();
    const WorldFrame before(t);
    const glm::quat rotation = t.GetRotation();

    ASSERT_TRUE(t.SetParent(&parent.GetTransform()));
    EXPECT_EQ(t.GetParent(), &parent.GetTransform());
    ExpectSameFrame(WorldFrame(t), before);
    ExpectNear(t.GetPosition(), {1, 2, 3}, "position");
    // A quaternion and its negation are the same rotation, so the absolute dot product is what
    // must be close to 1.
    EXPECT_GT(std::abs(glm::dot(t.GetRotation(), rotation)), 1.0f - 1e-5f);
    // The offset (-2, 3, 1) from the parent, turned back by the yaw and halved.
    ExpectNear(t.LocalPosition, {-0.5f, 1.5f, -1}, "local position");

    // Moving the parent now carries the child along.
    parent.GetTransform().LocalPosition += glm::vec3(0, 10, 0);
    // The local position stays as it was, so the parent's move of 10 is added to the child's world
    // y: 2 + 10 = 12.
    ExpectNear(t.GetPosition(), {1, 12, 3}, "carried");

    ASSERT_TRUE(t.SetParent(nullptr));
    // Without a parent, local and world values coincide, so the carried position and the scale
    // from before the first reparenting must come back.
    ExpectNear(t.LocalPosition, {1, 12, 3}, "back at the root");
    ExpectNear(t.LocalScale, {1, 0.5f, 1}, "scale back at the root");
}

TEST_F(Transforms, ReparentingUnderAMirroredParentKeepsTheWorldSize) {
    Object& mirror = Make("Mirror", {5, 0, 0}, {0, 0, 0}, {-2, 2, 2});
    Object& child = Make("Child", {1, 1, 1}, {0, 0, 0}, {1, 1, 1});
    const WorldFrame before(child.GetTransform());

    ASSERT_TRUE(child.GetTransform().SetParent(&mirror.GetTransform()));
    ExpectSameFrame(WorldFrame(child.GetTransform()), before);
    // The sign has to survive: 1 / -2 = -0.5 on x and 1 / 2 = 0.5 on the others. A scale taken
    // from axis lengths alone would lose it and flip the child's x axis in the world.
    ExpectNear(child.GetTransform().LocalScale, {-0.5f, 0.5f, 0.5f}, "local scale");
}

TEST_F(Transforms, ReparentingWithoutKeepingTheWorldKeepsTheLocalValues) {
    Object& parent = Make("Parent", {0, 5, 0}, {0, 0, 90}, {3, 3, 3});
    Object& child = Make("Child", {1, 0, 0}, {0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(child.GetTransform().SetParent(&parent.GetTransform(), false));
    ExpectNear(child.GetTransform().LocalPosition, {1, 0, 0}, "local position");
    // The kept local (1, 0, 0) is scaled to (3, 0, 0), turned 90 degrees about z to (0, 3, 0),
    // then moved by the parent's (0, 5, 0).
    ExpectNear(child.GetTransform().GetPosition(), {0, 8, 0}, "world position");
}

TEST_F(Transforms, AnObjectCannotBecomeItsOwnAncestor) {
    Object& a = Scenes().CreateObject("A");
    Object& b = Scenes().CreateObject("B", &a);
    Object& c = Scenes().CreateObject("C", &b);
    // C is a grandchild of A, so accepting this would close a loop in the hierarchy. The checks
    // that follow show that a refused call leaves the parents and paths as they were.
    EXPECT_FALSE(a.GetTransform().SetParent(&c.GetTransform()));
    EXPECT_FALSE(a.GetTransform().SetParent(&a.GetTransform()));
    EXPECT_EQ(a.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(c.Path(), "A/B/C");
    EXPECT_EQ(Scenes().FindObject("A/B/C"), &c);

    // Moving up to a grandparent is allowed: C leaves B's children and joins B under A, and its
    // path shortens to match.
    ASSERT_TRUE(c.GetTransform().SetParent(&a.GetTransform()));
    EXPECT_EQ(b.GetTransform().Children().size(), 0u);
    EXPECT_EQ(a.GetTransform().Children().size(), 2u);
    EXPECT_EQ(Scenes().FindObject("A/C"), &c);
}

TEST_F(Transforms, EulerAnglesTurnYawAboutUpAndReadBackAsWritten) {
    Object& object = Scenes().CreateObject("Turned");
    object.GetTransform().SetEulerAngles({0, 90, 0});
    ExpectNear(object.GetTransform().Forward(), {1, 0, 0}, "forward after a yaw of 90");
    object.GetTransform().SetEulerAngles({90, 0, 0});
    ExpectNear(object.GetTransform().Forward(), {0, -1, 0}, "forward after a pitch of 90");

    object.GetTransform().SetEulerAngles({30, 45, 60});
    ExpectNear(object.GetTransform().GetEulerAngles(), {30, 45, 60}, "angles read back");
    // Angles do not read back with the sign they were given: -10 returns as -10 + 360 = 350.
    object.GetTransform().SetEulerAngles({-10, 0, 0});
    ExpectNear(object.GetTransform().GetEulerAngles(), {350, 0, 0}, "angles in 0-360");
}

} // namespace
