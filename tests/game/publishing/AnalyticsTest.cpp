/*
 * Checks which analytics event a button sends, first as a plain lookup by name and then by
 * clicking real buttons and reading what the recording bridge received. A key may sit anywhere in
 * the name, but its case must match.
 */
#include "game/publishing/GameButtons.h"

#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/game/publishing/ManagerTestBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using publishing_test::PublishingTest;

namespace {

TEST(AnalyticsNames, TheFirstKnownPartOfTheButtonsNameDecidesTheEvent) {
    struct Case {
        const char* Name;
        const char* Event; // nullptr: nothing is sent
    };
    const Case cases[] = {
        {"HomeReturn_Bt", "MainUI_show"},
        {"StartGame_Bt", "MainUI_Start_Click"},
        {"StartGame_Bt (1)", "MainUI_Start_Click"},
        {"Menu/StartGame_Bt_Big", "MainUI_Start_Click"},
        {"SelectLv_Bt", "MainUI_GameSel_Click"},
        {"TiShi_Bt", "promote_Vclick"},
        {"GetAnswerTip_Bt", "video_promote_Vclick"},
        {"StartGame_Bt HomeReturn_Bt", "MainUI_show"}, // the table's order, not the name's
        {"startgame_bt", nullptr},
        {"StartGame", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const char* event = GameButtons::EventFor(c.Name);
        // Both sides turn null into "(none)", since a std::string cannot be built from a null
        // pointer, and the comparison is then by text and not by address.
        EXPECT_EQ(event ? std::string(event) : std::string("(none)"), c.Event ? c.Event : "(none)") << c.Name;
    }
}

TEST(AnalyticsButtons, AClickOnTheButtonSendsItsEventThroughTheSdkAndAnUnknownNameSendsNothing) {
    PublishingTest run;
    // The reference return type is needed: without it the lambda would return a button by value.
    auto makeButton = [&](const char* name) -> engine::ui::Button& {
        engine::scene::Object& object = run.scenes.CreateObject(name);
        object.AddComponent<engine::ui::Image>();
        engine::ui::Button& button = object.AddComponent<engine::ui::Button>();
        object.AddComponent<GameButtons>();
        return button;
    };
    engine::ui::Button& start = makeButton("StartGame_Bt_Menu");
    engine::ui::Button& other = makeButton("Settings_Bt");
    run.Frames(1); // the buttons bind themselves when they start
    start.Click();
    other.Click();
    // Comparing the whole list also proves that the second click added no request.
    EXPECT_EQ(run.bridge->Requests,
              (std::vector<publishing_test::RecordingBridge::Request>{{20, "MainUI_Start_Click"}}));
}

} // namespace
