#include "PhysicsTestContext.h"

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastRegion.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <optional>
#include <string>

namespace physics_test {
namespace {

using engine::physics::Physics;
using engine::physics::RaycastHit;
using engine::physics::RaycastRegion;

constexpr int WallLayer = 11;
constexpr int LooseLayer = 8;
constexpr uint32_t WallMask = 1u << WallLayer;

/// Walls on layer 11 around a cone's origin at (0, 1, 0), one of them a moving body and one a
/// trigger, with a heap of loose boxes on layer 8 between them and the origin.
class RaycastRegionScene : public PhysicsTestContext {
protected:
    void SetUp() override {
        Floor();
        Wall("North", {0.0f, 1.0f, 4.0f}, {6.0f, 2.0f, 0.4f}, 0.0f);
        Wall("East", {3.5f, 1.0f, 1.0f}, {0.4f, 2.0f, 3.0f}, 0.0f);
        Wall("Post", {-2.0f, 1.0f, 2.0f}, {0.5f, 2.0f, 0.5f}, 0.0f);
        Wall("Far", {0.0f, 1.0f, -9.0f}, {6.0f, 2.0f, 0.4f}, 0.0f); // beyond the region
        Wall("Door", {-3.0f, 1.0f, -1.0f}, {0.3f, 2.0f, 1.5f}, 5.0f); // a body on the wall layer
        scene::Object& glass = Wall("Glass", {1.5f, 1.0f, -2.5f}, {2.0f, 2.0f, 0.2f}, 0.0f);
        glass.GetComponent<engine::physics::BoxCollider>()->SetIsTrigger(true);
        for (int i = 0; i < 24; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 24.0f;
            Box("Loose " + std::to_string(i), {1.6f * std::sin(a), 0.4f + 0.3f * static_cast<float>(i % 3), 1.6f * std::cos(a)},
                glm::vec3(0.5f))
                .SetLayer(LooseLayer);
        }
        Step();
    }
    scene::Object& Wall(const std::string& name, glm::vec3 position, glm::vec3 size, float mass) {
        scene::Object& wall = Box(name, position, size, mass);
        wall.SetLayer(WallLayer);
        return wall;
    }
    static std::string Describe(const std::optional<RaycastHit>& hit) {
        return hit ? hit->Collider->GetObject().Name : std::string("nothing");
    }
    /// Every ray of a fan from `origin`, cast through the region and through the world, meets the
    /// same collider at the same point; returns how many rays hit.
    int ExpectSameFan(const RaycastRegion& region, glm::vec3 origin, float reach, uint32_t mask, bool triggers) {
        int hits = 0;
        for (int i = 0; i < 720; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 720.0f;
            const glm::vec3 direction(std::sin(a), 0.05f * std::cos(3.0f * a), std::cos(a));
            const auto fromRegion = region.Raycast(origin, direction, reach);
            const auto fromWorld = Physics::Raycast(origin, direction, reach, mask, triggers);
            EXPECT_EQ(Describe(fromRegion), Describe(fromWorld)) << "ray " << i;
            if (fromRegion && fromWorld) {
                EXPECT_EQ(fromRegion->Point, fromWorld->Point) << "ray " << i;
                EXPECT_EQ(fromRegion->Normal, fromWorld->Normal) << "ray " << i;
                EXPECT_EQ(fromRegion->Distance, fromWorld->Distance) << "ray " << i;
                EXPECT_EQ(fromRegion->Rigidbody, fromWorld->Rigidbody) << "ray " << i;
                ++hits;
            }
        }
        return hits;
    }
};

TEST_F(RaycastRegionScene, RaysThroughARegionMeetWhatTheWorldsRaysMeet) {
    const glm::vec3 origin(0.0f, 1.0f, 0.0f);
    struct Case {
        const char* Name;
        uint32_t Mask;
        bool Triggers;
    };
    const Case cases[] = {
        {"walls only", WallMask, false},
        {"walls and their triggers", WallMask, true},
        {"loose boxes only", 1u << LooseLayer, false},
        {"everything", Physics::AllLayers, false},
    };
    RaycastRegion region;
    for (const Case& c : cases) {
        region.Gather(origin, 5.5f, c.Mask, c.Triggers);
        EXPECT_GT(ExpectSameFan(region, origin, 5.5f, c.Mask, c.Triggers), 100) << c.Name;
        EXPECT_GT(ExpectSameFan(region, origin, 3.0f, c.Mask, c.Triggers), 0) << c.Name << ", shorter rays";
    }
    // On the wall layer the loose heap is never gathered, and the far wall lies outside.
    region.Gather(origin, 5.5f, WallMask, false);
    EXPECT_EQ(region.Size(), 4u); // North, East, Post, Door
}

TEST_F(RaycastRegionScene, AnOutOfDateRegionStillAnswersAsTheWorld) {
    const glm::vec3 origin(0.0f, 1.0f, 0.0f);
    RaycastRegion region;
    region.Gather(origin, 5.5f, WallMask);
    const glm::vec3 west(-1.0f, 0.0f, 0.0f);
    ASSERT_EQ(Describe(region.Raycast(origin, west, 5.5f)), "nothing");

    // A wall that came in after the gather is seen at once, as by the world's rays.
    Wall("New", {-1.0f, 1.0f, 0.0f}, {0.2f, 2.0f, 2.0f}, 0.0f);
    EXPECT_EQ(Describe(region.Raycast(origin, west, 5.5f)), "New");
    region.Gather(origin, 5.5f, WallMask);
    EXPECT_EQ(Describe(region.Raycast(origin, west, 5.5f)), "New");

    // The door moves on in the next step; the region gathered before it answers as the world.
    scene::Object* door = Scenes().FindObject("Door");
    ASSERT_NE(door, nullptr);
    door->GetTransform().LocalPosition = glm::vec3(0.0f, 1.0f, -2.0f);
    Step();
    const glm::vec3 south(0.0f, 0.0f, -1.0f);
    EXPECT_EQ(Describe(region.Raycast(origin, south, 5.5f)), Describe(Physics::Raycast(origin, south, 5.5f, WallMask)));
    EXPECT_EQ(Describe(region.Raycast(origin, south, 5.5f)), "Door");

    // A wall taken away is not met, and a wall moved to another layer neither.
    Scenes().FindObject("New")->SetActive(false);
    EXPECT_EQ(Describe(region.Raycast(origin, west, 5.5f)), "nothing");
    region.Gather(origin, 5.5f, WallMask);
    door->SetLayer(LooseLayer);
    EXPECT_EQ(Describe(region.Raycast(origin, south, 5.5f)), "nothing");

    // A ray longer than the region reaches the far wall through the whole world.
    region.Gather(origin, 5.5f, WallMask);
    EXPECT_EQ(Describe(region.Raycast(origin, south, 12.0f)), "Far");
    // And a region never gathered, or gathered with nothing to hold, meets nothing on its own.
    RaycastRegion empty;
    EXPECT_EQ(Describe(empty.Raycast(origin, south, 12.0f)), "nothing");
    empty.Gather(origin, -1.0f, WallMask);
    EXPECT_EQ(empty.Size(), 0u);
}

} // namespace
} // namespace physics_test
