#include "game/core/InitializeSystem.h"

#include "engine/platform/Engine.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/ui/AudioPlayer.h"

void InitializeSystem::Init() {
    Runtime->GameState = GameState::BeforePlay;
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
