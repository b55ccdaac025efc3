/*
 * Checks what a Fader sets up when its scene loads. Each test writes a scene file with its own
 * settings, loads it and reads the white box, the animator's parameters and the shared values
 * before any engine frame runs. Only the fade itself needs time, and the test steps the animator
 * by hand for it.
 */
#include "game/core/Fader.h"
#include "engine/anim/Animator.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A fader on the game's fader controller with the given settings, loaded as a scene of its own.
class FaderTest : public ::testing::Test {
protected:
    // The real assets are linked in because the scene refers to the game's own fader controller.
    test_support::EngineFixture assets{{.CopiedFiles = {}, .LinkRealAssets = true}};

    // The settings are pasted in as JSON members after a comma, so they must not be empty or end
    // in a comma. The box starts at alpha 0 in the file, so an opaque box can only be the fader's
    // doing.
    engine::scene::Object& Load(const std::string& settings) {
        assets.Write("test/Faded.json", R"({"objects": [{"name": "Fader", "components": [
            {"type": "Animator", "Controller": {"asset": "anim/ui/Fader.json"}},
            {"type": "Fader", "WhiteBox": {"ref": "box"}, )" +
                                              settings + R"(}],
            "children": [{"id": "box", "name": "WhiteBox", "components": [{"type": "Image", "Color": [1, 1, 1, 0]}]}]}]})");
        // An ASSERT cannot be used here, as it needs a function that returns void.
        EXPECT_TRUE(assets.Scenes().LoadSceneFile((assets.Root() / "test/Faded.json").string()));
        return assets.Find("Fader");
    }
    static glm::vec4 Box(engine::scene::Object& fader) {
        return fader.GetComponent<Fader>()->WhiteBox->Color;
    }
};

TEST_F(FaderTest, AFadeOutStartsOnOpaqueWhiteAndTheAnimationTakesItAwayAtOneOverItsDuration) {
    engine::scene::Object& fader = Load(
        R"("NeedFadeOut": true, "FadeOutDuration": 0.25, "FadeInDuration": 0.4, "WhiteScreenDelay": 0.1)");
    engine::anim::Animator& animator = *fader.GetComponent<engine::anim::Animator>();
    EXPECT_EQ(Box(fader), glm::vec4(1.0f));
    // The parameter is a rate, not a time: 1 / 0.25 = 4.
    EXPECT_FLOAT_EQ(animator.GetFloat("FadeDuration"), 4.0f);
    EXPECT_TRUE(animator.IsTriggerSet("FadeOUT"));
    EXPECT_EQ(Fader::SharedAnimator(), &animator);
    EXPECT_FLOAT_EQ(Fader::SharedFadeInDuration(), 0.4f);
    EXPECT_FLOAT_EQ(Fader::SharedWhiteScreenDelay(), 0.1f);

    // A step of no time uses up the trigger without advancing the fade, so the next 0.125 of 0.25
    // seconds lands on alpha 0.5.
    animator.Step(0.0f);   // the trigger takes it into the fade
    animator.Step(0.125f); // half of it
    EXPECT_NEAR(Box(fader).a, 0.5f, 1e-3f);
}

TEST_F(FaderTest, WithoutAFadeOutOrWithNoTimeForItTheSceneShowsAtOnce) {
    // A duration of 0 has no finite rate, so it must act like no fade-out: the box stays clear and
    // the trigger unset.
    const std::pair<const char*, const char*> cases[] = {
        {"no fade-out asked", R"("NeedFadeOut": false, "FadeOutDuration": 0.5)"},
        {"a fade of no time", R"("NeedFadeOut": true, "FadeOutDuration": 0)"},
    };
    for (const auto& [name, settings] : cases) {
        engine::scene::Object& fader = Load(settings);
        EXPECT_FLOAT_EQ(Box(fader).a, 0.0f) << name;
        EXPECT_FALSE(fader.GetComponent<engine::anim::Animator>()->IsTriggerSet("FadeOUT")) << name;
    }
}

} // namespace
