#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// The persistent anchor placed in the first scene: exactly one lives for the whole run; a copy
/// that arrives later (the first scene loaded again) removes its own object.
class LoadHelper : public engine::scene::Component {
public:
    void Awake() override;
    static void Reflect(engine::scene::TypeBuilder<LoadHelper>&) {}
};
