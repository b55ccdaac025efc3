/*
 * Runs whole frames of the engine and checks the order of what happens in them through a journal
 * of text notes. Probe components and a probe module write a note from each hook, and the tests
 * compare the journal with an exact list. Other tests cover hooks that throw, which must be logged
 * without stopping the frame, and the start and end of an engine's life, including the static
 * accessors that follow it.
 */
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Reflect.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Time;
using engine::routine::NextFrame;
using engine::routine::Routine;
using engine::scene::Component;
using engine::scene::TypeBuilder;
using scene_test::Journal;
using scene_test::Note;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes its first note as soon as it is started, then one more each time it is resumed. The wait
// inside the loop hands control back; without it the loop would never end.
Routine EveryFrame() {
    for (;;) {
        Note("routine");
        co_await NextFrame{};
    }
}

/// Journals the frame hooks, with the delta time each one sees; starts a routine when it wakes.
class EngineProbe : public Component {
public:
    void Awake() override { StartRoutine(EveryFrame()); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate dt=" + std::to_string(Time::DeltaTime())); }
    void Update() override { Note("Update dt=" + std::to_string(Time::DeltaTime())); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    static void Reflect(TypeBuilder<EngineProbe>&) {}
};

/// Throws from the hooks named in `Hooks`; journals every hook it gets either way.
class EngineThrower : public Component {
public:
    std::vector<std::string> Hooks;
    std::string Label;

    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start"); }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }

    // These names are the keys that the scene text in the tests uses to fill in a component.
    static void Reflect(TypeBuilder<EngineThrower>& type) {
        type.Field("Hooks", &EngineThrower::Hooks).Field("Label", &EngineThrower::Label);
    }

private:
    void Hook(const std::string& hook) {
        // The note is written before the throw, so the journal shows that a hook was called even
        // when it failed.
        Note(Label + "." + hook);
        if (std::find(Hooks.begin(), Hooks.end(), hook) != Hooks.end()) {
            if (hook == "LateUpdate") {
                throw 42; // not every failure is a std::exception
            }
            throw std::runtime_error(hook + " failed");
        }
    }
};

ENGINE_REFLECT(EngineProbe);
ENGINE_REFLECT(EngineThrower);

class ModuleProbe : public engine::EngineModule {
public:
    void OnInput() override { Note("OnInput"); }
    void OnFixedStep(float step) override { Note("OnFixedStep " + std::to_string(step)); }
    void OnAnimate(float) override { Note("OnAnimate"); }
    void OnTween(float) override { Note("OnTween"); }
    void OnRender() override { Note("OnRender"); }
};

class EngineTest : public scene_test::SceneTestContext {};

TEST_F(EngineTest, AFrameRunsInputStepsStartsUpdatesRoutinesLateUpdatesAndRenderInOrder) {
    ModuleProbe module;
    Engine().AddModule(module);
    Scenes().CreateObject("Probe").AddComponent<EngineProbe>();
    // Awake ran while the component was being added, and the routine went as far as its first
    // wait, all before any frame.
    EXPECT_THAT(Journal(), ElementsAre("routine"));

    Journal().clear();
    // The time passed is one fixed step, so the module gets its step. The component has not
    // started yet at that point, so its own FixedUpdate is left out.
    Tick(1, 0.02f);
    EXPECT_THAT(Journal(), ElementsAre("OnInput", "OnFixedStep 0.020000", "Start", "Update dt=0.020000",
                                       "routine", "OnAnimate", "LateUpdate", "OnTween", "OnRender"))
        << "no FixedUpdate before Start";

    Journal().clear();
    Time::SetTimeScale(0.5f);
    // At half speed 0.08 s of real time become 0.04 s of game time, which makes two fixed steps of
    // 0.02. DeltaTime reads 0.02 inside the steps and 0.04 in Update.
    Tick(1, 0.08f);
    EXPECT_THAT(Journal(),
                ElementsAre("OnInput", "FixedUpdate dt=0.020000", "OnFixedStep 0.020000",
                            "FixedUpdate dt=0.020000", "OnFixedStep 0.020000", "Update dt=0.040000",
                            "routine", "OnAnimate", "LateUpdate", "OnTween", "OnRender"));

    Journal().clear();
    // No tick follows, so the notes show that components are told within the call itself.
    Engine().SetPaused(true);
    Engine().SetPaused(false);
    EXPECT_THAT(Journal(), ElementsAre("Pause", "Resume"));
    // The module is a local of this test while the engine lives on until the fixture ends, so it
    // has to be taken out before it goes out of scope.
    Engine().RemoveModule(module);
}

TEST_F(EngineTest, AHookThatThrowsIsLoggedWithTypeHookAndPathAndTheFrameGoesOn) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Root", "children": [
        {"name": "Bad", "components": [{"type": "EngineThrower", "Label": "bad",
            "Hooks": ["Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"]}]},
        {"name": "Good", "components": [{"type": "EngineThrower", "Label": "good"}]}
    ]}]})"));
    // The first tick runs Start, Update and LateUpdate, and only the second one adds FixedUpdate.
    // That is why FixedUpdate comes after the first LateUpdate in the lists below.
    Tick(1, 0.02f);
    Tick(1, 0.02f);
    // Destroying the parent takes both children with it. The failing one still gets OnDestroy
    // after its OnDisable threw.
    Scenes().Destroy(Find("Root"));

    EXPECT_THAT(Log.Lines(),
                ElementsAre("EngineThrower.Awake on 'Root/Bad': Awake failed",
                            "EngineThrower.OnEnable on 'Root/Bad': OnEnable failed",
                            "EngineThrower.Start on 'Root/Bad': Start failed",
                            "EngineThrower.Update on 'Root/Bad': Update failed",
                            "EngineThrower.LateUpdate on 'Root/Bad': an exception of an unknown type",
                            "EngineThrower.FixedUpdate on 'Root/Bad': FixedUpdate failed",
                            "EngineThrower.Update on 'Root/Bad': Update failed",
                            "EngineThrower.LateUpdate on 'Root/Bad': an exception of an unknown type",
                            "EngineThrower.OnDisable on 'Root/Bad': OnDisable failed",
                            "EngineThrower.OnDestroy on 'Root/Bad': OnDestroy failed"));
    // The neighbour's hooks run in full and in their usual order, so one component's failures do
    // not cost another its calls.
    EXPECT_THAT(scene_test::JournalOf("good"),
                ElementsAre("good.Awake", "good.OnEnable", "good.Start", "good.Update", "good.LateUpdate",
                            "good.FixedUpdate", "good.Update", "good.LateUpdate", "good.OnDisable",
                            "good.OnDestroy"));
    EXPECT_EQ(scene_test::JournalOf("bad.Start").size(), 1u) << "a Start that threw is not tried again";
}

