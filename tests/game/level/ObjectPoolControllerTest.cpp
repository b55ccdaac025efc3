/*
 * Checks how tagged pools are filled at scene start and how they hand objects out. A pool is a
 * queue of fixed size: SpawnFromPool takes the front object, activates and places it, and puts it
 * at the back, so the object out longest is the next to be reused. The other tests cover unknown,
 * repeated and unusable pool entries, which are logged and give a null pointer or an empty queue,
 * and objects destroyed while they are out.
 */
#include "CoinLevelFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "game/level/ObjectPool.h"

#include <glm/gtc/quaternion.hpp>

namespace {

class ObjectPoolControllerTest : public CoinLevelFixture {};

TEST_F(ObjectPoolControllerTest, SceneStartFillsEachPoolWithInactiveInstances) {
    ASSERT_EQ(Pools().poolDictionary.size(), 2u);
    for (const auto& [tag, expected] : {std::pair{"coin", 3u}, std::pair{"coinCollectFX", 2u}}) {
        // A copy, so popping it empty leaves the real pool filled.
        PoolQueue queue = Pools().poolDictionary.at(tag);
        EXPECT_EQ(queue.size(), expected) << tag;
        for (; !queue.empty(); queue.pop()) {
            EXPECT_FALSE(queue.front()->ActiveSelf()) << tag;
            EXPECT_NE(queue.front()->GetComponent<ObjectPool>(), nullptr) << tag;
        }
    }
}

TEST_F(ObjectPoolControllerTest, APoolOfThreeAskedForAFourthHandsOutTheFirstAgainAtTheNewPlace) {
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    engine::scene::Object* first = Pools().SpawnFromPool("coin", {1, 2, 3}, glm::quat(1, 0, 0, 0));
    engine::scene::Object* second = Pools().SpawnFromPool("coin", {4, 2, 3}, glm::quat(1, 0, 0, 0));
    engine::scene::Object* third = Pools().SpawnFromPool("coin", {7, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);

    // The pool holds three, so this call comes round to the first object while it is still in use.
    // It has to be moved and turned, not just returned.
    engine::scene::Object* fourth = Pools().SpawnFromPool("coin", {-8, 1, 9}, turned);
    EXPECT_EQ(fourth, first);
    EXPECT_TRUE(fourth->ActiveSelf());
    EXPECT_EQ(fourth->GetTransform().GetPosition(), glm::vec3(-8, 1, 9));
    const glm::quat rotation = fourth->GetTransform().GetRotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(rotation, turned)), 1.0f, 1e-5f);
    EXPECT_EQ(Pools().poolDictionary.at("coin").size(), 3u) << "a pool never grows";
    // Four calls turn the order first, second, third into second, third, first.
    EXPECT_EQ(Pools().poolDictionary.at("coin").front().Get(), second);
}

TEST_F(ObjectPoolControllerTest, AnUnknownTagIsLoggedAndNothingComesBack) {
    engine::LogCapture log;
    EXPECT_EQ(Pools().SpawnFromPool("hitFX", {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Pool with tag hitFX doesnt excist.");
}

TEST_F(ObjectPoolControllerTest, ARepeatedTagKeepsItsFirstPoolAndATemplateWithoutObjectPoolGivesNothing) {
    engine::scene::Object& host = scenes.CreateObject("MorePools");
    auto& pools = host.AddComponent<ObjectPoolController>();
    auto& assets = scenes.Assets();
    // Set before the tick below, in which the controller fills its pools.
    pools.pools = {
        {"fx", assets.LoadAs<engine::scene::Template>("templates/level/CoinCollectFX.json"), 2},
        {"fx", assets.LoadAs<engine::scene::Template>("templates/level/Coin.json"), 4},
        {"crate", assets.LoadAs<engine::scene::Template>("templates/demo/Crate.json"), 2},
        {"none", nullptr, 5},
    };
    engine::LogCapture log;
    engine.Tick(1.0f / 60);

    EXPECT_EQ(ObjectPoolController::Instance(), &pools) << "the controller made last is the scene's";
    // 2 is the size of the first fx entry; the repeated one asked for 4.
    EXPECT_EQ(pools.poolDictionary.at("fx").size(), 2u);
    EXPECT_TRUE(log.Contains("Pool with tag fx is listed twice; the first one is kept."));
    // The tag is still in the dictionary with an empty queue, since at() would throw for a missing
    // one.
    EXPECT_EQ(pools.poolDictionary.at("crate").size(), 0u);
    EXPECT_TRUE(log.Contains("Pool with tag crate: 'templates/demo/Crate.json' has no ObjectPool component"));
    EXPECT_TRUE(log.Contains("Pool with tag none has no prefab; it stays empty."));

    // Clears the start-up messages, so the check below can match just what the spawn logs.
    log.Clear();
    // A known tag with an empty pool also gives null, but with a different message from an unknown
    // tag.
    EXPECT_EQ(pools.SpawnFromPool("crate", {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains("Pool with tag crate has no object to hand out."));
}

TEST_F(ObjectPoolControllerTest, AnObjectDestroyedWhileOutLeavesItsPool) {
    engine::scene::Object* gone = Pools().SpawnFromPool("coinCollectFX", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    engine::scene::Object* kept = Pools().SpawnFromPool("coinCollectFX", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    scenes.Destroy(*gone);
    // The destroyed object is at the front of the queue here. It is dropped and the call goes on
    // to the live one instead of returning null.
    EXPECT_EQ(Pools().SpawnFromPool("coinCollectFX", {0, 0, 0}, glm::quat(1, 0, 0, 0)), kept);
    // With one object left, each call hands out the same one.
    EXPECT_EQ(Pools().SpawnFromPool("coinCollectFX", {0, 0, 0}, glm::quat(1, 0, 0, 0)), kept);
    EXPECT_EQ(Pools().poolDictionary.at("coinCollectFX").size(), 1u);
}

} // namespace
