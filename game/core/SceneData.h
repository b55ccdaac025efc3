#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <vector>

class Player;
class Boss;
namespace engine::render {
class Camera;
}

/// The level's editor-set references; the game only reads them.
class SceneData : public engine::scene::Component {
public:
    engine::scene::Ref<engine::render::Camera> Camera;
    engine::scene::Ref<::Player> Player;
    engine::scene::Ref<::Boss> Boss;
    std::vector<engine::scene::Ref<::Boss>> Bosses;
    engine::scene::Ref<engine::scene::Object> LockDoor; // removed once every boss is dead
    bool AllEnemiesTriggered = false;

    static void Reflect(engine::scene::TypeBuilder<SceneData>& type);
};
