#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::ui {
class CanvasGroup;
class Image;
} // namespace engine::ui

/// What the boot scene shows while Boot waits: the title art and a loading bar that fills over
/// Boot's wait. Its object lives on into the level (it needs a KeepAlive), covers the level's first
/// frame and fades away over FadeSeconds of real time (the menu freezes game time), then removes
/// itself.
class BootScreen : public engine::scene::Component {
public:
    /// A filled image; its FillAmount goes from 0 to 1 over Boot::WaitSeconds of game time.
    engine::scene::Ref<engine::ui::Image> LoadingBar;
    /// The group whose Alpha fades the whole screen out once the level is there.
    engine::scene::Ref<engine::ui::CanvasGroup> Group;
    /// Real seconds of the fade into the level. [Limit: > 0; otherwise the screen goes at once]
    float FadeSeconds = 0.5f;

    void Start() override;
    void Update() override;
    static void Reflect(engine::scene::TypeBuilder<BootScreen>& type);

private:
    double _start = 0.0;
    std::string _bootScene;
    bool _fading = false;
};