TEST(Engine, OneEngineRunsAtATimeAndTheStaticTimeFollowsIt) {
    // Echo is a static setting shared with other tests, so it is switched back on at the end.
    engine::Log::SetEcho(false);
    {
        // The inner block ends this engine's life before the checks that follow it, which expect
        // the static pointers to be null again.
        engine::Engine first(std::filesystem::temp_directory_path() / "gg-engine-none");
        EXPECT_EQ(engine::Engine::Current(), &first);
        // The failed constructor must leave the first engine in place as the current one, which
        // the next line checks.
        EXPECT_THROW(engine::Engine second(std::filesystem::temp_directory_path()), std::logic_error);
        EXPECT_EQ(engine::Engine::Current(), &first);
        first.Tick(0.25f);
        EXPECT_EQ(Time::FrameCount(), 1);
        EXPECT_DOUBLE_EQ(Time::GameTime(), 0.25);
        EXPECT_EQ(engine::routine::Scheduler::Current(), &first.Routines());
    }
    EXPECT_EQ(engine::Engine::Current(), nullptr);
    EXPECT_EQ(engine::routine::Scheduler::Current(), nullptr);
    EXPECT_EQ(Time::FrameCount(), 0) << "outside play the static time reads a resting clock";
    engine::Log::SetEcho(true);
}

TEST_F(EngineTest, EndingTheEngineDestroysEveryObjectKeptAliveOnesToo) {
    // The scene below refers to this template by its path, so the file has to exist before the
    // scene is loaded.
    Write("templates/Kept.json", R"({"object": {"name": "Kept", "components": [{"type": "KeepAlive"},
        {"type": "EngineThrower", "Label": "kept"}]}})");
    ASSERT_TRUE(LoadScene(R"({"objects": [{"template": "templates/Kept.json"},
        {"name": "Plain", "components": [{"type": "EngineThrower", "Label": "plain"}]}]})"));
    EXPECT_TRUE(Find("Kept").IsKeptAlive());
    // Drops the notes made while loading, so that the list below holds just what ending the engine
    // causes.
    Journal().clear();
    DestroyEngine();
    EXPECT_THAT(Journal(),
                ElementsAre("kept.OnDisable", "kept.OnDestroy", "plain.OnDisable", "plain.OnDestroy"));
}

} // namespace
