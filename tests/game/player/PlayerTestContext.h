#pragma once

#include "engine/core/Log.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/player/Player.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace player_test {

inline std::string Fixture(const std::string& name) {
    return (std::filesystem::path(GG_SOURCE_DIR) / "tests/fixtures/player" / name).string();
}

/// The real assets with a level of our own making: PlayerBare.json holds the player template, a
/// camera, a floor and SceneData but no Game, so each test builds the pipeline it needs on a
/// world it registers itself, and the player's start routine makes its entity there.
class PlayerTestContext : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    engine::LogCapture Log;
    // The real assets linked into a folder of its own, so tests can add files under test/.
    test_support::EngineFixture Assets{{.CopiedFiles = {}, .LinkRealAssets = true}};
    const std::filesystem::path& Root = Assets.Root();
    engine::Engine& Engine = Assets.Engine();
    engine::scene::SceneManager& Scenes = Engine.Scenes();
    std::shared_ptr<engine::ecs::World> World = std::make_shared<engine::ecs::World>();
    std::shared_ptr<RuntimeData> Runtime = std::make_shared<RuntimeData>();
    StaticData Static;
    std::unique_ptr<engine::ecs::Systems> Pipeline;

    void SetUp() override {
        Static.PlayerSpeed = 5.0f;
        Static.CameraOffset = glm::vec3(0.0f, 17.0f, -12.0f);
        Static.CameraRotation = glm::vec3(54.0f, 0.0f, 0.0f);
        Service<engine::ecs::World>::Set(World);
        Service<RuntimeData>::Set(Runtime);
        Service<StaticData>::Set(&Static);
    }
    void TearDown() override {
        if (Pipeline) {
            Pipeline->Destroy();
        }
        Service<engine::ecs::World>::Set(std::shared_ptr<engine::ecs::World>());
        Service<RuntimeData>::Set(std::shared_ptr<RuntimeData>());
    }

    /// Writes a file under the test's assets folder, e.g. "test/Enemy.json".
    void Write(const std::string& relative, const std::string& text) { Assets.Write(relative, text); }

    /// Loads the bare level and ticks until the player has made its entity.
    void LoadBare() {
        ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
        Tick(2);
        ASSERT_FALSE(Runtime->PlayerEntity.IsNull()) << "the player made no entity";
    }

    /// A pipeline of the given systems on World with the shared objects offered; Init runs.
    template <class... S> void Build() {
        Pipeline = std::make_unique<engine::ecs::Systems>(*World);
        (Pipeline->Add<S>(), ...);
        Pipeline->Inject(*Runtime).Inject(Static);
        if (SceneData* scene = Scenes.FindObjectOfType<SceneData>()) {
            Pipeline->Inject(*scene);
        }
        Pipeline->Init();
    }

    void Tick(int frames = 1, float delta = Frame) {
        for (int i = 0; i < frames; ++i) {
            Engine.Tick(delta);
        }
    }

    engine::scene::Object& Find(const std::string& path) { return Assets.Find(path); }
    ::Player& ThePlayer() { return *Find("Player").GetComponent<::Player>(); }
    engine::ecs::Entity PlayerEntity() const { return Runtime->PlayerEntity; }
};

} // namespace player_test
