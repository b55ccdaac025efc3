/*
 * Puts a short message on a toast panel. Show only posts a job with a copy of the text; the job
 * finds a live ToastMgr and calls Display, which makes the panel if none is set and fills in the
 * label.
 */
#include "game/publishing/ToastMgr.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/publishing/ToastFade.h"

ENGINE_REFLECT(ToastMgr);

void ToastMgr::Reflect(engine::scene::TypeBuilder<ToastMgr>& type) {
    type.Field("toastText", &ToastMgr::toastText)
        .Field("panel", &ToastMgr::panel)
        .Method("Show", static_cast<void (ToastMgr::*)(const std::string&)>(&ToastMgr::Show));
}

void ToastMgr::Show(const std::string& mess, std::function<void()>) {
    engine::Engine* running = engine::Engine::Current();
    // With no engine there is no job queue, and the message is dropped.
    if (!running) {
        return;
    }
    engine::scene::Ref<ToastMgr> self(this);
    running->Jobs().Post([self, mess] {
        // The toast this was asked of may have gone with a scene load since; the live one shows it.
        ToastMgr* live = self.Get();
        if (!live) {
            live = Instance();
        }
        if (live) {
            live->Display(mess);
        }
    });
}

void ToastMgr::Display(const std::string& mess) {
    if (!panel) {
        engine::scene::SceneManager& scenes = GetObject().GetManager();
        // A failed load and an asset that is not a Template both end as null here. The panel then
        // stays empty, so the next message tries again.
        auto* prefab = dynamic_cast<engine::scene::Template*>(scenes.Assets().TryLoad(PanelTemplate));
        engine::scene::Object* made = prefab ? scenes.Instantiate(*prefab, &GetObject()) : nullptr;
        if (!made) {
            engine::Log::Write(std::string("Toast not shown: no panel (") + PanelTemplate + " did not load)");
            return;
        }
        panel = made;
    }
    if (!toastText) {
        toastText = panel->GetComponentInChildren<engine::ui::Text>();
    }
    panel->SetActive(true);
    // A message that comes while the panel is still up or fading needs this to get full Alpha and
    // a whole hold time.
    if (ToastFade* fade = panel->GetComponent<ToastFade>()) {
        fade->Restart();
    }
    if (toastText) {
        toastText->SetText(mess);
    }
}
