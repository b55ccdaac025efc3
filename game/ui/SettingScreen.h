#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Button;
} // namespace engine::ui

/// The settings pop-up: the vibration and music switches, each with an "on" mark, and a close
/// button. The switches write the preferences store at once, so they hold through a relaunch.
class SettingScreen : public engine::scene::Component {
public:
    engine::scene::Ref<engine::ui::Button> BtnToggle;  // vibration switch
    engine::scene::Ref<engine::scene::Object> ObjSign;  // vibration "on" mark
    engine::scene::Ref<engine::ui::Button> BtnToggle2; // music switch
    engine::scene::Ref<engine::scene::Object> ObjSign2; // music "on" mark
    engine::scene::Ref<engine::ui::Button> BtnClose;

    void ToggleVibration();
    /// Off stores 0 and mutes the track at once; on stores 100 and restarts it.
    void ToggleMusic();
    void Close();
    /// Shows both marks as the store has them.
    void RefreshMarks();

    void Start() override;
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<SettingScreen>& type);
};
