#pragma once

#include "engine/core/Log.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/MoveComponent.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/OverloadFlag.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/SelectedTargetComponent.h"
#include "game/core/components/ShootEvent.h"
#include "game/gravitygun/FindTargetsSystem.h"
#include "game/gravitygun/GravityMassSystem.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/gravitygun/MagnetFXSystem.h"
#include "game/gravitygun/MagnetSystem.h"
#include "game/gravitygun/SelectedTargetSystem.h"
#include "game/gravitygun/ShootSystem.h"
#include "game/gravitygun/UIMassMaxSliderSystem.h"
#include "game/player/Player.h"
#include "game/ui/GameScreen.h"
#include "game/ui/UI.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace gun_test {

namespace scene = engine::scene;
using engine::physics::Rigidbody;
using engine::physics::SpringJoint;

constexpr int TargetLayer = 10;
constexpr int ObstacleLayer = 11;
constexpr float Frame = 0.02f; // one physics step per frame

/// The gun's systems in their pipeline order on a world of their own, over the rig of
/// tests/fixtures/gravitygun/gun_rig.json: a player at the origin facing +z with its gravity point
/// (a kinematic body) 1.5 m ahead and 1 m up, two pulling effects and a shot flash, on a floor.
/// The player entity is made by hand, as the player's start routine would make it; the registry
/// has no world, so that routine makes none of its own.
class GunTestContext : public ::testing::Test, protected test_support::EngineFixture {
protected:
    GunTestContext() : EngineFixture({.CopiedFiles = {"data/Physics.json"}}) {
        engine::prefs::Prefs::DeleteAll();
        Service<engine::ecs::World>::Set(nullptr);
        Service<StaticData>::Set(&Config);
        Engine();

        Config.TargetMask = 1u << TargetLayer;
        Config.ObstacleMask = 1u << ObstacleLayer;
        Config.GunRadius = 5.0f;
        Config.GunMassMax = 10.0f;
        Config.GunMassMaxStep = 5.0f;
        Config.GunShootPower = 20.0f;
        Config.GunShootPowerStep = 5.0f;
        Config.SpringPower = 60.0f;
        Config.SpringDamper = 4.0f;
        Config.SpringMinDistance = 0.0f;
        Config.SpringMaxDistance = 0.3f;
        Config.UISliderSpeed = 5.0f;
        Runtime.GameState = GameState::Play;
    }
    ~GunTestContext() override {
        _systems.Destroy();
        DestroyEngine();
        Service<StaticData>::Set(nullptr);
        engine::prefs::Prefs::DeleteAll();
    }

    void SetUp() override {
        ASSERT_TRUE(
            Scenes().LoadSceneFile(std::string(GG_SOURCE_DIR) + "/tests/fixtures/gravitygun/gun_rig.json"));
        _systems.Add<FindTargetsSystem>();
        _systems.Add<GravityMassSystem>();
        _systems.Add<MagnetSystem>();
        _systems.Add<SelectedTargetSystem>();
        _systems.Add<ShootSystem>();
        _systems.Add<MagnetFXSystem>();
        _systems.Add<UIMassMaxSliderSystem>();
        _systems.OneFrame<FindTargetsEvent>().OneFrame<ShootEvent>();
        _systems.Inject(Runtime).Inject(Config).Inject(*Scenes().FindObject("UI")->GetComponent<::UI>());
        _systems.Init();

        Player = World.NewEntity();
        PlayerComponent& player = World.Get<PlayerComponent>(Player);
        player.Player = Scenes().FindObject("Player")->GetComponent<::Player>();
        player.GravityPoint = &Point();
        World.Get<MoveComponent>(Player).Speed = 5.0f;
    }

    GravityPoint& Point() {
        return *Scenes().FindObject("Player/GravityPoint")->GetComponent<GravityPoint>();
    }
    scene::Object& PointObject() { return Point().GetObject(); }
    PlayerComponent& PlayerState() { return World.Get<PlayerComponent>(Player); }
    SelectedTargetComponent* Selection() { return World.TryGet<SelectedTargetComponent>(Player); }
    size_t Selected() { return Selection() ? Selection()->SelectedTargets.size() : 0u; }
    bool Overloaded() { return World.Has<OverloadFlag>(Player); }
    ::UI& Ui() { return *Scenes().FindObject("UI")->GetComponent<::UI>(); }
    engine::ui::Image& MassBar() {
        return *Scenes().FindObject("UI/GameScreen/MassBar")->GetComponent<engine::ui::Image>();
    }

    /// A box of 0.6 m sides; with mass 0 it has no body (static).
    scene::Object& Box(const std::string& name, glm::vec3 position, float mass = 1.0f,
                       int layer = TargetLayer) {
        scene::Object& object = Scenes().CreateObject(name);
        object.GetTransform().LocalPosition = position;
        object.SetLayer(layer);
        if (mass > 0.0f) {
            Rigidbody& body = object.AddComponent<Rigidbody>();
            body.SetMass(mass);
            body.SetDrag(1.0f);
        }
        object.AddComponent<engine::physics::BoxCollider>().Size = glm::vec3(0.6f);
        return object;
    }
    static Rigidbody& Body(scene::Object& object) { return *object.GetComponent<Rigidbody>(); }
    static SpringJoint* Joint(scene::Object& object) { return object.GetComponent<SpringJoint>(); }

    /// One frame: the physics step, then the gun's systems. `hold` is the finger down, `shoot` its
    /// lift; both arrive as the input system raises them, on the player entity.
    void Tick(bool hold = false, bool shoot = false) {
        StepPhysics();
        RunGun(hold, shoot);
    }
    /// The two halves of a frame, for looking at the bodies between them.
    void StepPhysics() { Engine().Tick(Frame); }
    void RunGun(bool hold = false, bool shoot = false) {
        if (hold) {
            World.Get<FindTargetsEvent>(Player);
        }
        if (shoot) {
            World.Get<ShootEvent>(Player);
        }
        _systems.Run();
    }
    /// Frames with the finger down.
    void Hold(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Tick(true);
        }
    }
    void Shoot() { Tick(false, true); }
    /// Frames with the finger up.
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) {
            Tick();
        }
    }

    StaticData Config;
    RuntimeData Runtime;
    engine::ecs::World World;
    engine::ecs::Entity Player;
    engine::LogCapture Log;

private:
    engine::ecs::Systems _systems{World};
};

} // namespace gun_test
