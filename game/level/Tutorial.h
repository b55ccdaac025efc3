#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

/// A hint pointing at an object; it hides for good once the gun grabs that object.
class Tutorial : public engine::scene::Component {
public:
    engine::scene::Ref<engine::scene::Object> GameObject;

    void Update() override;

    static void Reflect(engine::scene::TypeBuilder<Tutorial>& type);
};
