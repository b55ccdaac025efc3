#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// A kill volume: what enters its trigger is destroyed; a solid contact destroys the object this
/// destroyer's transform hangs under (a falling hazard that goes with what it hits).
class Destroyer : public engine::scene::Component {
public:
    void OnTriggerEnter(const engine::scene::Collision& collision) override;
    void OnCollisionEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<Destroyer>& type);
};
