#include "game/level/Coin.h"

ENGINE_REFLECT(Coin);

void Coin::Reflect(engine::scene::TypeBuilder<Coin>&) {}

void Coin::Awake() {}

void Coin::OnCollisionEnter(const engine::scene::Collision&) {}
