#include "game/gravitygun/ShootSystem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/gravitygun/GunLayers.h"
#include "game/gravitygun/GunUpgrades.h"
#include "game/gravitygun/OnCollision.h"

#include <glm/geometric.hpp>

#include <optional>

using engine::physics::Rigidbody;
using engine::physics::SpringJoint;

namespace {

/// Forward roll given to a thrown body, rad/s: it tumbles in flight and lands on an edge, which
/// bites into the ground, instead of skating on a flat face.
constexpr float ThrowTumble = 9.0f;

/// The impact force at which a fired bomb goes off.
constexpr float FiredBombThreshold = 100.0f;

/// Lets go of a held body where it is: off the gravity point, no drag from now on, on the
/// released layer, its spring gone. With a velocity it is thrown.
void Release(Rigidbody& body, SpringJoint& joint, std::optional<glm::vec3> velocity) {
    body.GetTransform().SetParent(nullptr, true);
    if (velocity) {
        body.SetVelocity(*velocity);
        const glm::vec3 axis = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), *velocity);
        if (glm::length(axis) > 1e-4f) {
            body.AddTorque(glm::normalize(axis) * ThrowTumble, engine::physics::ForceMode::VelocityChange);
        }
    }
    body.SetDrag(0.0f);
    body.GetObject().SetLayer(GunLayers::Released);
    joint.GetObject().GetManager().Destroy(joint);
}

} // namespace

void ShootSystem::Run() {
    if (Runtime->GameState == GameState::Play) {
        for (engine::ecs::Entity e : _fireFilter) {
            for (const SelectedTarget& target : _fireFilter.Get<SelectedTargetComponent>(e).SelectedTargets) {
                Rigidbody* body = target.Rigidbody.Get();
                if (!body) {
                    continue; // destroyed while held
                }
                if (SpringJoint* joint = target.SpringJoint.Get()) {
                    // Every object leaves along the gravity point's axis at the same speed.
                    const Rigidbody* point = joint->ConnectedBody.Get();
                    std::optional<glm::vec3> velocity;
                    if (point) {
                        velocity = point->GetTransform().Forward() * GunUpgrades::ShotSpeed(*Static);
                    }
                    // Without the gravity point's body there is no axis: let it go without a push.
                    Release(*body, *joint, velocity);
                }
                // A fired bomb goes off on its first hard landing, whatever it was set to lying.
                if (const engine::physics::Collider* collider = target.Collider.Get(); collider && collider->GetObject().Tag == "Bomb") {
                    if (auto* onCollision = collider->GetObject().GetComponent<OnCollision>()) {
                        onCollision->ForceThreshold = FiredBombThreshold;
                    }
                }
            }
            World->Del<SelectedTargetComponent>(e);
        }
    }
    if (Runtime->GameState == GameState::Win || Runtime->GameState == GameState::Lose) {
        for (engine::ecs::Entity e : _dropFilter) {
            for (const SelectedTarget& target : _dropFilter.Get<SelectedTargetComponent>(e).SelectedTargets) {
                Rigidbody* body = target.Rigidbody.Get();
                SpringJoint* joint = target.SpringJoint.Get();
                if (body && joint) {
                    Release(*body, *joint, std::nullopt); // dropped where it hangs
                }
            }
            World->Del<SelectedTargetComponent>(e);
        }
    }
}
