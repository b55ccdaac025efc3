/*
 * Tests the root UI on a running level: the timed restart sequence and the pop-ups opened by
 * events on the bus. A restart sets the curtain's animator flag at once, waits in game time, then
 * asks for the ads and raises the restart event. The fixture first lets the level start with its
 * menu, then restores the time scale and installs the recording ads.
 */
#include "game/ui/UI.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Service.h"
#include "game/publishing/Advertising.h"
#include "game/util/EventManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records both kinds of request in one list, so their relative order can be checked.
class RecordingAds : public Advertising {
public:
    std::vector<std::string> Calls;
    void ShowBanner(const std::string& placement) override { Calls.push_back("banner " + placement); }
    void ShowInters() override { Calls.push_back("inters"); }
};

/// The sample level with the real root UI, in play.
class RootUITest : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();
    RecordingAds ads;
    UI* ui = nullptr;

    void SetUp() override {
        engine::prefs::Prefs::DeleteAll();
        ASSERT_TRUE(scenes.LoadSceneNow("Sample"));
        engine.Tick(1.0f / 60);
        ui = Service<UI>::Get();
        ASSERT_NE(ui, nullptr);
        engine::Time::SetTimeScale(1.0f); // out of the menu's freeze, as in play
        // Installed only after the first frame, so the banner requested by the opening menu is not
        // in the list.
        Advertising::Install(&ads);
    }
    void TearDown() override {
        Advertising::Install(nullptr);
        engine::prefs::Prefs::DeleteAll();
    }
    size_t Restarts() const { return Service<engine::ecs::World>::Get()->CountOf("RestartEvent"); }
};

TEST_F(RootUITest, RestartClosesTheCurtainAtOnceThenAsksForTheBannerAndAnInterstitialAndRaisesOneRestart) {
    ui->RestartLevel();
    EXPECT_TRUE(ui->TransitionAnimator->GetBool("Start"));
    // 0.5 s of game time: still waiting, nothing asked of the ads yet.
    for (int frame = 0; frame < 30; ++frame) {
        engine.Tick(1.0f / 60);
    }
    EXPECT_TRUE(ads.Calls.empty());
    EXPECT_EQ(Restarts(), 0u);
    // The wait ends within 37 frames, about 0.62 s. The loop stops as soon as the event appears,
    // so the count is taken before another frame can act on it.
    for (int frame = 0; frame < 7 && Restarts() == 0; ++frame) {
        engine.Tick(1.0f / 60);
    }
    // The placement is the level number, 0 with the preferences wiped, and the banner comes before
    // the interstitial.
    EXPECT_EQ(ads.Calls, (std::vector<std::string>{"banner 0", "inters"}));
    EXPECT_EQ(Restarts(), 1u);
}

TEST_F(RootUITest, ThePopUpsOpenOnTheirEventsOnlyAndTheUIStopsListeningWhenItGoes) {
    EventManager& bus = EventManager::Instance();
    engine::scene::Object& chest = *ui->ObjChestScreen;
    engine::scene::Object& settings = *ui->ObjSettingScreen;
    EXPECT_FALSE(chest.ActiveSelf()) << "the chest pop-up starts closed";
    // An unrelated event must leave the pop-up closed, which shows that the UI tells event types
    // apart.
    bus.DispatchClientEvent(ClientEventType::OpenSettingPanel);
    EXPECT_FALSE(settings.ActiveSelf()) << "another event opens nothing";
    bus.DispatchClientEvent(ClientEventType::ShowSettingScreen);
    EXPECT_TRUE(settings.ActiveSelf());
    EXPECT_FALSE(chest.ActiveSelf());
    bus.DispatchClientEvent(ClientEventType::ShowChestScreen);
    EXPECT_TRUE(chest.ActiveSelf());

    scenes.Destroy(ui->GetObject());
    // From here on ui points to a freed object and must not be used; TearDown does not touch it.
    engine.Tick(1.0f / 60);                                    // freed at the end of the frame
    bus.DispatchClientEvent(ClientEventType::ShowChestScreen); // would reach a destroyed listener
    // No expectation follows: the test passes if neither dispatch calls into the destroyed UI.
    bus.DispatchClientEvent(ClientEventType::ShowSettingScreen);
}

} // namespace
