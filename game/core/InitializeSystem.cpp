#include "game/core/InitializeSystem.h"

#include "engine/platform/Engine.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/MoneyCollectEvent.h"
#include "game/core/components/OverloadFlag.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/SelectedTargetComponent.h"
#include "game/core/components/ShootEvent.h"
#include "game/ui/AudioPlayer.h"

void InitializeSystem::Init() {
    Runtime->GameState = GameState::BeforePlay;
    // What a pull, a shot and a stream of coins add in a frame, so that the first of them takes
    // nothing from the heap: the player's gun state, and one-frame events (a coin each).
    World->Reserve<PlayerComponent, FindTargetsEvent, SelectedTargetComponent, OverloadFlag, ShootEvent>(1);
    World->Reserve<MoneyCollectEvent>(CoinsPerFrame);
    World->Reserve<CollisionEvent>(CoinsPerFrame);
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        return;
    }
    engine::scene::SceneManager& scenes = engine->Scenes();
    AudioPlayer* player = scenes.FindObjectOfType<AudioPlayer>();
    if (!player && Static->AudioPlayerPrefab) {
        if (engine::scene::Object* made = scenes.Instantiate(*Static->AudioPlayerPrefab)) {
            scenes.KeepAlive(*made);
            player = made->GetComponent<AudioPlayer>();
        }
    }
    Runtime->AudioPlayer = player;
}
