/*
 * Reports clicks on its object's button to analytics. Start registers a listener and keeps its id;
 * a click looks the object's name up in a fixed table and sends the event found through
 * SDKManager; OnDestroy removes the listener. A name that matches nothing sends nothing.
 */
#include "game/publishing/GameButtons.h"

#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "game/publishing/CustomeEventName.h"
#include "game/publishing/SDKManager.h"

#include <array>
#include <utility>

ENGINE_REFLECT(GameButtons);

void GameButtons::Reflect(engine::scene::TypeBuilder<GameButtons>& type) {
    type.Method("OnClickBtn", &GameButtons::OnClickBtn);
}

const char* GameButtons::EventFor(std::string_view name) {
    // In this order: the first part found wins.
    static constexpr std::array<std::pair<std::string_view, const char*>, 5> Parts{{
        {"HomeReturn_Bt", CustomeEventName::MainUI_show},
        {"StartGame_Bt", CustomeEventName::MainUI_Start_Click},
        {"SelectLv_Bt", CustomeEventName::MainUI_GameSel_Click},
        {"TiShi_Bt", CustomeEventName::promote_Vclick},
        {"GetAnswerTip_Bt", CustomeEventName::video_promote_Vclick},
    }};
    for (const auto& [part, event] : Parts) {
        // Matches anywhere in the name and is case-sensitive: "StartGame_Bt (1)" still gives
        // MainUI_Start_Click.
        if (name.find(part) != std::string_view::npos) {
            return event;
        }
    }
    return nullptr;
}

void GameButtons::Start() {
    if (engine::ui::Button* button = GetObject().GetComponent<engine::ui::Button>()) {
        // The lambda captures this, so the listener must not outlive the component.
        _listener = button->AddListener([this] { OnClickBtn(); });
    }
}

void GameButtons::OnDestroy() {
    // When Start found no button, _listener is still -1 and there is nothing to remove.
    if (engine::ui::Button* button = GetObject().GetComponent<engine::ui::Button>();
        button && _listener >= 0) {
        button->RemoveListener(_listener);
    }
}

void GameButtons::OnClickBtn() {
    if (const char* event = EventFor(GetObject().Name)) {
        if (SDKManager* sdk = SDKManager::Instance()) {
            sdk->UmCustomeEvent(event);
        }
    }
}
