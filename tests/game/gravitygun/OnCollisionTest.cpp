#include "engine/ecs/Filter.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Service.h"
#include "game/core/components/CollisionEvent.h"
#include "game/gravitygun/OnCollision.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

TEST(OnCollisionTest, EveryContactRaisesAnImpactWithHalfTheOtherMassTimesTheSpeedSquared) {
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    auto world = std::make_shared<engine::ecs::World>();
    Service<engine::ecs::World>::Set(world);
    engine::scene::Object& box = engine.Scenes().CreateObject("Box");
    auto& onCollision = box.AddComponent<OnCollision>();
    auto& other = engine.Scenes().CreateObject("Crate").AddComponent<engine::physics::Rigidbody>();
    other.SetMass(4.0f);

    engine::scene::Collision ground; // the ground has no body: it counts as 1 kg
    ground.RelativeVelocity = {0.0f, -6.0f, 8.0f};
    ground.Contacts.push_back({{1.0f, 0.0f, 2.0f}, {0.0f, 1.0f, 0.0f}});
    engine::scene::Collision crate = ground;
    crate.Rigidbody = &other;
    engine::scene::Collision touchless = ground;
    touchless.Contacts.clear();

    onCollision.OnCollisionEnter(ground);
    onCollision.OnCollisionEnter(crate);
    onCollision.OnCollisionEnter(touchless);
    auto& raised = world->GetFilter<engine::ecs::Inc<CollisionEvent>>();
    std::vector<CollisionEvent> events;
    for (engine::ecs::Entity e : raised) {
        events.push_back(raised.Get<CollisionEvent>(e));
    }
    ASSERT_EQ(events.size(), 2u) << "a contact without contact points raises nothing";
    EXPECT_FLOAT_EQ(events[0].ImpactForce, 50.0f);
    EXPECT_FLOAT_EQ(events[1].ImpactForce, 200.0f);
    EXPECT_EQ(events[0].CollisionPosition, glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(events[0].CollisionNormal, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(events[0].Collider);
    Service<engine::ecs::World>::Set(nullptr);
}

} // namespace
