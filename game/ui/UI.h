#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/UIScreen.h"
#include "game/util/IClientEventListener.h"

namespace engine::anim {
class Animator;
}
class MenuScreen;
class GameScreen;
class WinScreen;
class LoseScreen;
class SceneData;

/// The root of the game's screens. It survives scene loads when its template carries KeepAlive;
/// Game finds it through the service registry or makes it from StaticData.UIPrefab.
class UI : public UIScreen, public IClientEventListener {
public:
    engine::scene::Ref<::MenuScreen> MenuScreen;
    engine::scene::Ref<::GameScreen> GameScreen;
    engine::scene::Ref<::WinScreen> WinScreen;
    engine::scene::Ref<::LoseScreen> LoseScreen;
    /// The full-screen curtain between levels, played by its bool "Start".
    engine::scene::Ref<engine::anim::Animator> TransitionAnimator;
    engine::scene::Ref<engine::scene::Object> ObjChestScreen;
    engine::scene::Ref<engine::scene::Object> ObjSettingScreen;

    /// Game seconds between a restart press and its RestartEvent, which the curtain closes over.
    static constexpr double RestartDelay = 0.6;

    /// Starts the full-screen transition (the curtain's "Start"; skipped without a curtain). The
    /// curtain is taken away once the next level is there, under that level's fade from white.
    void TransitionStart();
    /// Bound to the restart buttons: transition, RestartDelay of game time, the advertisements,
    /// then a RestartEvent. Cut off if this object is destroyed during the wait, and dropped if
    /// another level has loaded meanwhile (the UI outlives its level).
    void RestartLevel();

    void Awake() override;
    /// Notices a new level: the curtain closed over the last one goes.
    void Update() override;
    void OnDestroy() override;
    void OnClientEventHandler(ClientEventType type, std::span<const std::any> param) override;

    static void Reflect(engine::scene::TypeBuilder<UI>& type);

private:
    engine::routine::Routine Restart();

    engine::scene::Ref<SceneData> _level; // the level the curtain last saw
};
