#include "game/level/MoneyCollectSystem.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/level/Coin.h"
#include "game/player/Player.h"
#include "game/ui/Progress.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>

namespace {
constexpr float kSpeedGrowth = 0.5f; // per second of frame time, for every coin moved
constexpr float kMaxSpeed = 2.0f;    // world units per frame
} // namespace

void MoneyCollectSystem::Run() {
    for (engine::ecs::Entity e : _moneyCollectFilter) {
        const int32_t value = _moneyCollectFilter.Get<MoneyCollectEvent>(e).Value;
        Progress::Money(Progress::Money() + (value != 0 ? value : 1));
    }
    SlideCoins();
}

void MoneyCollectSystem::SlideCoins() {
    // Nothing in the loop moves the player or its gravity point: they are looked up once, and the
    // checks stay inside so that a run without coins leaves _speed as it was.
    const Player* player = Runtime->Player.Get();
    const GravityPoint* gravityPoint = player ? player->GravityPoint.Get() : nullptr;
    std::optional<glm::vec3> target;
    for (engine::ecs::Entity e : _coinFilter) {
        if (!player) {
            return;
        }
        if (!gravityPoint || !gravityPoint->IsActive) {
            _speed = 0.0f;
            return;
        }
        Coin* coin = _coinFilter.Get<CoinRef>(e).Coin.Get();
        if (!coin) {
            continue;
        }
        if (!target) {
            const glm::vec3 playerPosition = player->GetTransform().GetPosition();
            target = glm::vec3(playerPosition.x, gravityPoint->GetTransform().GetPosition().y, playerPosition.z);
        }
        // The step is per frame, not per second: with many coins it reaches its cap at once.
        _speed = std::clamp(_speed + engine::Time::DeltaTime() * kSpeedGrowth, 0.0f, kMaxSpeed);
        engine::scene::Transform& transform = coin->GetTransform();
        const glm::vec3 toTarget = *target - transform.GetPosition();
        const float distance = glm::length(toTarget);
        // A coin closer than one step stops at the target instead of jumping past the player,
        // which would leave it flipping from side to side without ever touching.
        if (distance <= _speed) {
            transform.SetPosition(*target);
        } else {
            transform.SetPosition(transform.GetPosition() + toTarget / distance * _speed);
        }
    }
}
