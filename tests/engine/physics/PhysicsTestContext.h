#pragma once

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Component.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

namespace scene = engine::scene;

/// One contact a ContactRecorder saw.
struct Contact {
    int64_t Step = 0; // the physics step it came from
    bool Trigger = false;
    std::string Self;  // the receiving object's name
    std::string Other; // the other collider's object's name
    engine::scene::Collision Info;
};

/// Every contact any ContactRecorder saw, in delivery order; cleared for every test.
inline std::vector<Contact>& Contacts() {
    static std::vector<Contact> contacts;
    return contacts;
}

/// The contacts received by the object called `self` (of one kind).
inline std::vector<Contact> ContactsOf(const std::string& self, bool trigger = false) {
    std::vector<Contact> found;
    for (const Contact& contact : Contacts()) {
        if (contact.Self == self && contact.Trigger == trigger) {
            found.push_back(contact);
        }
    }
    return found;
}

/// Writes down every OnCollisionEnter and OnTriggerEnter of its object (scene files: "ContactRecorder").
class ContactRecorder : public engine::scene::Component {
public:
    void OnCollisionEnter(const engine::scene::Collision& collision) override { Record(collision, false); }
    void OnTriggerEnter(const engine::scene::Collision& collision) override { Record(collision, true); }

    static void Reflect(engine::scene::TypeBuilder<ContactRecorder>&) {}

private:
    void Record(const engine::scene::Collision& collision, bool trigger) {
        auto* world = engine::physics::PhysicsWorld::Current();
        Contacts().push_back({world ? world->StepCount() : 0, trigger, GetObject().Name,
                              collision.GameObject ? collision.GameObject->Name : std::string("?"),
                              collision});
    }
};

/// An engine on a fresh assets folder with helpers that build tiny worlds in code. Step() runs
/// whole frames of exactly one 0.02 s physics step each; the log is captured and muted. The engine
/// starts on first use (write data/Physics.json before that to change settings).
class PhysicsTestContext : public ::testing::Test, protected test_support::EngineFixture {
protected:
    PhysicsTestContext() { Contacts().clear(); }

    /// Ends the running engine and starts a fresh one on the same folder (a second run).
    void Restart() { RestartEngine(); }
    engine::physics::PhysicsWorld& World() { return *Engine().GetModule<engine::physics::PhysicsWorld>(); }

    /// Loads a scene file of tests/fixtures/physics at once.
    bool LoadFixture(const std::string& name) {
        return Scenes().LoadSceneFile(std::string(GG_SOURCE_DIR) + "/tests/fixtures/physics/" + name);
    }

    /// Runs `steps` frames of one physics step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            Engine().Tick(0.02f);
        }
    }

    /// A box; with mass 0 it is static (no Rigidbody).
    engine::scene::Object& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                               float mass = 1.0f, engine::scene::Object* parent = nullptr) {
        engine::scene::Object& object = Scenes().CreateObject(name, parent);
        object.GetTransform().LocalPosition = position;
        if (mass > 0.0f) {
            object.AddComponent<engine::physics::Rigidbody>().SetMass(mass);
        }
        object.AddComponent<engine::physics::BoxCollider>().Size = size;
        return object;
    }
    engine::scene::Object& Sphere(const std::string& name, const glm::vec3& position, float radius,
                                  float mass = 1.0f) {
        engine::scene::Object& object = Scenes().CreateObject(name);
        object.GetTransform().LocalPosition = position;
        if (mass > 0.0f) {
            object.AddComponent<engine::physics::Rigidbody>().SetMass(mass);
        }
        object.AddComponent<engine::physics::SphereCollider>().Radius = radius;
        return object;
    }
    /// A static floor whose top is at y = 0.
    engine::scene::Object& Floor(float side = 40.0f) {
        return Box("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(side, 1.0f, side), 0.0f);
    }
    static engine::physics::Rigidbody& Body(engine::scene::Object& object) {
        return *object.GetComponent<engine::physics::Rigidbody>();
    }
    static glm::vec3 Position(engine::scene::Object& object) { return object.GetTransform().GetPosition(); }

    engine::LogCapture Log;
};

} // namespace physics_test
