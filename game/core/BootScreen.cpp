#include "game/core/BootScreen.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/Boot.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(BootScreen);

void BootScreen::Reflect(engine::scene::TypeBuilder<BootScreen>& type) {
    type.Field("LoadingBar", &BootScreen::LoadingBar)
        .Field("Group", &BootScreen::Group)
        .Field("FadeSeconds", &BootScreen::FadeSeconds);
}

namespace {
// The level's first frame can take long (its navmesh is built on load); a longer step would cut
// the fade short, so the fade never moves on by more than this per frame.
constexpr float LongestFadeStep = 1.0f / 30.0f;
} // namespace

void BootScreen::Start() {
    _start = engine::Time::GameTime();
    _bootScene = GetObject().GetManager().ActiveSceneName();
    if (LoadingBar) {
        LoadingBar->FillAmount = 0.0f;
    }
}

void BootScreen::Update() {
    if (!_fading) {
        const double elapsed = engine::Time::GameTime() - _start;
        if (LoadingBar) {
            LoadingBar->FillAmount = static_cast<float>(std::clamp(elapsed / Boot::WaitSeconds, 0.0, 1.0));
        }
        _fading = GetObject().GetManager().ActiveSceneName() != _bootScene;
        if (!_fading) {
            return;
        }
        if (LoadingBar) {
            LoadingBar->FillAmount = 1.0f;
        }
    }
    float alpha = 0.0f;
    if (Group && std::isfinite(FadeSeconds) && FadeSeconds > 0.0f) {
        const float step = std::min(engine::Time::UnscaledDeltaTime(), LongestFadeStep);
        alpha = Group->Alpha - step / FadeSeconds;
        Group->Alpha = std::max(alpha, 0.0f);
    }
    if (alpha <= 0.0f) {
        GetObject().GetManager().Destroy(GetObject());
    }
}
