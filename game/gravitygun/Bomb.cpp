/*
 * Turns a bullet's touch or a direct call to Explosion into an ExplosionEvent on a new entity,
 * then switches the bomb's object off. That inactive state is also what stops a second explosion.
 */
#include "game/gravitygun/Bomb.h"

#include "engine/ecs/World.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "game/core/Service.h"
#include "game/core/components/ExplosionEvent.h"

ENGINE_REFLECT(Bomb);

void Bomb::Reflect(engine::scene::TypeBuilder<Bomb>& type) { type.Field("BombType", &Bomb::BombType); }

void Bomb::OnCollisionEnter(const engine::scene::Collision& collision) {
    const engine::scene::Object* other = collision.GameObject.Get();
    // Contacts must be tested before front() is read, which is undefined on an empty list.
    if (other && other->Tag == "Bullet" && !collision.Contacts.empty()) {
        Explosion(collision.Contacts.front().Point);
    }
}

void Bomb::Explosion(glm::vec3 position) {
    engine::scene::Object& self = GetObject();
    if (!self.ActiveInHierarchy()) {
        return;
    }
    // Without a world no event is raised, but the bomb is switched off all the same.
    if (engine::ecs::World* world = Service<engine::ecs::World>::Get()) {
        ExplosionEvent& blast = world->Get<ExplosionEvent>(world->NewEntity());
        blast.Position = position;
        blast.BombType = BombType;
    }
    self.SetActive(false);
}
