#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/localization/Localization.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Frames of 4 ms: a label's 1 ms wait is over in the next frame, an image's 10 ms in the third.
constexpr float Frame = 0.004f;

/// Labels, a rich label, an image and a label-less widget on the table of two languages.
class LocalizedWidgetsTest : public ::testing::Test {
protected:
    LocalizedWidgetsTest() {
        Localization::Reset();
        engine::prefs::Prefs::DeleteAll();
        assets.Write("Localization.csv", "key,zh-cn,en-us\n"
                                         "Hello,你好,Hello\n"
                                         "Warn,<color=#FFCC4D>小心</color>,\"<color=#FFCC4D>Careful, now</color>\"\n"
                                         "Badge,ui/zh-cn/Badge.png,ui/en-us/Badge.png\n");
        assets.Write("scenes/Labels.json", R"({"objects": [
            {"name": "Plain", "components": [{"type": "Text", "Text": "old"}, {"type": "LocalizedText", "key": "Hello"}]},
            {"name": "Rich", "components": [{"type": "Text", "Text": "old"},
                                            {"type": "LocalizedStageGUIPro", "key": "Warn"}]},
            {"name": "Picture", "components": [{"type": "Image"}, {"type": "LocalizedImg", "key": "Badge"}]},
            {"name": "Bare", "components": [{"type": "LocalizedText", "key": "Hello"}]}
        ]})");
        EXPECT_TRUE(assets.Scenes().LoadSceneNow("Labels"));
    }
    ~LocalizedWidgetsTest() override {
        Localization::Reset();
        engine::prefs::Prefs::DeleteAll();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            assets.Engine().Tick(Frame);
        }
    }
    std::string Label(const char* name) { return assets.Find(name).GetComponent<engine::ui::Text>()->GetText(); }
    std::string Sprite() { return assets.Find("Picture").GetComponent<engine::ui::Image>()->Sprite; }

    test_support::EngineFixture assets;
};

TEST_F(LocalizedWidgetsTest, WidgetsFillShortlyAfterTheyStartAndAgainAfterALanguageChange) {
    Frames(1); // the widgets start and ask for their texts
    EXPECT_EQ(Label("Plain"), "old");
    EXPECT_FALSE(Localization::IsLoaded()) << "nothing is looked up before the wait is over";

    Frames(1); // 4 ms later: the labels' waits are over, the first lookup loads the table
    EXPECT_EQ(Label("Plain"), "你好");
    EXPECT_EQ(Label("Rich"), "<color=#FFCC4D>小心</color>");
    EXPECT_EQ(Sprite(), "");
    Frames(2); // 12 ms after the start: the image's 10 ms wait is over too
    EXPECT_EQ(Sprite(), "ui/zh-cn/Badge.png");
    Frames(1); // the refreshes that loading the table asked for (a change to zh-cn) are done too

    Localization::ChangeLanguage("en-us");
    EXPECT_EQ(Label("Plain"), "你好") << "a change re-labels asynchronously";
    Frames(1);
    EXPECT_EQ(Label("Plain"), "Hello");
    EXPECT_EQ(Label("Rich"), "<color=#FFCC4D>Careful, now</color>");
    EXPECT_EQ(Sprite(), "ui/zh-cn/Badge.png");
    Frames(2);
    EXPECT_EQ(Sprite(), "ui/en-us/Badge.png");
}

TEST_F(LocalizedWidgetsTest, AWidgetWithoutItsLabelSaysSoAtEveryRefresh) {
    engine::LogCapture log;
    Frames(3); // the start's refresh, and the one the table's first load asks for
    const auto count = [&](const std::string& line) { return std::count(log.Lines().begin(), log.Lines().end(), line); };
    EXPECT_EQ(count("Bare 是空的"), 2);
    EXPECT_EQ(count("Bare  key:Hello"), 2);

    Localization::ChangeLanguage("en-us");
    Frames(1);
    EXPECT_EQ(count("Bare 是空的"), 3);
    EXPECT_EQ(Label("Plain"), "Hello") << "the others are labelled all the same";
}

TEST_F(LocalizedWidgetsTest, AGoneWidgetIsPassedOverAndItsPendingRefreshDropped) {
    Frames(4);
    Localization::ChangeLanguage("en-us");
    assets.Scenes().Destroy(assets.Find("Plain")); // with its refresh still waiting
    Frames(1);
    Localization::ChangeLanguage("zh-cn"); // and once it is gone from the scene
    Frames(3);
    EXPECT_EQ(Label("Rich"), "<color=#FFCC4D>小心</color>");
    EXPECT_EQ(Sprite(), "ui/zh-cn/Badge.png");
}

TEST_F(LocalizedWidgetsTest, ATableWithoutChineseToFallBackOnDoesNotRelabelForever) {
    assets.Write("Localization.csv", "key,en-gb\nHello,Hello\n");
    engine::LogCapture log;
    Frames(20);
    EXPECT_EQ(Label("Plain"), "[invalid key: Hello]");
    EXPECT_EQ(assets.Engine().Routines().Count(), 0u) << "every refresh is over";
    EXPECT_LE(log.Lines().size(), 40u);
}

} // namespace
