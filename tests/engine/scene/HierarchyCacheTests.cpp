// World values and the effective active state are cached; these are the changes that must reach
// a cache that was already filled by a read.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

namespace {

using engine::scene::EulerDegreesToQuat;
using engine::scene::Object;
using engine::scene::Transform;

// Compares by distance because turning through quaternions leaves rounding errors. The check is
// not fatal, so a failing case does not keep the later ones from running.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_LT(glm::distance(actual, expected), 1e-4f)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// A turn of 90 degrees about up takes +Z to +X, so Parent stands at (11, 0, 0) and Child at (11,
// 1, 0). The tests start from these values.
class HierarchyCache : public scene_test::SceneTestContext {
protected:
    // Grandparent at (10, 0, 0) turned 90 degrees about up, parent 1 ahead of it, child 1 above that.
    HierarchyCache()
        : Grandparent(Scenes().CreateObject("Grandparent")), Parent(Scenes().CreateObject("Parent", &Grandparent)),
          Child(Scenes().CreateObject("Child", &Parent)) {
        Grandparent.GetTransform().LocalPosition = {10, 0, 0};
        Grandparent.GetTransform().LocalRotation = EulerDegreesToQuat({0, 90, 0});
        Parent.GetTransform().LocalPosition = {0, 0, 1};
        Child.GetTransform().LocalPosition = {0, 1, 0};
    }
    // Members are initialised in the order of declaration, and each object is created with the
    // address of the one above it. Changing this order would use a reference before it is bound.
    Object& Grandparent;
    Object& Parent;
    Object& Child;
};

TEST_F(HierarchyCache, EveryWayOfChangingAnAncestorReachesACachedGrandchild) {
    struct Case {
        const char* What;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // transforms it may change as arguments.
        void (*Change)(Transform& grandparent, Transform& parent);
        glm::vec3 ChildWorld;
    };
    // The changes go through setters as well as direct writes to public fields, so a cache that is
    // refreshed only by setters would fail here. For the scaled case, the parent's offset of 1 and
    // the child's height of 1 both double: (10, 0, 0) + (2, 0, 0) + (0, 2, 0) = (12, 2, 0).
    const Case cases[] = {
        {"grandparent moved by SetPosition", [](Transform& g, Transform&) { g.SetPosition({0, 5, 0}); }, {1, 6, 0}},
        {"grandparent field written", [](Transform& g, Transform&) { g.LocalPosition.y += 2; }, {11, 3, 0}},
        {"grandparent turned back", [](Transform& g, Transform&) { g.SetRotation(glm::quat(1, 0, 0, 0)); },
         {10, 1, 1}},
        {"grandparent scaled", [](Transform& g, Transform&) { g.LocalScale = {2, 2, 2}; }, {12, 2, 0}},
        {"parent moved", [](Transform&, Transform& p) { p.LocalPosition.z = 3; }, {13, 1, 0}},
        {"parent set back to zero", [](Transform&, Transform& p) { p.LocalPosition = glm::vec3(0.0f); },
         {10, 1, 0}},
    };
    for (const Case& c : cases) {
        // The checks sit in a helper, so a failure reports the helper's line; the trace adds which
        // case was running.
        SCOPED_TRACE(c.What);
        // All cases share one hierarchy, so whatever an earlier case changed is put back first.
        // Child's local values are touched by none of them.
        Grandparent.GetTransform().LocalPosition = {10, 0, 0};
        Grandparent.GetTransform().LocalRotation = EulerDegreesToQuat({0, 90, 0});
        Grandparent.GetTransform().LocalScale = {1, 1, 1};
        Parent.GetTransform().LocalPosition = {0, 0, 1};
        const Transform& child = Child.GetTransform();
        // This read fills the cache with the old value. Without it, the reads below could compute
        // a fresh result and pass without any invalidation.
        ExpectNear(child.GetPosition(), {11, 1, 0});
        c.Change(Grandparent.GetTransform(), Parent.GetTransform());
        ExpectNear(child.GetPosition(), c.ChildWorld);
        // The fourth column of the matrix is the translation, so this checks the cached matrix
        // against the position.
        ExpectNear(glm::vec3(child.LocalToWorld()[3]), c.ChildWorld);
        ExpectNear(child.TransformPoint({0, 0, 0}), c.ChildWorld);
    }
}

TEST_F(HierarchyCache, ReparentingACachedChildReadsItsNewParentWithOrWithoutKeepingTheWorld) {
    Object& other = Scenes().CreateObject("Other");
    other.GetTransform().LocalPosition = {0, 0, -5};
    Transform& child = Child.GetTransform();
    ExpectNear(child.GetPosition(), {11, 1, 0});
    const glm::quat turned = child.GetRotation();

    ASSERT_TRUE(child.SetParent(&other.GetTransform(), true));
    ExpectNear(child.GetPosition(), {11, 1, 0});
    // A quaternion and its negation describe the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(child.GetRotation(), turned)), 1.0f - 1e-5f);
    // Other is neither turned nor scaled, so moving it by 1 along X moves the child by exactly
    // that.
    other.GetTransform().LocalPosition.x += 1;
    ExpectNear(child.GetPosition(), {12, 1, 0});

    ASSERT_TRUE(child.SetParent(&Parent.GetTransform(), false));
    // The local values kept from under Other, now taken against Parent at (11, 0, 0) turned.
    const glm::vec3 local = child.LocalPosition;
    // Local is (12, 1, 0) - (1, 0, -5) = (11, 1, 5). The turn makes it (5, 1, -11), so the child
    // ends at (16, 1, -11).
    ExpectNear(child.GetPosition(), glm::vec3(11, 0, 0) + EulerDegreesToQuat({0, 90, 0}) * local);

    ASSERT_TRUE(child.SetParent(nullptr, false));
    // Without a parent, local and world values are the same, so nothing of Parent's pose may
    // remain in the cache.
    ExpectNear(child.GetPosition(), local);
    EXPECT_EQ(child.GetRotation(), child.LocalRotation);
}

TEST_F(HierarchyCache, ActiveInHierarchyFollowsOwnFlagsAndReparenting) {
    // Fills the cached state with true before the first change.
    ASSERT_TRUE(Child.ActiveInHierarchy());
    Grandparent.SetActive(false);
    EXPECT_FALSE(Parent.ActiveInHierarchy());
    EXPECT_FALSE(Child.ActiveInHierarchy());
    EXPECT_TRUE(Child.ActiveSelf());

    // Switching the child's own flag while an ancestor is off changes nothing in effect,
    // and it is remembered when the ancestor comes back.
    Child.SetActive(false);
    Child.SetActive(true);
    // Parent goes off before Grandparent comes back, so Child must stay inactive although its own
    // flag and Grandparent's are both on.
    Parent.SetActive(false);
    Grandparent.SetActive(true);
    EXPECT_TRUE(Grandparent.ActiveInHierarchy());
    EXPECT_FALSE(Child.ActiveInHierarchy());
    Parent.SetActive(true);
    EXPECT_TRUE(Child.ActiveInHierarchy());

    Object& off = Scenes().CreateObject("Off");
    off.SetActive(false);
    Object& below = Scenes().CreateObject("Below", &Child);
    // Below hangs under Child and is read here, so the moves that follow must also reach a cached
    // object one level under the one being moved.
    ASSERT_TRUE(below.ActiveInHierarchy());
    ASSERT_TRUE(Child.GetTransform().SetParent(&off.GetTransform()));
    EXPECT_FALSE(Child.ActiveInHierarchy());
    EXPECT_FALSE(below.ActiveInHierarchy());
    ASSERT_TRUE(Child.GetTransform().SetParent(nullptr, false));
    EXPECT_TRUE(below.ActiveInHierarchy());
    // Off is switched on before the move so that Below is active under it, and the later switch
    // must then travel along the new parent link.
    off.SetActive(true);
    ASSERT_TRUE(below.GetTransform().SetParent(&off.GetTransform()));
    off.SetActive(false);
    EXPECT_FALSE(below.ActiveInHierarchy());
}

TEST_F(HierarchyCache, DestroyingAParentLeavesNoActiveObjectBelowIt) {
    ASSERT_TRUE(Child.ActiveInHierarchy());
    Scenes().Destroy(Parent);
    // Parent and Child are read after Destroy with no tick between, so the test relies on both
    // objects still existing at this point.
    EXPECT_FALSE(Parent.ActiveInHierarchy());
    EXPECT_FALSE(Child.ActiveInHierarchy());
    EXPECT_TRUE(Grandparent.ActiveInHierarchy());
}

TEST_F(HierarchyCache, AnInactiveObjectInASceneFileMakesItsChildrenInactive) {
    // Neither Kid nor Grandkid sets a flag of its own, so the state can only come from above. Two
    // objects are named Kid, which is why they are looked up by full path.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Off", "active": false, "children": [{"name": "Kid", "children": [{"name": "Grandkid"}]}]},
        {"name": "On", "children": [{"name": "Kid"}]}]})"));
    EXPECT_FALSE(Find("Off/Kid/Grandkid").ActiveInHierarchy());
    EXPECT_TRUE(Find("On/Kid").ActiveInHierarchy());
    // Grandkid was already read as inactive, so switching Off on must refresh a state two levels
    // down.
    Find("Off").SetActive(true);
    EXPECT_TRUE(Find("Off/Kid/Grandkid").ActiveInHierarchy());
}

