/*
 * Runs the input and joystick systems on a small hand-built world and checks which events, haptic
 * pulses and directions come out. A test sets the game state, feeds pointer input or steers the
 * stick, then calls RunFrame, which runs both systems once, copies out the player's events,
 * deletes them and ends the input frame. Pointer input drives the gun, while the direction comes
 * from the stick, which is pressed directly and not through Input. Input, haptics and prefs are
 * static state shared between tests, so they are reset both before and after a test.
 */
#include "engine/core/Log.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/RuntimeData.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/InputComponent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/ShootEvent.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/player/InputSystem.h"
#include "game/player/JoystickSystem.h"
#include "game/player/VariableJoystick.h"
#include "game/ui/GameScreen.h"
#include "game/ui/PlayHaptic.h"
#include "game/ui/PrefsKeys.h"
#include "game/ui/UI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using engine::input::Input;
using engine::platform::Haptics;
using engine::platform::HapticsType;

namespace {

/// InputSystem and JoystickSystem on a world of their own, with a root UI holding a game screen
/// and its joystick, and a player entity whose gravity point sits at (1, 2, 3). The joystick's
/// base is a 200-unit square in the middle of the 540 x 960 screen: centre (270, 480), rim 50
/// pixels away.
class InputSystemTest : public ::testing::Test {
protected:
    // Declaration order matters here: scenes is a reference taken from engine and systems is built
    // on world, so each has to follow the member it uses.
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();
    engine::ecs::World world;
    engine::ecs::Systems systems{world};
    RuntimeData runtime;
    UI* ui = nullptr;
    VariableJoystick* stick = nullptr;
    GravityPoint* point = nullptr;
    engine::ecs::Entity player;
    std::vector<HapticsType> pulses;
    // The id that AddObserver returns, kept so that TearDown can remove the same observer.
    int observer = 0;

    void SetUp() override {
        // The tests that expect pulses do not set the vibration key, so they rely on starting with
        // no saved prefs.
        engine::prefs::Prefs::DeleteAll();
        Input::Reset();
        Haptics::Reset();
        observer = Haptics::AddObserver([this](const engine::platform::HapticsRequest& r) { pulses.push_back(r.Type); });

        engine::scene::Object& root = scenes.CreateObject("UI");
        root.AddComponent<engine::ui::Canvas>();
        ui = &root.AddComponent<UI>();
        engine::scene::Object& screen = scenes.CreateObject("GameScreen", &root);
        ui->GameScreen = &screen.AddComponent<GameScreen>();
        engine::scene::Object& area = scenes.CreateObject("Joystick", &screen);
        stick = &area.AddComponent<VariableJoystick>();
        engine::scene::Object& base = scenes.CreateObject("Background", &area);
        stick->Background = &base.AddComponent<engine::ui::RectTransform>();
        stick->Background->SizeDelta = glm::vec2(200.0f);
        engine::scene::Object& knob = scenes.CreateObject("Handle", &base);
        stick->Handle = &knob.AddComponent<engine::ui::RectTransform>();
        ui->GameScreen->VariableJoystick = stick;

        engine::scene::Object& gun = scenes.CreateObject("GravityPoint");
        gun.GetTransform().LocalPosition = glm::vec3(1.0f, 2.0f, 3.0f);
        point = &gun.AddComponent<GravityPoint>();

        player = world.NewEntity();
        // Get adds the component when the entity lacks it, which is how the player is assembled
        // here. No DirectionComponent is added, so the first one has to come from the systems.
        world.Get<PlayerComponent>(player).GravityPoint = point;
        world.Get<InputComponent>(player);

        systems.Add<InputSystem>();
        systems.Add<JoystickSystem>();
        // The systems work on the fixture's own runtime and ui. A test can therefore change the
        // game state or unset the joystick after Init, and the next run sees it.
        systems.Inject(runtime).Inject(*ui);
        systems.Init();
    }
    void TearDown() override {
        // The observer captured this fixture's address, so it has to go before the fixture is
        // destroyed, or a later pulse would write to a dead object.
        Haptics::RemoveObserver(observer);
        Haptics::Reset();
        Input::Reset();
        engine::prefs::Prefs::DeleteAll();
    }

