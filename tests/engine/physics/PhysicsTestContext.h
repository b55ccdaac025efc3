#pragma once

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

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
/// whole frames of exactly one 0.02 s physics step each; the log is captured and muted.
class PhysicsTestContext : public ::testing::Test {
protected:
    PhysicsTestContext() {
        static std::atomic<int> counter{0};
        _root = std::filesystem::temp_directory_path() /
                ("gg-physics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root / "scenes");
        Contacts().clear();
        engine::Log::SetEcho(false);
    }
    ~PhysicsTestContext() override {
        _engine.reset();
        engine::Log::SetEcho(true);
        std::error_code error;
        std::filesystem::remove_all(_root, error);
    }

    /// The engine, started on first use (write data/Physics.json before that to change settings).
    engine::Engine& Engine() {
        if (!_engine) {
            _engine = std::make_unique<engine::Engine>(_root);
        }
        return *_engine;
    }
    /// Ends the running engine and starts a fresh one on the same folder (a second run).
    void Restart() {
        _engine.reset();
        Engine();
    }
    const std::filesystem::path& Root() const { return _root; }
    engine::scene::SceneManager& Scenes() { return Engine().Scenes(); }
    engine::physics::PhysicsWorld& World() { return *Engine().GetModule<engine::physics::PhysicsWorld>(); }

    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = _root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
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
    /// The object at a path of names; throws (failing the test) when there is none.
    engine::scene::Object& Find(const std::string& path) {
        engine::scene::Object* object = Scenes().FindObject(path);
        if (!object) {
            throw std::runtime_error("no object at '" + path + "'");
        }
        return *object;
    }
    static engine::physics::Rigidbody& Body(engine::scene::Object& object) {
        return *object.GetComponent<engine::physics::Rigidbody>();
    }
    static glm::vec3 Position(engine::scene::Object& object) { return object.GetTransform().GetPosition(); }

    engine::LogCapture Log;

private:
    std::filesystem::path _root;
    std::unique_ptr<engine::Engine> _engine;
};

} // namespace physics_test