TEST_F(HierarchyCache, APhysicsStepMovesTheCachedChildrenOfAFallingBody) {
    Object& body = Scenes().CreateObject("Body");
    body.GetTransform().LocalPosition = {0, 10, 0};
    body.AddComponent<engine::physics::Rigidbody>();
    body.AddComponent<engine::physics::BoxCollider>();
    Object& mark = Scenes().CreateObject("Mark", &body);
    mark.GetTransform().LocalPosition = {0, 1, 0};
    // Caches the mark's world position before the simulation moves its parent.
    ExpectNear(mark.GetTransform().GetPosition(), {0, 11, 0});
    // Thirty steps of 0.02 make 0.6 seconds, a fall of about 1.8 units if gravity is 9.81, enough
    // to bring the body from 10 to below 9.
    for (int i = 0; i < 30; ++i) {
        Engine().Tick(0.02f);
    }
    const glm::vec3 fallen = body.GetTransform().GetPosition();
    ASSERT_LT(fallen.y, 9.0f) << "the body fell";
    // The expected value is taken from the body's pose after the fall, so the check does not
    // depend on the exact distance. The next line builds the same point from position and
    // rotation, without relying on TransformPoint.
    ExpectNear(mark.GetTransform().GetPosition(), body.GetTransform().TransformPoint({0, 1, 0}));
    ExpectNear(mark.GetTransform().GetPosition(), fallen + body.GetTransform().GetRotation() * glm::vec3(0, 1, 0));
}

} // namespace
