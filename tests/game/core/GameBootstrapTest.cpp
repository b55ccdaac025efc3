/*
 * Boots the game on its real assets and checks what scene start leaves behind: the Service
 * registry, the list of systems, and the objects that outlive a level. SetUp loads the sample
 * level and ticks once so that its Game starts; NextLevelScene repeats this for a further level.
 * The last tests put events straight into the ECS world and check that a system that throws does
 * not stop the others.
 */
#include "engine/core/Log.h"
#include "engine/ecs/Systems.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/core/Game.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/core/components/ChangeGameStateEvent.h"
#include "game/core/components/WinEvent.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/Progress.h"
#include "game/ui/UI.h"

#include <gtest/gtest.h>

namespace {

// Keeps only the lines that report an error from a system's run, so that other log output in the
// same frames does not upset the comparisons.
std::vector<std::string> SystemErrors(const engine::LogCapture& log) {
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines()) {
        if (line.find("System.Run: ") != std::string::npos) {
            errors.push_back(line);
        }
    }
    return errors;
}

/// The real assets: the sample level with its Game, the UI and audio player templates.
class GameBootstrapTest : public ::testing::Test {
protected:
    // Declared before scenes, which is initialised from it. Every test gets a new fixture and so
    // its own engine.
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();

    void SetUp() override {
        // Cleared before the load, so that the scene starts on empty prefs; TearDown leaves none
        // for the next test.
        engine::prefs::Prefs::DeleteAll();
        ASSERT_TRUE(scenes.LoadSceneNow("Sample"));
        engine.Tick(1.0f / 60);
    }
    void TearDown() override { engine::prefs::Prefs::DeleteAll(); }

    // The Game belongs to the current scene, so fetch it again after NextLevelScene instead of
    // keeping the reference.
    Game& TheGame() { return *scenes.FindObjectOfType<Game>(); }
    /// The menu's labels take their texts (and log the keys they look up) in the next frames; the
    /// first of them loads the language table, which re-labels them all once more. The menu's
    /// first banner wakes the SDK, whose start-up answer comes meanwhile too.
    void LabelTheMenu() {
        for (int frame = 0; frame < 4; ++frame) {
            engine.Tick(1.0f / 60);
        }
    }
    // LoadScene only asks for the load, unlike LoadSceneNow in SetUp, so it takes two frames until
    // the new Game has run. A failed ASSERT leaves this helper but not the test that called it.
    void NextLevelScene() {
        ASSERT_TRUE(scenes.LoadScene("Sample"));
        engine.Tick(1.0f / 60); // the load happens at the end of this frame
        engine.Tick(1.0f / 60); // the new Game starts here
    }
};

TEST_F(GameBootstrapTest, SceneStartFillsTheRegistryAndBuildsBothPipelines) {
    Game& game = TheGame();
    EXPECT_EQ(Service<engine::ecs::World>::Get(), game.GetWorld());
    EXPECT_EQ(Service<SceneData>::Get(), scenes.FindObjectOfType<SceneData>());
    EXPECT_EQ(Service<StaticData>::Get(), game._static.Get());
    ASSERT_NE(Service<RuntimeData>::Get(), nullptr);
    EXPECT_EQ(Service<RuntimeData>::Get()->GameState, GameState::BeforePlay);
    ASSERT_NE(game.GetSystems(), nullptr);
    // The removals of one-frame events count as entries too, as the last name shows. Adding or
    // dropping a system or a removal changes this total of 84.
    EXPECT_EQ(game.GetSystems()->size(), 62u + 22u);
    EXPECT_EQ(game.GetSystems()->Timings().front().Name, "InitializeSystem");
    EXPECT_EQ(game.GetSystems()->Timings().back().Name, "OneFrame<UpdateUpgradeButtonsEvent>");
}

