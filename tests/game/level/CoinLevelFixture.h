#pragma once

#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Collision.h"
#include "game/core/Game.h"
#include "game/level/Coin.h"
#include "game/level/ObjectPoolController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

/// tests/fixtures/level/CoinLevel.json on the real assets: a Game, a coin placed before it in the
/// file, pools of three coins and two pick-up effects, a floor and a player with its gun.
class CoinLevelFixture : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();

    void SetUp() override {
        engine::prefs::Prefs::DeleteAll();
        ASSERT_TRUE(scenes.LoadSceneFile(GG_SOURCE_DIR "/tests/fixtures/level/CoinLevel.json"));
        engine.Tick(1.0f / 60); // Game and the pools start
    }
    void TearDown() override { engine::prefs::Prefs::DeleteAll(); }

    engine::ecs::World& World() { return *scenes.FindObjectOfType<Game>()->GetWorld(); }
    ObjectPoolController& Pools() { return *ObjectPoolController::Instance(); }
    Coin& LooseCoin() { return *scenes.FindObject("LooseCoin")->GetComponent<Coin>(); }
    /// The pool's coins in queue order.
    std::vector<Coin*> PooledCoins() {
        std::vector<Coin*> coins;
        PoolQueue queue = Pools().poolDictionary.at("coin");
        for (; !queue.empty(); queue.pop()) {
            coins.push_back(queue.front()->GetComponent<Coin>());
        }
        return coins;
    }
    /// What the physics step tells a coin the player walked into.
    engine::scene::Collision TouchBy(const char* objectName) {
        engine::scene::Collision collision;
        engine::scene::Object* other = scenes.FindObject(objectName);
        collision.Collider = other->GetComponent<engine::physics::Collider>();
        collision.GameObject = other;
        return collision;
    }
};
