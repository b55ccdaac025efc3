#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// Marks a breakable box, a loose level object: its OnCollision breaks it through the Fracture on the
/// same object on a hard enough knock, and half the time a coin drops out. It has no fields and no
/// code of its own.
class Box : public engine::scene::Component {
public:
    static void Reflect(engine::scene::TypeBuilder<Box>&) {}
};
