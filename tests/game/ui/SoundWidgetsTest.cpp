/*
 * Checks the sound and vibration toggle widget and the lifetime of sound managers, using a real
 * engine and the stored preferences. The toggle reads its switches from the preferences when it
 * starts, and each flip writes the new value and swaps the icon. Values therefore have to be
 * stored before the first frame runs.
 */
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/ui/SoundManager.h"
#include "game/ui/SoundVibroToggle.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::prefs::Prefs;

class SoundWidgetsTest : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();

    void SetUp() override { Prefs::DeleteAll(); }
    void TearDown() override { Prefs::DeleteAll(); }

    // Sprites and images are assigned after the component is added, so the icons are right only
    // once a frame has run.
    SoundVibroToggle& MakeToggle() {
        engine::scene::Object& root = scenes.CreateObject("Toggle");
        auto& toggle = root.AddComponent<SoundVibroToggle>();
        toggle.SoundOnSprite = "sound_on.png";
        toggle.SoundOffSprite = "sound_off.png";
        toggle.VibroOnSprite = "vibro_on.png";
        toggle.VibroOffSprite = "vibro_off.png";
        toggle.SoundImageComponent = &scenes.CreateObject("Sound", &root).AddComponent<engine::ui::Image>();
        toggle.VibroImageComponent = &scenes.CreateObject("Vibro", &root).AddComponent<engine::ui::Image>();
        return toggle;
    }
};

TEST_F(SoundWidgetsTest, TheToggleShowsTheStoredIconsAndEachButtonFlipsOnlyItsOwnSwitch) {
    // Only the vibration switch is stored; the sound switch is left absent to test its default.
    Prefs::SetInt("VibroOn", 0);
    Prefs::SetInt("Music", 100);
    SoundVibroToggle& toggle = MakeToggle();
    engine.Tick(1.0f / 60);
    EXPECT_EQ(toggle.SoundImageComponent->Sprite, "sound_on.png") << "absent reads as on";
    EXPECT_EQ(toggle.VibroImageComponent->Sprite, "vibro_off.png");

    toggle.SoundToggle();
    // The fallback of -1 is neither switch value, so a missing key cannot pass for a stored 0 or
    // 1.
    EXPECT_EQ(Prefs::GetInt("SoundOn", -1), 0);
    EXPECT_EQ(toggle.SoundImageComponent->Sprite, "sound_off.png");
    toggle.SoundToggle();
    EXPECT_EQ(Prefs::GetInt("SoundOn", -1), 1);
    EXPECT_EQ(toggle.SoundImageComponent->Sprite, "sound_on.png");

    toggle.VibroToggle();
    EXPECT_EQ(Prefs::GetInt("VibroOn", -1), 1);
    EXPECT_EQ(toggle.VibroImageComponent->Sprite, "vibro_on.png");
    EXPECT_EQ(Prefs::GetInt("Music", -1), 100) << "the widget's switches leave the music alone";
    EXPECT_FALSE(Prefs::HasKey("Vibrations")) << "nor the haptics switch";
}

TEST_F(SoundWidgetsTest, TheFirstSoundManagerIsTheInstanceAndEverySoundManagerOutlivesASceneLoad) {
    ASSERT_TRUE(scenes.LoadSceneNow("Sample"));
    auto& first = scenes.CreateObject("Sounds").AddComponent<SoundManager>();
    // The second manager neither replaces the first as the instance nor is removed as a duplicate.
    scenes.CreateObject("MoreSounds").AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance(), &first);

    ASSERT_TRUE(scenes.LoadSceneNow("Sample"));
    // Destroyed objects are freed at the end of a frame, so a frame is run before looking for the
    // two survivors.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(SoundManager::Instance(), &first);
    EXPECT_NE(scenes.FindObject("Sounds"), nullptr);
    EXPECT_NE(scenes.FindObject("MoreSounds"), nullptr);
}

} // namespace