TEST_F(GameBootstrapTest, ANextSceneReplacesEverySlotButALiveRootUI) {
    UI* ui = Service<UI>::Get();
    ASSERT_NE(ui, nullptr);
    // These pointers are only compared after the reload, never followed, because what they point
    // to is replaced with the level.
    RuntimeData* runtime = Service<RuntimeData>::Get();
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    SceneData* sceneData = Service<SceneData>::Get();

    NextLevelScene();

    EXPECT_EQ(Service<UI>::Get(), ui) << "the root UI is kept alive by its template";
    EXPECT_NE(Service<RuntimeData>::Get(), runtime);
    EXPECT_NE(Service<engine::ecs::World>::Get(), world);
    EXPECT_NE(Service<SceneData>::Get(), sceneData);
    EXPECT_EQ(scenes.FindObjectsOfType<UI>(true).size(), 1u);
}

TEST_F(GameBootstrapTest, ARootUIDestroyedWithItsSceneIsMadeAgainFromTheTemplate) {
    UI* old = Service<UI>::Get();
    ASSERT_NE(old, nullptr);
    // No frame runs between this and the next check, so the slot has to read as empty at once. The
    // next Game then finds no UI and makes one.
    scenes.Destroy(old->GetObject());
    EXPECT_EQ(Service<UI>::Get(), nullptr) << "a destroyed UI reads as empty in the registry";

    NextLevelScene();

    UI* made = Service<UI>::Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(scenes.FindObjectsOfType<UI>(true).size(), 1u);
}

TEST_F(GameBootstrapTest, ExactlyOneAudioPlayerLivesAcrossLevels) {
    EXPECT_EQ(scenes.FindObjectsOfType<AudioPlayer>(true).size(), 1u);
    NextLevelScene();
    NextLevelScene();
    EXPECT_EQ(scenes.FindObjectsOfType<AudioPlayer>(true).size(), 1u);
    // RuntimeData is new with each level, so it has to be given the surviving player again.
    EXPECT_EQ(Service<RuntimeData>::Get()->AudioPlayer.Get(), scenes.FindObjectOfType<AudioPlayer>());
}

TEST_F(GameBootstrapTest, AFaultInASystemIsLoggedOnceAndTheRestOfEveryRunStillRuns) {
    LabelTheMenu();
    engine::ecs::World& world = *TheGame().GetWorld();
    // The win is requested once, before the faults begin, and has to be handled although a system
    // ahead of WinSystem throws in the same run.
    world.Get<WinEvent>(world.NewEntity());
    engine::LogCapture log;

    // A bad request in every run makes ChangeGameStateSystem (50) throw in every run.
    for (int frame = 0; frame < 3; ++frame) {
        // A new request is needed each frame, since the bad one is removed in the run that fails
        // on it. Three faults must still give a single log line.
        world.Get<ChangeGameStateEvent>(world.NewEntity()).State = static_cast<GameState>(7);
        engine.Tick(1.0f / 60);
    }

    // The result panels that show on the way have log lines of their own.
    EXPECT_EQ(SystemErrors(log),
              std::vector<std::string>{"ChangeGameStateSystem.Run: ChangeGameStateEvent.State is 7, "
                                       "not a game state (later errors of this system are not logged)"});
    EXPECT_EQ(Progress::CurrentLevel(), 1) << "WinSystem (52) comes after the fault and ran";
    EXPECT_EQ(world.CountOf("WinEvent"), 0u) << "the removals at the end ran";
    EXPECT_EQ(world.CountOf("ChangeGameStateEvent"), 0u) << "a bad request does not stay behind";
}

TEST_F(GameBootstrapTest, ABadStateRequestDoesNotBlockTheRequestsAfterIt) {
    LabelTheMenu();
    engine::ecs::World& world = *TheGame().GetWorld();
    engine::LogCapture log;
    // The bad request is made first, so the valid one waits behind it in the same frame. Losing
    // the rest of the queue to the fault would leave the state short of Lose.
    world.Get<ChangeGameStateEvent>(world.NewEntity()).State = static_cast<GameState>(7);
    world.Get<ChangeGameStateEvent>(world.NewEntity()).State = GameState::Lose;

    engine.Tick(1.0f / 60);
    engine.Tick(1.0f / 60);

    EXPECT_EQ(Service<RuntimeData>::Get()->GameState, GameState::Lose);
    // The bad request is reported, and the valid one adds no error of its own.
    EXPECT_EQ(SystemErrors(log).size(), 1u);
}

} // namespace
