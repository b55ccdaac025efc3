#include "game/gravitygun/FindTargetsSystem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/StaticData.h"
#include "game/core/components/SelectedTargetComponent.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/gravitygun/GunUpgrades.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

using engine::physics::Collider;
using engine::physics::Physics;
using engine::physics::Rigidbody;

void FindTargetsSystem::Init() {
    _found.reserve(GravityPoint::HeldReserve);
    // Grows a list the way a long pull does, so that the selection memory holds a block of every
    // size a press asks for before the first press.
    std::pmr::vector<SelectedTarget> warm(&SelectionMemory());
    for (size_t i = 0; i < GravityPoint::HeldReserve; ++i) {
        warm.emplace_back();
    }
}

void FindTargetsSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const PlayerComponent& player = _filter.Get<PlayerComponent>(e);
        const GravityPoint* point = player.GravityPoint.Get();
        const ::Player* owner = player.Player.Get();
        if (!point || !owner) {
            continue;
        }
        // The mass held as of last frame: what this pass adds is counted (and capped) next frame.
        const float held = player.CurentMass;
        const float limit = GunUpgrades::MassLimit(*Static);
        const glm::vec3 centre = point->GetTransform().GetPosition();
        const glm::vec3 eye = owner->GetTransform().GetPosition();
        Physics::OverlapSphere(centre, Static->GunRadius, _found, Static->TargetMask);
        for (Collider* collider : _found) {
            const glm::vec3 toTarget = collider->GetTransform().GetPosition() - eye;
            const float distance = glm::length(toTarget);
            if (Physics::Raycast(eye, toTarget, distance, Static->ObstacleMask)) {
                return; // something stands in the way: no more grabbing this frame
            }
            Rigidbody* body = collider->AttachedRigidbody();
            if (!body) {
                continue; // static geometry on a grabbable layer
            }
            if (held + body->GetMass() > limit) {
                return; // too heavy for what is left: the search stops here
            }
            World->Get<SelectedTargetComponent>(e).SelectedTargets.push_back({collider, body, {}});
        }
    }
}
