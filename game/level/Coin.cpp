#include "game/level/Coin.h"

#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/Service.h"
#include "game/core/components/CoinRef.h"
#include "game/core/components/MoneyCollectEvent.h"

ENGINE_REFLECT(Coin);

void Coin::Reflect(engine::scene::TypeBuilder<Coin>&) {}

void Coin::Awake() {
    // Game registers the level's world when it wakes, before the scene's other objects; a coin in
    // a scene without a Game stays without an entity (it is still collectable).
    if (engine::ecs::World* world = Service<engine::ecs::World>::Get()) {
        Entity = world->NewEntity();
        world->Get<CoinRef>(Entity).Coin = this;
    }
}

void Coin::OnCollisionEnter(const engine::scene::Collision& collision) {
    const engine::physics::Collider* other = collision.Collider.Get();
    if (!other || other->GetObject().Tag != "Player") {
        return;
    }
    if (engine::ecs::World* world = Service<engine::ecs::World>::Get()) {
        world->Get<MoneyCollectEvent>(world->NewEntity()).Position = GetTransform().GetPosition();
        // Only while the handle is live: had the entity gone some other way, its slot may belong to
        // another entity by now.
        if (world->IsAlive(Entity)) {
            world->Destroy(Entity);
        }
    }
    Entity = {}; // reused from its pool, the coin owns no entity
    GetObject().SetActive(false);
}
