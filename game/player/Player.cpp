#include "game/player/Player.h"

#include "engine/physics/Collider.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/player/Boy.h"

ENGINE_REFLECT(Player);

void Player::Reflect(engine::scene::TypeBuilder<Player>& type) {
    type.Field("Boy", &Player::Boy).Field("GravityPoint", &Player::GravityPoint).Field("Collider", &Player::Collider);
}

void Player::Start() {}

void Player::OnCollisionEnter(const engine::scene::Collision&) {}
