#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// On a loose object: once the gun has thrown it (it is on the released layer), raises a
/// CollisionEvent (on an entity of its own) where it hits something at MinSpeed or more along the
/// contact normal, so the landing can be seen. Its own collider is the event's Collider. Boxes
/// knocking together while they are pulled show nothing.
class ImpactReporter : public engine::scene::Component {
public:
    /// Speed into the surface below which a touch shows nothing, m/s. [Limit: >= 0]
    float MinSpeed = 4.0f;

    void OnCollisionEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<ImpactReporter>& type);
};
