/*
 * Ties the screens together: it opens the chest and settings pop-ups on client events, gives
 * buttons their click sound and works the transition curtain. RestartLevel starts a routine that
 * closes the curtain, waits RestartDelay and raises RestartEvent if the same level still runs. The
 * root UI outlives a level, so Update compares the current SceneData with the one it last saw and
 * reopens the curtain when a new one appears.
 */
#include "game/ui/UI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/core/Events.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/Service.h"
#include "game/core/components/RestartEvent.h"
#include "game/publishing/Advertising.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LevelToken.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/WinScreen.h"
#include "game/util/EventManager.h"

ENGINE_REFLECT(UI);

void UI::Reflect(engine::scene::TypeBuilder<UI>& type) {
    type.Field("MenuScreen", &UI::MenuScreen)
        .Field("GameScreen", &UI::GameScreen)
        .Field("WinScreen", &UI::WinScreen)
        .Field("LoseScreen", &UI::LoseScreen)
        .Field("TransitionAnimator", &UI::TransitionAnimator)
        .Field("ObjChestScreen", &UI::ObjChestScreen)
        .Field("ObjSettingScreen", &UI::ObjSettingScreen)
        .Method("TransitionStart", &UI::TransitionStart)
        .Method("RestartLevel", &UI::RestartLevel);
}

namespace {
/// Every button of the screens clicks audibly; the audio player is looked up at the click, since
/// the root UI outlives the level whose data names it.
void AddClickSounds(engine::scene::Object& object) {
    if (auto* button = object.GetComponent<engine::ui::Button>()) {
        button->AddListener([] {
            const RuntimeData* runtime = Service<RuntimeData>::Get();
            if (AudioPlayer* audio = runtime ? runtime->AudioPlayer.Get() : nullptr) {
                audio->PlayClick();
            }
        });
    }
    // The recursion reaches nested buttons at any depth. It starts from Awake, so a button added
    // to the tree later gets no click sound here.
    for (const engine::scene::Transform* child : object.GetTransform().Children()) {
        AddClickSounds(child->GetObject());
    }
}
} // namespace

void UI::Awake() {
    EventManager& bus = EventManager::Instance();
    bus.RegisterClientEventListener(ClientEventType::ShowChestScreen, this);
    bus.RegisterClientEventListener(ClientEventType::ShowSettingScreen, this);
    if (ObjChestScreen) {
        ObjChestScreen->SetActive(false);
    }
    AddClickSounds(GetObject());
}

void UI::OnDestroy() {
    EventManager& bus = EventManager::Instance();
    bus.UnRegisterClientEventListener(ClientEventType::ShowChestScreen, this);
    bus.UnRegisterClientEventListener(ClientEventType::ShowSettingScreen, this);
}

// Only opens the pop-ups; the settings one hides itself in SettingScreen::Close.
void UI::OnClientEventHandler(ClientEventType type, std::span<const std::any>) {
    if (type == ClientEventType::ShowSettingScreen && ObjSettingScreen) {
        ObjSettingScreen->SetActive(true);
    } else if (type == ClientEventType::ShowChestScreen && ObjChestScreen) {
        ObjChestScreen->SetActive(true);
    }
}

void UI::Update() {
    SceneData* level = Service<SceneData>::Get();
    // With no SceneData the last one stays noted and the curtain is left as it is until the next
    // level's data arrives.
    if (!level || level == _level.Get()) {
        return;
    }
    // Noted so that the reset happens once per level; repeated in each frame, it would reopen a
    // curtain that TransitionStart had just closed.
    _level = engine::scene::Ref<SceneData>(level);
    // The UI lives on into the next level, so the curtain that closed over the last one is reset
    // here rather than by the load.
    if (engine::anim::Animator* curtain = TransitionAnimator.Get()) {
        curtain->SetBool("Start", false);
    }
}

void UI::TransitionStart() {
    engine::Log::Write("TransitionStart");
    if (engine::anim::Animator* curtain = TransitionAnimator.Get()) {
        // Stays set until Update meets a new SceneData, so a repeated call changes nothing.
        curtain->SetBool("Start", true);
    }
}

void UI::RestartLevel() { StartRoutine(Restart()); }

engine::routine::Routine UI::Restart() {
    engine::Log::Write("Restart");
    // The curtain is closed on the UI registered as the service, which need not be the instance
    // running this routine.
    if (UI* root = Service<UI>::Get()) {
        root->TransitionStart();
    }
    // Taken before the wait, so that StillRunning asks about the level in which the restart was
    // requested. Taken after it, the token would name whichever level had loaded meanwhile and the
    // check could not tell them apart.
    const LevelToken level = LevelToken::Current();
    co_await engine::routine::WaitSeconds{RestartDelay};
    if (!level.StillRunning()) {
        engine::Log::Write("Restart dropped: another level has loaded");
        co_return;
    }
    // Advertising is optional here: with none installed the restart still goes ahead.
    if (Advertising* ads = Advertising::Installed()) {
        ads->ShowBanner("0");
        ads->ShowInters();
    }
    // Raised only past the check above, since after a level change the event would restart the new
    // level instead.
    RaiseEvent<RestartEvent>();
}
