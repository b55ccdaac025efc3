#pragma once

#include "engine/ecs/Entity.h"

namespace engine::ecs {

/// A scene behaviour that owns a long-lived entity of its own (the player, an enemy, a coin)
/// says which, so tools can read that entity's components from the object.
class EntityOwner {
public:
    /// The handle kept by the behaviour; null before it has made its entity.
    virtual Entity OwnedEntity() const = 0;

protected:
    ~EntityOwner() = default;
};

} // namespace engine::ecs
