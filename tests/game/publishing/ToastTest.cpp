/*
 * Checks that a toast request is queued and shown only when a later frame runs, on a panel built
 * on demand or on one the scene supplies. Each test asks the manager to show a message, steps
 * frames through the fixture's bridge, then reads the panel's visibility, text and group alpha.
 * The fade is timed by counting frames of 0.25 s, the default step.
 */
#include "game/publishing/ToastMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/publishing/ToastFade.h"
#include "tests/game/publishing/ManagerTestBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using publishing_test::PublishingTest;

namespace {

class ToastTest : public ::testing::Test, public PublishingTest {
protected:
    // The panel can still be null before the first showing, so the pointer is tested before the
    // hierarchy is asked.
    bool Visible(ToastMgr& toast) { return toast.panel && toast.panel->ActiveInHierarchy(); }
};

TEST_F(ToastTest, AMessageShowsInALaterFrameOnAPanelMadeFromTheTemplateAndTheLastOfTwoStays) {
    ToastMgr* toast = ToastMgr::Instance();
    ASSERT_NE(toast, nullptr);
    toast->Show("first", {});
    toast->Show("No Ads！", {});
    EXPECT_FALSE(Visible(*toast)) << "the dispatcher runs it in a later frame";
    Frames(1, 1.0f / 60);
    ASSERT_TRUE(Visible(*toast));
    ASSERT_TRUE(toast->toastText);
    EXPECT_EQ(toast->toastText->GetText(), "No Ads！");
    EXPECT_EQ(toast->panel->Name, "Toast");
}

TEST_F(ToastTest, TheToastFadesAwayInRealTimeAndEveryShowingStartsItsTimeAgain) {
    ToastMgr* toast = ToastMgr::Instance();
    engine::Time::SetTimeScale(0.0f); // a toast over the menu
    toast->Show("No Ads！", {});
    // The showing happens in this frame, so the hold time is counted from here.
    Frames(1);
    ASSERT_TRUE(Visible(*toast));
    auto* fade = toast->panel->GetComponent<ToastFade>();
    auto* group = toast->panel->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(fade->HoldSeconds, 1.5f);

    Frames(5); // 1.25 s after showing
    EXPECT_EQ(group->Alpha, 1.0f);
    toast->Show("No Ads！", {}); // the same message again: shown afresh in the next frame
    // The first of these frames performs the showing and the other six make 6 x 0.25 = 1.5 s,
    // exactly the hold, so fading has not begun.
    Frames(7);                   // 1.5 s after the second showing
    EXPECT_EQ(group->Alpha, 1.0f);
    Frames(1);
    EXPECT_TRUE(Visible(*toast));
    // One frame past the hold is 0.25 s into a fade of 0.5 s, hence half alpha; the next frame
    // completes it.
    EXPECT_FLOAT_EQ(group->Alpha, 0.5f);
    Frames(1);
    EXPECT_FALSE(Visible(*toast)) << "gone after hold and fade";

    toast->Show("again", {});
    Frames(1);
    EXPECT_TRUE(Visible(*toast));
    EXPECT_EQ(group->Alpha, 1.0f);
    EXPECT_EQ(toast->toastText->GetText(), "again");
}

TEST_F(ToastTest, AToastPlacedInTheSceneUsesItsOwnPanelAndAnotherThreadMayAsk) {
    engine::scene::Object& placed = scenes.CreateObject("Toasts");
    engine::scene::Object& panel = scenes.CreateObject("MyPanel", &placed);
    auto& label = scenes.CreateObject("Label", &panel).AddComponent<engine::ui::Text>();
    panel.SetActive(false);
    ToastMgr& toast = placed.AddComponent<ToastMgr>();
    toast.panel = &panel;
    ASSERT_EQ(ToastMgr::Instance(), &toast);

    std::thread elsewhere([&toast] { toast.Show("from a worker", {}); });
    // Joining before the frame runs guarantees that the request is already queued, and that the
    // thread is done with the captured reference.
    elsewhere.join();
    Frames(1);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(label.GetText(), "from a worker");
    EXPECT_EQ(scenes.FindObject("Toasts/Toast"), nullptr) << "no template panel beside the scene's own";
}

} // namespace
