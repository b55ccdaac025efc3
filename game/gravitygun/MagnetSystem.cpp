/*
 * Hangs the selected objects on the gravity point. For each player in the filter, Run walks the
 * list that FindTargetsSystem fills and ties every object without a spring to the point's body.
 * Having a SpringJoint is the mark of being held, so the whole list can be walked again each frame
 * without repeating the work.
 */
#include "game/gravitygun/MagnetSystem.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/Object.h"
#include "game/core/StaticData.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/gravitygun/GunLayers.h"

using engine::physics::SpringJoint;

void MagnetSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        SelectedTargetComponent& selection = _filter.Get<SelectedTargetComponent>(e);
        GravityPoint* point = _filter.Get<PlayerComponent>(e).GravityPoint.Get();
        if (!point) {
            continue;
        }
        engine::physics::Rigidbody* anchor = point->Rigidbody.Get();
        if (!anchor) {
            // A spring without a connected body would pull towards the world origin instead.
            if (!_reportedNoAnchor) {
                engine::Log::Write("GravityPoint on '" + point->GetObject().Path() +
                                   "' has no Rigidbody to hang objects on; nothing is pulled");
                // Run does not reset this, so the message is logged once and not every frame, even
                // if several points lack a body.
                _reportedNoAnchor = true;
            }
            continue;
        }
        for (SelectedTarget& target : selection.SelectedTargets) {
            engine::physics::Collider* collider = target.Collider.Get();
            if (!collider) {
                continue;
            }
            engine::scene::Object& object = collider->GetObject();
            if (object.GetComponent<SpringJoint>()) {
                continue; // already hanging (also when listed a second time)
            }
            collider->GetTransform().SetParent(&point->GetTransform(), true);
            // ImpactReporter reports only on the released layer, so held objects knocking together
            // raise no events.
            object.SetLayer(GunLayers::Held);
            SpringJoint& joint = object.AddComponent<SpringJoint>();
            joint.Spring = Static->SpringPower;
            joint.Damper = Static->SpringDamper;
            // Turned off so that the zero ConnectedAnchor below holds. With both anchors at zero,
            // the spring draws the object's origin towards the origin of the point's body.
            joint.AutoConfigureConnectedAnchor = false;
            joint.Anchor = glm::vec3(0.0f);
            joint.ConnectedAnchor = glm::vec3(0.0f);
            joint.MinDistance = Static->SpringMinDistance;
            joint.MaxDistance = Static->SpringMaxDistance;
            joint.ConnectedBody = anchor;
            // Fills the link that FindTargetsSystem left empty. A second entry for the same object
            // is skipped above, so its link stays empty and code reading the list must allow for
            // that.
            target.SpringJoint = &joint;
        }
    }
}
