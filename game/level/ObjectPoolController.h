#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/level/IPooledObject.h"
#include "game/level/Pool.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

/// The scene's object pools: every coin, effect, bullet and key the level hands out during play is
/// made here when the scene starts and reused from then on, so nothing of that kind is made or
/// freed while playing. A pool never grows: once all its objects are out, the oldest one is moved.
class ObjectPoolController : public engine::scene::Component {
public:
    std::vector<Pool> pools; // in order; a tag listed twice keeps its first definition
    std::map<std::string, PoolQueue> poolDictionary;

    /// The controller of the loaded scene, or nullptr when the scene has none.
    static ObjectPoolController* Instance() { return _instance.Get(); }

    /// The front object of the tag's pool, deactivated, placed, activated and moved to the back
    /// of its queue. nullptr (after one log line) for a tag no pool has or a pool with nothing in it.
    engine::scene::Object* SpawnFromPool(const std::string& tag, glm::vec3 position, glm::quat rotation);

    void Awake() override;
    void Start() override;

    static void Reflect(engine::scene::TypeBuilder<ObjectPoolController>& type);

private:
    void BuildPool(const Pool& pool, PoolQueue& queue);

    static inline engine::scene::Ref<ObjectPoolController> _instance;
};
