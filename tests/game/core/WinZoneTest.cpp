/*
 * Drives a win zone by hand: a test builds the collision record that physics would deliver, passes
 * it to OnTriggerEnter and looks at what appeared in the ECS world. The tag of the entering object
 * decides the outcome: the player's entity gets a component pointing at the lift, while a secret
 * or an enemy leaves an event carrying the collider's position. The zone finds the world and the
 * runtime data through global services, so these must be set before it is triggered and cleared
 * afterwards.
 */
#include "game/core/WinZone.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/core/Lift.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/components/ImmolationEvent.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/SecretEvent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Parent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

/// A win zone of a lift in a running world, and whatever enters it: each entry is a collider on
/// an object of its own, as the physics world reports it.
class WinZoneTest : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    // Bound to the engine above, so the engine has to stay declared first: members are initialised
    // in declaration order.
    engine::scene::SceneManager& scenes = engine.Scenes();
    std::shared_ptr<engine::ecs::World> world = std::make_shared<engine::ecs::World>();
    std::shared_ptr<RuntimeData> runtime = std::make_shared<RuntimeData>();
    Lift* lift = nullptr;
    WinZone* zone = nullptr;

    void SetUp() override {
        Service<engine::ecs::World>::Set(world);
        Service<RuntimeData>::Set(runtime);
        // The zone reaches the player through this entity, not through the object that enters, so
        // the test's "Player" object needs no link to it.
        runtime->PlayerEntity = world->NewEntity();
        world->Get<PlayerComponent>(runtime->PlayerEntity);
        lift = &scenes.CreateObject("Lift").AddComponent<Lift>();
        zone = &scenes.CreateObject("Zone").AddComponent<WinZone>();
        zone->Lift = lift;
    }
    void TearDown() override {
        // The services outlive the fixture; clearing them keeps the next test from finding this
        // one's world and runtime data.
        Service<engine::ecs::World>::Set(nullptr);
        Service<RuntimeData>::Set(std::shared_ptr<RuntimeData>());
    }

    /// An object with a collider at `position`, tagged; what the zone is told when it enters.
    engine::scene::Collision Enter(const std::string& name, const std::string& tag, glm::vec3 position,
                                   engine::scene::Object* parent = nullptr) {
        // Creating the object does not tell the zone anything. The caller passes the returned
        // record to OnTriggerEnter, which lets a test add components such as Parent in between, or
        // send the same record twice.
        engine::scene::Object& object = scenes.CreateObject(name, parent);
        object.Tag = tag;
        object.GetTransform().SetPosition(position);
        engine::scene::Collision collision;
        collision.Collider = &object.AddComponent<engine::physics::SphereCollider>();
        collision.GameObject = &object;
        return collision;
    }
    template <class Event> int Count() {
        return static_cast<int>(world->GetFilter<engine::ecs::Inc<Event>>().size());
    }
    template <class Event> Event First() {
        auto& filter = world->GetFilter<engine::ecs::Inc<Event>>();
        // Dereferences the first match without a check, so a test must first assert that the event
        // exists. The event comes back as a copy.
        return filter.template Get<Event>(*filter.begin());
    }
};

TEST_F(WinZoneTest, ThePlayerIsSentToTheZonesLiftEveryTimeItEnters) {
    const engine::scene::Collision player = Enter("Player", "Player", {0.0f, 0.0f, 3.0f});
    zone->OnTriggerEnter(player);
    const MoveToLiftComponent* move = world->TryGet<MoveToLiftComponent>(runtime->PlayerEntity);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->Lift.Get(), lift);

    // Without this removal the check below would pass on the component left by the first touch.
    world->Del<MoveToLiftComponent>(runtime->PlayerEntity); // taken off once it rode the lift
    zone->OnTriggerEnter(player);
    EXPECT_TRUE(world->Has<MoveToLiftComponent>(runtime->PlayerEntity)) << "a second touch puts it back";
    EXPECT_EQ(Count<SecretEvent>() + Count<ImmolationEvent>(), 0);
}

TEST_F(WinZoneTest, ASecretIsHandedInAtItsOwnPlaceAndGoes) {
    const engine::scene::Collision secret = Enter("Secret", "Secret", {1.0f, 0.5f, 2.0f});
    zone->OnTriggerEnter(secret);
    ASSERT_EQ(Count<SecretEvent>(), 1);
    EXPECT_EQ(First<SecretEvent>().Position, glm::vec3(1.0f, 0.5f, 2.0f));
    // The secret is switched off rather than destroyed, so its object can still be read here.
    EXPECT_FALSE(secret.GameObject->ActiveSelf());
    EXPECT_FALSE(world->Has<MoveToLiftComponent>(runtime->PlayerEntity));
}

TEST_F(WinZoneTest, AnEnemysColliderBurnsWhereItIsAndTheEnemyItsParentNamesGoes) {
    engine::scene::Object& brute = scenes.CreateObject("Brute");
    Enemy& enemy = brute.AddComponent<Enemy>();
    // The collider is a part of the body, away from the enemy's own origin.
    const engine::scene::Collision arm = Enter("Arm", "Enemy", {-2.0f, 1.2f, 5.0f}, &brute);
    // The link has to be in place before the trigger, as it is how the zone gets from the arm to
    // the enemy that is switched off.
    arm.GameObject->AddComponent<Parent>().Enemy = &enemy;
    zone->OnTriggerEnter(arm);
    ASSERT_EQ(Count<ImmolationEvent>(), 1);
    EXPECT_EQ(First<ImmolationEvent>().Position, glm::vec3(-2.0f, 1.2f, 5.0f));
    EXPECT_FALSE(brute.ActiveSelf());

    // A collider tagged as an enemy's without a Parent still burns; nothing else goes.
    const engine::scene::Collision loose = Enter("Loose", "Enemy", {0.0f, 1.0f, 0.0f});
    zone->OnTriggerEnter(loose);
    // The first event is still in the world because no pipeline runs here to remove it, so the
    // loose collider brings the count to 2.
    EXPECT_EQ(Count<ImmolationEvent>(), 2);
    EXPECT_TRUE(loose.GameObject->ActiveSelf());
}

TEST_F(WinZoneTest, OtherObjectsAndAPlayerWithoutItsEntityChangeNothing) {
    zone->OnTriggerEnter(Enter("Crate", "Target", {0.0f, 0.0f, 0.0f}));
    // The runtime data keeps the old handle after this, so the zone meets an entity that is set
    // but no longer alive.
    world->Destroy(runtime->PlayerEntity); // the level's player entity is gone
    zone->OnTriggerEnter(Enter("Player", "Player", {0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(world->GetFilter<engine::ecs::Inc<MoveToLiftComponent>>().size(), 0u);
    EXPECT_EQ(Count<SecretEvent>() + Count<ImmolationEvent>(), 0);
}

} // namespace
