/*
 * Builds the scene's pools once and then hands their objects out in rotation. Awake publishes the
 * controller that Instance() returns, and Start fills one queue per tag with inactive objects.
 * SpawnFromPool takes the front object, places it, runs its hooks and puts it at the back straight
 * away, so callers never have to return an object.
 */
#include "game/level/ObjectPoolController.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

ENGINE_REFLECT(ObjectPoolController);

void ObjectPoolController::Reflect(engine::scene::TypeBuilder<ObjectPoolController>& type) {
    type.Field("pools", &ObjectPoolController::pools);
}

void ObjectPoolController::Awake() { _instance = this; }

void ObjectPoolController::Start() {
    poolDictionary.clear();
    for (const Pool& pool : pools) {
        if (poolDictionary.contains(pool.tag)) {
            engine::Log::Write("Pool with tag " + pool.tag + " is listed twice; the first one is kept.");
            continue;
        }
        // operator[] adds the tag even if no object can be made, so a later spawn reports an empty
        // pool and not an unknown tag. A std::map keeps its elements in place as others are added,
        // so the queue given to SetPool stays valid while later pools are built.
        BuildPool(pool, poolDictionary[pool.tag]);
    }
}

void ObjectPoolController::BuildPool(const Pool& pool, PoolQueue& queue) {
    const engine::scene::Template* prefab = pool.prefab.Get();
    if (!prefab) {
        engine::Log::Write("Pool with tag " + pool.tag + " has no prefab; it stays empty.");
        return;
    }
    engine::scene::SceneManager& scenes = GetObject().GetManager();
    bool toldUnpooled = false;
    for (int i = 0; i < pool.size; ++i) {
        engine::scene::Object* instance = scenes.Instantiate(*prefab);
        if (!instance) {
            return; // the template does not load; Instantiate said why
        }
        if (IPooledObject* pooled = instance->GetComponent<IPooledObject>()) {
            pooled->SetPool(queue);
            queue.push(instance);
        } else if (!toldUnpooled) {
            engine::Log::Write("Pool with tag " + pool.tag + ": '" + prefab->AssetPath() +
                               "' has no ObjectPool component, so its instances stay out of the pool.");
            toldUnpooled = true;
        }
        // Also reached by instances kept out of the queue, so they do not show up in the level.
        instance->SetActive(false);
    }
}

engine::scene::Object* ObjectPoolController::SpawnFromPool(const std::string& tag, glm::vec3 position,
                                                           glm::quat rotation) {
    const auto found = poolDictionary.find(tag);
    if (found == poolDictionary.end()) {
        engine::Log::Write("Pool with tag " + tag + " doesnt excist.");
        return nullptr;
    }
    PoolQueue& queue = found->second;
    // An object destroyed since (by its own stop action, say) has left the pool for good.
    while (!queue.empty() && !queue.front()) {
        queue.pop();
    }
    if (queue.empty()) {
        engine::Log::Write("Pool with tag " + tag + " has no object to hand out.");
        return nullptr;
    }
    // Off the queue while its hooks run, so a hook that asks this pool again gets the next object.
    engine::scene::Object* object = queue.front().Get();
    queue.pop();
    // The object may still be in use from an earlier spawn. Switching it off first means it is
    // activated afresh, and only once it is in its new place.
    object->SetActive(false);
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(rotation);
    object->SetActive(true);
    if (IPooledObject* pooled = object->GetComponent<IPooledObject>()) {
        pooled->OnObjectSpawn();
        pooled->SetPool(queue);
    }
    // A hook may have destroyed the object; it is then not queued again.
    if (object->IsDestroyed()) {
        return nullptr;
    }
    // With A, B and C in the pool, the fourth spawn gets A again, even if it is still in use.
    queue.push(object);
    return object;
}
