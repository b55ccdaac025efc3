/*
 * Follows the tie between a coin and its entity through creation, collection and reuse from the
 * pool. The tests hand a collision straight to OnCollisionEnter, which hides the coin, ends its
 * entity and leaves a MoneyCollectEvent; the next engine tick turns that event into money. So
 * entity checks can come right after the touch, but money checks need a tick first.
 */
#include "CoinLevelFixture.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/components/CoinRef.h"
#include "game/core/components/TimeComponent.h"
#include "game/ui/Progress.h"

#include <glm/vec3.hpp>

namespace {

using engine::ecs::Entity;

class CoinTest : public CoinLevelFixture {};

TEST_F(CoinTest, ACoinPlacedInTheSceneAndThoseAPoolMakesAtSceneStartEachOwnAnEntity) {
    std::vector<Coin*> coins = PooledCoins();
    ASSERT_EQ(coins.size(), 3u);
    coins.push_back(&LooseCoin());
    for (Coin* coin : coins) {
        ASSERT_TRUE(World().IsAlive(coin->Entity)) << coin->GetObject().Path();
        EXPECT_EQ(World().Get<CoinRef>(coin->Entity).Coin.Get(), coin);
        EXPECT_EQ(World().ComponentCount(coin->Entity), 1u) << "CoinRef is the coin entity's only component";
    }
    // Three pooled coins and the loose one: 3 + 1 = 4, so no entity beyond theirs carries a
    // CoinRef.
    EXPECT_EQ(World().CountOf("CoinRef"), 4u);
}

TEST_F(CoinTest, ThePlayerCollectsACoinForExactlyOneAndTheEffectPlaysWhereItLay) {
    Coin& coin = LooseCoin();
    // Copied before the touch, because the test needs the old handle to ask whether that entity is
    // still alive.
    const Entity entity = coin.Entity;
    const glm::vec3 where = coin.GetTransform().GetPosition();

    coin.OnCollisionEnter(TouchBy("Floor"));
    EXPECT_TRUE(coin.GetObject().ActiveSelf()) << "only the player collects";
    coin.OnCollisionEnter(TouchBy("Player"));
    EXPECT_FALSE(coin.GetObject().ActiveSelf());
    EXPECT_FALSE(World().IsAlive(entity));
    // The event is still waiting here; the money is added in the tick below.
    EXPECT_EQ(World().CountOf("MoneyCollectEvent"), 1u);

    engine.Tick(1.0f / 60);
    EXPECT_EQ(Progress::Money(), 1);
    EXPECT_EQ(World().CountOf("MoneyCollectEvent"), 0u);
    // One of the four went with the collected coin.
    EXPECT_EQ(World().CountOf("CoinRef"), 3u);
    // A copy of the queue, so looking at it does not change the pool's order.
    PoolQueue fx = Pools().poolDictionary.at("coinCollectFX");
    engine::scene::Object& played = *fx.back().Get(); // the one handed out goes to the back
    EXPECT_TRUE(played.ActiveSelf());
    EXPECT_EQ(played.GetTransform().GetPosition(), where);
    EXPECT_TRUE(played.GetComponent<engine::render::ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(fx.front()->ActiveSelf()) << "the other effect stays in its pool";
}

TEST_F(CoinTest, ACoinReusedFromItsPoolCountsEachTimeAndNeverDestroysAnotherEntity) {
    // The front of the queue is the next coin to be handed out, which the assertion on
    // SpawnFromPool confirms.
    Coin& coin = *PooledCoins().front();
    const Entity old = coin.Entity;
    ASSERT_EQ(Pools().SpawnFromPool("coin", {1, 0.03f, 1}, glm::quat(1, 0, 0, 0)), &coin.GetObject());
    coin.OnCollisionEnter(TouchBy("Player"));
    engine.Tick(1.0f / 60);
    ASSERT_EQ(Progress::Money(), 1);

    // Fill the freed slots, the coin's old one among them, with entities of other owners.
    std::vector<Entity> others;
    for (int i = 0; i < 8; ++i) {
        others.push_back(World().NewEntity());
        World().Get<TimeComponent>(others.back());
    }
    // The index is the same but the handle must differ. That is what keeps a coin with a stale
    // handle from ending the slot's new owner.
    const Entity inOldSlot = World().LiveEntityAt(old.Index);
    ASSERT_FALSE(inOldSlot.IsNull());
    ASSERT_NE(inOldSlot, old);

    // The first spawn moved the coin to the back of the queue of three, so two others go out
    // before the third call returns it.
    Pools().SpawnFromPool("coin", {5, 0, 5}, glm::quat(1, 0, 0, 0));
    Pools().SpawnFromPool("coin", {6, 0, 6}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(Pools().SpawnFromPool("coin", {2, 0.03f, 2}, glm::quat(1, 0, 0, 0)), &coin.GetObject());
    EXPECT_FALSE(World().IsAlive(coin.Entity)) << "a reused coin owns no entity";
    coin.OnCollisionEnter(TouchBy("Player"));
    engine.Tick(1.0f / 60);

    // The second collection adds one as well, although the coin had no entity of its own this
    // time: 1 + 1 = 2.
    EXPECT_EQ(Progress::Money(), 2);
    for (Entity other : others) {
        EXPECT_TRUE(World().IsAlive(other));
    }
    EXPECT_TRUE(World().IsAlive(inOldSlot));
    EXPECT_EQ(World().CountOf("CoinRef"), 3u) << "the other two pooled coins and the loose one keep theirs";
}

} // namespace
