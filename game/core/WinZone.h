#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

class Lift;

/// The trigger at a lift that ends the level. Whatever enters it is tested three times in turn,
/// not as alternatives: the player is sent to the lift (a MoveToLiftComponent naming Lift), a
/// secret is handed in (a SecretEvent at its place; the secret goes), an enemy burns (an
/// ImmolationEvent at its collider; the enemy its Parent names goes).
class WinZone : public engine::scene::Component {
public:
    engine::scene::Ref<::Lift> Lift;

    void OnTriggerEnter(const engine::scene::Collision& collision) override;
    static void Reflect(engine::scene::TypeBuilder<WinZone>& type);
};
