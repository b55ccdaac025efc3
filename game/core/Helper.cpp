/*
 * Loads the level scene that matches the saved progress, and switches the kinematic flag on lists
 * of bodies.
 */
#include "game/core/Helper.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "game/core/Levels.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/ui/Progress.h"

void Helper::LoadLevel() {
    StaticData* data = Service<StaticData>::Get();
    const Levels* levels = data ? data->Levels.Get() : nullptr;
    engine::Engine* engine = engine::Engine::Current();
    // One check covers three cases: no StaticData registered, no level list in it, and no running
    // engine.
    if (!levels || !engine) {
        engine::Log::Write("No level list is registered, so no level can be loaded");
        return;
    }
    // IndexFor keeps the index inside a validated list, so the bounds-checked operator[] does not
    // throw.
    engine->Scenes().LoadScene((*levels)[levels->IndexFor(Progress::CurrentLevel())]);
}

void Helper::LoadLevel(bool) { LoadLevel(); }

void Helper::RigidbodyKinematic(const std::vector<engine::scene::Ref<engine::physics::Rigidbody>>& bodies,
                                bool isKinematic) {
    for (const auto& body : bodies) {
        if (body) {
            body->SetIsKinematic(isKinematic);
        }
    }
}
