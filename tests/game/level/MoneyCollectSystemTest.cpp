/*
 * Checks the two jobs of the money system: adding the value of collect events to the player's
 * money, and sliding coins towards the player while the gun is active. SetUp brings the level into
 * play and gathers the four coins; the tests then switch the gun, advance whole engine frames and
 * compare positions. The system itself is looked up just to read its step, which grows while the
 * gun pulls, drops to zero when it is idle and is kept when there is no player.
 */
#include "CoinLevelFixture.h"

#include "engine/ecs/Systems.h"
#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/components/MoneyCollectEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/level/MoneyCollectSystem.h"
#include "game/player/Player.h"
#include "game/ui/Progress.h"

#include <glm/geometric.hpp>

namespace {

class MoneyCollectSystemTest : public CoinLevelFixture {
protected:
    void SetUp() override {
        CoinLevelFixture::SetUp();
        // The menu holds game time still until play starts, and the step grows with game time.
        World().Get<StartGameEvent>(World().NewEntity());
        engine.Tick(1.0f / 60);
        // Every coin with an entity slides, the loose one too; inactive, none of them falls or
        // touches anything, so each move is the system's alone.
        LooseCoin().GetObject().SetActive(false);
        coins = PooledCoins();
        coins.push_back(&LooseCoin());
        player = scenes.FindObject("Player")->GetComponent<Player>();
        Service<RuntimeData>::Get()->Player = player;
    }

    MoneyCollectSystem& System() {
        engine::ecs::Systems& systems = *scenes.FindObjectOfType<Game>()->GetSystems();
        // 45 is the system's position in the game's list, so adding or removing a system ahead of
        // it means changing this number. The reference cast throws std::bad_cast if another type
        // stands there.
        return dynamic_cast<MoneyCollectSystem&>(systems.At(45));
    }
    GravityPoint& Gun() { return *player->GravityPoint.Get(); }
    // The point coins slide to: the player's x and z at the height of the gravity point. It goes
    // through the raw player pointer, so it must not be called once the player is destroyed.
    glm::vec3 Target() const {
        const glm::vec3 p = player->GetTransform().GetPosition();
        return {p.x, player->GravityPoint->GetTransform().GetPosition().y, p.z};
    }
    // Spreads the coins on a level circle around the target, one radian apart. Since cos² + sin² =
    // 1, each starts at exactly the given distance.
    void PlaceCoins(float distance) {
        for (size_t i = 0; i < coins.size(); ++i) {
            const float angle = static_cast<float>(i);
            coins[i]->GetTransform().SetPosition(Target() + distance * glm::vec3(std::cos(angle), 0, std::sin(angle)));
        }
    }
    std::vector<glm::vec3> Positions() const {
        std::vector<glm::vec3> positions;
        for (const Coin* coin : coins) {
            positions.push_back(coin->GetTransform().GetPosition());
        }
        return positions;
    }

    std::vector<Coin*> coins;
    Player* player = nullptr;
};

TEST_F(MoneyCollectSystemTest, EachEventAddsItsValueAndZeroMeansOneCoin) {
    Progress::Money(7);
    for (int value : {0, 50, 0}) {
        World().Get<MoneyCollectEvent>(World().NewEntity()).Value = value;
    }
    engine.Tick(1.0f / 60);
    // The two zero events count as one coin each and the 50 as it is: 7 + 1 + 50 + 1 = 59.
    EXPECT_EQ(Progress::Money(), 7 + 1 + 50 + 1);
}

TEST_F(MoneyCollectSystemTest, WithTheGunIdleNoCoinMovesAndTheStepFallsToZero) {
    PlaceCoins(40);
    Gun().IsActive = true;
    engine.Tick(1.0f / 60);
    // The step has to be above zero first, or the zero expected below would prove nothing.
    ASSERT_GT(System().Speed(), 0.0f);

    Gun().IsActive = false;
    const std::vector<glm::vec3> before = Positions();
    for (int i = 0; i < 3; ++i) {
        engine.Tick(1.0f / 60);
        EXPECT_EQ(System().Speed(), 0.0f);
    }
    EXPECT_EQ(Positions(), before);
}

TEST_F(MoneyCollectSystemTest, PullingAWhileMovesEveryCoinTwoUnitsAFrameAndNoCoinPastThePlayer) {
    // Far enough that no coin arrives early: 12 frames of at most 2 units cover no more than 24 of
    // the 300.
    PlaceCoins(300);
    Gun().IsActive = true;
    // Four coins and 0.1 s frames: the step grows by 0.2 a frame and reaches its cap in ten.
    for (int i = 0; i < 12; ++i) {
        engine.Tick(0.1f);
    }
    ASSERT_FLOAT_EQ(System().Speed(), 2.0f);
    const std::vector<glm::vec3> before = Positions();
    engine.Tick(0.1f);
    const std::vector<glm::vec3> after = Positions();
    for (size_t i = 0; i < coins.size(); ++i) {
        EXPECT_NEAR(glm::distance(before[i], after[i]), 2.0f, 1e-3f) << i;
        // Moving 2 units and also coming 2 units closer means the path is a straight line to the
        // target.
        EXPECT_NEAR(glm::distance(before[i], Target()) - glm::distance(after[i], Target()), 2.0f, 1e-3f) << i;
    }

    // 0.5 is less than the step of 2, so a full step would carry the coin 1.5 past the player.
    coins[0]->GetTransform().SetPosition(Target() + glm::vec3(0.5f, 0, 0));
    engine.Tick(0.1f);
    EXPECT_LT(glm::distance(coins[0]->GetTransform().GetPosition(), Target()), 1e-4f)
        << "a coin less than a step away stops at the player";
}

TEST_F(MoneyCollectSystemTest, WithoutAPlayerTheCoinsStayAndTheStepIsKept) {
    PlaceCoins(40);
    Gun().IsActive = true;
    engine.Tick(1.0f / 60);
    // Kept for an exact comparison: without a player the step neither grows nor falls to zero,
    // unlike with an idle gun.
    const float speed = System().Speed();
    ASSERT_GT(speed, 0.0f);

    scenes.Destroy(player->GetObject());
    const std::vector<glm::vec3> before = Positions();
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Positions(), before);
    EXPECT_EQ(System().Speed(), speed);
}

} // namespace