    /// Points the stick at an offset from its centre, in rims.
    void Steer(glm::vec2 offset) { stick->OnPointerDown({glm::vec2(270, 480) + offset * 50.0f}); }

    /// One run of both systems with the pointer as it is now; the events it raised are read and
    /// then removed, as the end of the pipeline would.
    struct Seen {
        bool findTargets = false;
        glm::vec3 gravityPoint{0.0f};
        bool shoot = false;
        bool logged = false;
    };
    Seen RunFrame() {
        // The capture has to exist before the systems run, or the lines they log would be missed.
        engine::LogCapture log;
        systems.Run();
        Seen seen;
        if (const auto* event = world.TryGet<FindTargetsEvent>(player)) {
            seen.findTargets = true;
            // The position is copied before Del, because event points into the component that Del
            // removes.
            seen.gravityPoint = event->GravityPoint;
            world.Del<FindTargetsEvent>(player);
        }
        if (world.Has<ShootEvent>(player)) {
            seen.shoot = true;
            world.Del<ShootEvent>(player);
        }
        // The tests expect this marker in the log in the same frames as a pull, so it serves as a
        // second sign that the held branch ran.
        seen.logged = log.Contains("++++");
        // Ends the frame's press and release edges. Without it a release would still be seen in
        // the next run, and the gun would fire twice.
        Input::EndFrame();
        return seen;
    }
    glm::vec3 Direction() const {
        // TryGet is called on a non-const world, hence the cast. It does not add a missing
        // component, so asking for the direction leaves the player unchanged.
        const auto* direction = const_cast<engine::ecs::World&>(world).TryGet<DirectionComponent>(player);
        // The stick cannot produce -9, so a missing DirectionComponent fails a comparison instead
        // of passing for a stick at rest.
        return direction ? direction->Direction : glm::vec3(-9.0f);
    }
};

TEST_F(InputSystemTest, GunEventsOnlyWhilePlayingButTheJoystickSteersInEveryState) {
    // The pointer lands at (270 + 25, 480 - 25) = (295, 455). Screen y becomes world z, so the
    // direction expected below is (0.5, 0, -0.5).
    Steer({0.5f, -0.5f});
    for (GameState state : {GameState::BeforePlay, GameState::Win, GameState::Lose}) {
        runtime.GameState = state;
        // Press and release get a run each, so both the held branch and the firing branch have a
        // chance to misbehave outside Play.
        Input::PointerPressed({100, 100});
        const Seen press = RunFrame();
        Input::PointerReleased({100, 100});
        const Seen release = RunFrame();
        EXPECT_FALSE(press.findTargets || press.logged || release.shoot) << static_cast<int>(state);
        EXPECT_EQ(Direction(), glm::vec3(0.5f, 0.0f, -0.5f)) << static_cast<int>(state);
    }
    EXPECT_TRUE(pulses.empty());

    runtime.GameState = GameState::Play;
    Input::PointerPressed({100, 100});
    const Seen press = RunFrame();
    EXPECT_TRUE(press.findTargets);
    EXPECT_EQ(press.gravityPoint, glm::vec3(1, 2, 3)) << "the gravity point's world position";
    EXPECT_TRUE(press.logged);
    EXPECT_EQ(pulses, std::vector<HapticsType>{HapticsType::Success});
}

TEST_F(InputSystemTest, TheGunPullsEveryHeldFrameAndFiresOnTheFrameOfRelease) {
    runtime.GameState = GameState::Play;
    struct Step {
        const char* what;
        void (*feed)();
        bool findTargets;
        bool shoot;
    };
    // The steps share one pointer and run in order: "held still" feeds nothing and relies on the
    // press before it, and "up" relies on the release.
    const Step steps[] = {
        {"press", [] { Input::PointerPressed({300, 300}); }, true, false},
        {"held still", [] {}, true, false},
        {"held and moved", [] { Input::PointerMoved({320, 340}); }, true, false},
        {"release", [] { Input::PointerReleased({320, 340}); }, false, true},
        {"up", [] {}, false, false},
        {"tap between two frames", [] {
             // Both edges arrive before a single run. That frame has to report the pull as well as
             // the shot, or a quick tap would be lost.
             Input::PointerPressed({10, 10});
             Input::PointerReleased({10, 10});
         }, true, true},
    };
    for (const Step& step : steps) {
        step.feed();
        const Seen seen = RunFrame();
        EXPECT_EQ(seen.findTargets, step.findTargets) << step.what;
        EXPECT_EQ(seen.logged, step.findTargets) << step.what;
        EXPECT_EQ(seen.shoot, step.shoot) << step.what;
    }
    // The four are press, held still, held and moved, and the tap. The release and up frames add
    // none.
    EXPECT_EQ(pulses.size(), 4u) << "one pulse per held frame";
}

TEST_F(InputSystemTest, ADeadPlayerGetsNoEventsAndKeepsItsLastDirection) {
    runtime.GameState = GameState::Play;
    Steer({0.0f, 0.5f});
    // A first run while alive stores the direction (0, 0, 0.5), which is the value that has to
    // survive the later steering.
    RunFrame();
    world.Get<DeadFlag>(player);

    // If the dead player were still steered, this would turn the direction into (-0.5, 0, 0).
    Steer({-0.5f, 0.0f});
    Input::PointerPressed({300, 300});
    const Seen press = RunFrame();
    Input::PointerReleased({300, 300});
    const Seen release = RunFrame();
    EXPECT_FALSE(press.findTargets || press.logged || release.shoot);
    EXPECT_EQ(Direction(), glm::vec3(0.0f, 0.0f, 0.5f));
}

TEST_F(InputSystemTest, AMissingGravityPointOrJoystickIsSkipped) {
    runtime.GameState = GameState::Play;
    world.Get<PlayerComponent>(player).GravityPoint = nullptr;
    Input::PointerPressed({300, 300});
    EXPECT_FALSE(RunFrame().findTargets) << "nowhere to pull to";
    Input::PointerReleased({300, 300});
    // Firing does not need the gravity point, so the shot still comes although there was nothing
    // to pull to.
    EXPECT_TRUE(RunFrame().shoot);

    const glm::vec3 before = Direction();
    ui->GameScreen->VariableJoystick = nullptr;
    // Only the screen's reference was cleared. The stick object still exists, so steering it is
    // valid, but its new value must not reach the player.
    Steer({0.5f, 0.5f});
    RunFrame();
    EXPECT_EQ(Direction(), before) << "no joystick: the direction is left alone";
    ui->GameScreen = nullptr;
    // There is no assertion after this run: it passes if a UI without a game screen is tolerated.
    RunFrame();
}

TEST_F(InputSystemTest, ThePulseFollowsTheVibrationSetting) {
    runtime.GameState = GameState::Play;
    engine::prefs::Prefs::SetInt(PrefsKeys::Vibrations, 0);
    Input::PointerPressed({300, 300});
    EXPECT_TRUE(RunFrame().findTargets) << "the gun works without vibration";
    EXPECT_TRUE(pulses.empty());
    // PlayHaptic returns whether the pulse was played, and the setting holds it back for direct
    // callers as well as for the gun.
    EXPECT_FALSE(PlayHaptic(HapticsType::HeavyImpact));

    engine::prefs::Prefs::SetInt(PrefsKeys::Vibrations, PrefsKeys::SettingOn);
    EXPECT_TRUE(PlayHaptic(HapticsType::HeavyImpact));
    // A single entry also shows that neither of the two earlier attempts was queued for later.
    EXPECT_EQ(pulses, std::vector<HapticsType>{HapticsType::HeavyImpact});
}

} // namespace
