/*
 * Checks identity card numbers twice over: first the bare verdict for a text, then the panel that
 * reads the number from one Text, shows the result in another and logs the outcome. The panel test
 * also holds the rule that the number itself stays out of the log and is cleared from the
 * component once checked.
 */
#include "game/publishing/IdCard.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IdCardCheck, TheCheckCharacterDecidesAndOnlyEighteenCharactersAreLookedAt) {
    using V = IdCard::Verdict;
    struct Case {
        const char* Id;
        V Expected;
    };
    // The verdicts fit the usual weighted sum modulo 11. The first row's 17 digits add up to 180,
    // and 180 mod 11 = 4 calls for the check digit 8; a remainder of 2 calls for X, as in the
    // second row. Length is counted in characters, not bytes: the full-width row has 20 bytes but
    // 18 characters, so it is Invalid rather than WrongLength.
    const Case cases[] = {
        {"440300199001011238", V::Valid},
        {"11010519491231002X", V::Valid},
        {"11010519491231002x", V::Valid},        // the check X in lower case
        {"440300199001011239", V::Invalid},      // the last digit changed
        {"440300199001011248", V::Invalid},      // a digit of the first 17 changed
        {"110105194912310021", V::Invalid},      // a digit where X is due
        {"44030019900101123X", V::Invalid},      // X where a digit is due
        {"4403001990010112a8", V::Invalid},      // a letter among the first 17
        {"44030019900101123 ", V::Invalid},      // a blank where a digit is due
        {"44030019900101123８", V::Invalid},     // a full-width digit is no digit
        {"44030019900101123", V::WrongLength},   // 17 characters
        {"4403001990010112388", V::WrongLength}, // 19
        {"", V::WrongLength},
        {"一二三四五六", V::WrongLength}, // 18 bytes, 6 characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdCard::Check(c.Id), c.Expected) << c.Id;
    }
}

TEST(IdCardPanel, ShowsTheVerdictAndLogsOnlyTheOutcomeNeverTheNumber) {
    test_support::EngineFixture assets;
    engine::scene::SceneManager& scenes = assets.Scenes();
    engine::scene::Object& panel = scenes.CreateObject("IdPanel");
    auto& input = scenes.CreateObject("Input", &panel).AddComponent<engine::ui::Text>();
    auto& output = scenes.CreateObject("Output", &panel).AddComponent<engine::ui::Text>();
    IdCard& card = panel.AddComponent<IdCard>();
    card.Input = &input;
    card.Output = &output;

    struct Case {
        const char* Id;
        const char* Shown;
        const char* Logged;
    };
    // A null Logged means that the row must log nothing at all. One card serves all rows, so each
    // verdict has to replace the text of the row before.
    const Case cases[] = {
        {"11010519491231002x", "恭喜验证通过", "身份证合法，已经通过验证"},
        {"110105194912310021", "您的身份证号不码合法", "身份证填写错误"},
        {"4403001990010112a8", "您的身份证号不码合法", "身份证填写错误"},
        {"44030019900101123", "身份证验证不通过，原因：身份证位数不够！", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        engine::LogCapture log;
        input.SetText(c.Id);
        card.Verification();
        EXPECT_EQ(output.GetText(), c.Shown);
        EXPECT_TRUE(card.ID.empty()) << "the number is not kept after the check";
        if (c.Logged) {
            // Comparing the whole list, not searching it, makes any additional line fail,
            // including one that would carry the number.
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.Logged});
        } else {
            EXPECT_TRUE(log.Lines().empty()) << "a wrong length computes nothing";
        }
    }
}

} // namespace
