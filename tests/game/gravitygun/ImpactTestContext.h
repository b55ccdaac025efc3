#pragma once

#include "engine/core/Log.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Fracture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/gravitygun/Bomb.h"
#include "game/gravitygun/Box.h"
#include "game/gravitygun/OnCollision.h"
#include "game/player/Boy.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace impact_test {

namespace scene = engine::scene;
using engine::ecs::Entity;
using engine::physics::Rigidbody;

/// A bare engine with a level world in the registry (as Game leaves it), and makers for the
/// things that take knocks and blasts: enemies (with their entity made by their own start
/// routine), bosses, bombs, breakable boxes, and the contacts the physics step would report.
class ImpactTestContext : public ::testing::Test, protected test_support::EngineFixture {
protected:
    static constexpr float Frame = 0.02f;

    ImpactTestContext() : EngineFixture({.CopiedFiles = {"data/Physics.json"}}) {
        Service<engine::ecs::World>::Set(World);
        Engine();
        MeleeStats.EnemyType = EnemyType::Melee;
        BossStats.EnemyType = EnemyType::Boss;
        BossStats.AttackCooldown = 1.5f;
    }
    ~ImpactTestContext() override {
        DestroyEngine();
        Service<engine::ecs::World>::Set(nullptr);
    }

    void Tick(float seconds = Frame) { Engine().Tick(seconds); }

    /// A static box of 1 m sides, its collider on the object.
    scene::Object& Thing(const std::string& name, glm::vec3 position = glm::vec3(0.0f), const std::string& tag = "Untagged",
                         int layer = 0) {
        scene::Object& object = Scenes().CreateObject(name);
        object.Tag = tag;
        object.SetLayer(layer);
        object.GetTransform().LocalPosition = position;
        object.AddComponent<engine::physics::BoxCollider>();
        return object;
    }

    /// A body of that mass, for the other side of a contact.
    Rigidbody& Body(const std::string& name, float mass, const std::string& tag = "Untagged") {
        scene::Object& object = Scenes().CreateObject(name);
        object.Tag = tag;
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetMass(mass);
        return body;
    }

    /// An enemy standing at `position` with a collider tagged "Enemy", its body's Rigidbody on a
    /// child, and an OnCollision of that threshold; its entity is made two frames on.
    Enemy& MakeEnemy(const std::string& name, glm::vec3 position, EnemyStats& stats, float threshold = 20.0f) {
        scene::Object& object = Thing(name, position, stats.EnemyType == EnemyType::Boss ? "Boss" : "Enemy");
        scene::Object& hips = Scenes().CreateObject("Hips", &object);
        Rigidbody& hipsBody = hips.AddComponent<Rigidbody>();
        hipsBody.SetIsKinematic(true);
        Boy& boy = object.AddComponent<Boy>();
        boy.Rigidbody = &hipsBody;
        object.AddComponent<OnCollision>().ForceThreshold = threshold;
        Enemy& enemy = object.AddComponent<Enemy>();
        enemy.EnemyStats = &stats;
        enemy.Boy = &boy;
        enemy.Collider = object.GetComponent<engine::physics::Collider>();
        return enemy;
    }

    /// A bomb lying on the loose layer (10) with its lying threshold.
    scene::Object& MakeBomb(const std::string& name, glm::vec3 position, BombType type = BombType::Bomb,
                            float threshold = 60.0f) {
        scene::Object& object = Thing(name, position, "Bomb", 10);
        object.AddComponent<OnCollision>().ForceThreshold = threshold;
        object.AddComponent<Bomb>().BombType = type;
        return object;
    }

    scene::Object& MakeBox(const std::string& name, float threshold) {
        scene::Object& object = Thing(name, glm::vec3(0.0f), "Target", 10);
        object.AddComponent<Rigidbody>().SetIsKinematic(true);
        object.AddComponent<OnCollision>().ForceThreshold = threshold;
        object.AddComponent<Box>();
        object.AddComponent<engine::physics::Fracture>();
        return object;
    }

    /// What the physics step reports to one side: the other side's collider, object and body
    /// (`other` may have no body), touching at `point` at relative velocity `velocity`.
    static scene::Collision Contact(scene::Object& other, glm::vec3 velocity, glm::vec3 point = {0.0f, 0.5f, 0.0f}) {
        scene::Collision collision;
        collision.GameObject = &other;
        collision.Collider = other.GetComponent<engine::physics::Collider>();
        collision.Rigidbody = other.GetComponent<Rigidbody>();
        collision.RelativeVelocity = velocity;
        collision.Contacts.push_back({point, {0.0f, 1.0f, 0.0f}});
        return collision;
    }

    /// Every entity holding T, in filter order.
    template <class T>
    std::vector<Entity> With() {
        std::vector<Entity> found;
        for (Entity e : World->GetFilter<engine::ecs::Inc<T>>()) {
            found.push_back(e);
        }
        return found;
    }
    template <class T>
    size_t Count() {
        return With<T>().size();
    }
    /// Ends the frame for the events: what the pipeline's one-frame removals do.
    template <class... T>
    void DropEvents() {
        (DropAll<T>(), ...);
    }

    std::shared_ptr<engine::ecs::World> World = std::make_shared<engine::ecs::World>();
    EnemyStats MeleeStats;
    EnemyStats BossStats;
    engine::LogCapture Log;

private:
    template <class T>
    void DropAll() {
        for (Entity e : With<T>()) {
            World->Del<T>(e);
        }
    }
};

} // namespace impact_test
