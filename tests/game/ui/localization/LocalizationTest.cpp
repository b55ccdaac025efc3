/*
 * Checks how texts, sprites and fonts are looked up in a table and how the current language is
 * chosen, replaced and stored. Table writes a CSV file into the fixture's assets folder, and the
 * first lookup or LoadAndChangeLanguage then loads it. The language state is static and the choice
 * is also kept in the preferences, so Fresh clears both, around a test and between the cases of
 * one. Log messages are part of what is checked, which makes the moment a LogCapture starts
 * matter.
 */
#include "game/ui/localization/Localization.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/ui/PrefsKeys.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A table written into an assets folder of its own; the language state starts as in a new process.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() { Fresh(); }
    ~LocalizationTest() override { Fresh(); }

    // Clears the loaded table and language as well as the stored choice; with one of the two left,
    // the next test would not start like a new process.
    static void Fresh() {
        Localization::Reset();
        engine::prefs::Prefs::DeleteAll();
    }
    // Writes the file first and then asks for the engine, whose return value is not needed here.
    // The table itself is not loaded yet.
    void Table(const std::string& text) {
        assets.Write("Localization.csv", text);
        assets.Engine();
    }

    test_support::EngineFixture assets;
};

TEST_F(LocalizationTest, CellsLoseTheirQuotesDoubledQuotesAreOneAndHeaderCodesMatchInAnyCase) {
    // The outer quotes go and inner pairs become one: "say ""hi""" reads as say "hi". The quote
    // row shows that pairs also shrink in a cell without outer quotes, x""y to x"y.
    Table("Key,ZH-CN,En-US\n"
          "comma,\"甲,乙\",\"a,b\"\n"
          "quote,x\"\"y,\"say \"\"hi\"\"\"\n"
          "rich,<color=#FFCC4D>小心</color>,<size=30>Careful</size>\n");
    // No language has been chosen, so this first lookup reads the Chinese column.
    EXPECT_EQ(Localization::GetString("comma"), "甲,乙");
    EXPECT_EQ(Localization::GetString("quote"), "x\"y");
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"zh-cn", "en-us"}));

    // The code is matched in any case and reported in lower case.
    Localization::ChangeLanguage("EN-US");
    EXPECT_EQ(Localization::CurrentLanguage(), "en-us");
    EXPECT_EQ(Localization::GetString("comma"), "a,b");
    EXPECT_EQ(Localization::GetString("quote"), "say \"hi\"");
    EXPECT_EQ(Localization::GetString("rich"), "<size=30>Careful</size>");
}

TEST_F(LocalizationTest, AnUnknownKeyReadsAsInvalidAndEveryLookedUpKeyIsLogged) {
    Table("key,zh-cn\nknown,已知\n");
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetString("Missing"), "[invalid key: Missing]");
    EXPECT_EQ(Localization::GetString("known"), "已知");
    // An exact list: one line per lookup, in order, found or not, and nothing from loading the
    // table. The sprite and font lookups come after it so that they cannot add to it.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Missing", "known"}));
    // Unlike GetString, these two report an unknown key as an empty optional and not as a
    // placeholder.
    EXPECT_EQ(Localization::GetSprite("Missing"), std::nullopt);
    EXPECT_EQ(Localization::GetFont("Missing"), std::nullopt);
}

TEST_F(LocalizationTest, TheFirstLookupLoadsTheTableStartsInChineseAndStoresIt) {
    Table("key,zh-cn,en-us\nhi,你好,Hello\n");
    // A language chosen before the table is there, and one stored by an earlier run, both give way.
    engine::prefs::Prefs::SetString(PrefsKeys::Language, "en-us");
    // Changing the language does not load the table by itself.
    Localization::ChangeLanguage("en-us");
    EXPECT_FALSE(Localization::IsLoaded());

    // This lookup loads the table, which sets the language to zh-cn and overwrites the stored
    // en-us.
    EXPECT_EQ(Localization::GetString("hi"), "你好");
    EXPECT_TRUE(Localization::IsLoaded());
    EXPECT_EQ(Localization::CurrentLanguage(), "zh-cn");
    EXPECT_EQ(engine::prefs::Prefs::GetString(PrefsKeys::Language), "zh-cn");

    Localization::ChangeLanguage("en-us");
    EXPECT_EQ(engine::prefs::Prefs::GetString(PrefsKeys::Language), "en-us");
    EXPECT_EQ(Localization::GetString("hi"), "Hello") << "a loaded table is not loaded again";
}

TEST_F(LocalizationTest, AMissingLanguageFallsBackToItsFamilyOrChineseAndSaysSoOnce) {
    struct Case {
        std::string Header;
        std::string Language;
        std::string Replacement;
    };
    // The family is the part before the dash: en-gb and plain en both find en-us. With no member
    // of the family in the header, as for fr-fr, zh-cn steps in.
    const Case cases[] = {
        {"key,zh-cn,en-us", "en-gb", "en-us"},
        {"key,zh-cn,en-us,en-au", "en-gb", "en-us"}, // the first of the family in column order
        {"key,zh-cn,en-us", "en", "en-us"},
        {"key,zh-cn", "en-gb", "zh-cn"},
        {"key,zh-cn,en-us", "fr-fr", "zh-cn"},
    };
    // Each lookup has its own message (the first bracket is full-width, the second plain).
    using Lookup = void (*)();
    const std::pair<Lookup, std::string> lookups[] = {
        {[] { Localization::GetString("hi"); }, "不存在语言"},
        {[] { Localization::GetSprite("hi"); }, "（图）不存在语言"},
        {[] { Localization::GetFont("hi"); }, "(字体)不存在语言"},
    };
    for (const Case& c : cases) {
        for (const auto& [lookup, message] : lookups) {
            // Needed for each lookup: the fallback replaces the current language, so the next kind
            // of lookup would find nothing missing and log no message.
            Fresh();
            // The first column holds the keys, so the commas count the languages:
            // "key,zh-cn,en-us" has 2 and the row becomes "hi,t,t".
            const auto languages = std::count(c.Header.begin(), c.Header.end(), ',');
            std::string row = "hi";
            for (long i = 0; i < languages; ++i) {
                row += ",t";
            }
            Table(c.Header + "\n" + row + "\n");
            Localization::LoadAndChangeLanguage(c.Language);
            // Started after the load, so that only messages from the lookups are counted.
            engine::LogCapture log;
            lookup();
            // The first lookup reports and switches to the replacement; this second one finds a
            // language that exists, so the count must stay at 1.
            lookup();
            const std::string expected = message + c.Language + "，自动替换为" + c.Replacement;
            EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), expected), 1) << c.Header << " " << expected;
            EXPECT_EQ(Localization::CurrentLanguage(), c.Replacement) << c.Header << " " << c.Language;
            EXPECT_EQ(engine::prefs::Prefs::GetString(PrefsKeys::Language), c.Replacement);
        }
    }
}

TEST_F(LocalizationTest, TheFallbackFindsTheReplacementsTexts) {
    Table("key,zh-cn,en-us\nhi,你好,Hello\n");
    // Here the columns hold different texts, which shows that the same lookup that notices the gap
    // already reads the replacement's column.
    Localization::LoadAndChangeLanguage("en-gb");
    EXPECT_EQ(Localization::GetString("hi"), "Hello");
}

TEST_F(LocalizationTest, AMalformedTableKeepsItsGoodLinesAndNamesEachBadOne) {
    // A byte-order mark; a repeated language; CR, CR LF and LF line ends with a blank line; a short
    // line; a repeated key; a line of one quote; no line break at the end.
    Table("\xEF\xBB\xBFkey,zh-cn,en-us,ZH-CN\r"
          "a,甲,A,重复\r\n"
          "\n"
          "b,乙\n"
          "a,again,AGAIN\n"
          "\"\n"
          "c,丙,C");
    engine::LogCapture log;
    // The first line with a key wins, and of the two zh-cn columns the first one does.
    EXPECT_EQ(Localization::GetString("a"), "甲");
    EXPECT_EQ(Localization::GetString("b"), "乙");
    EXPECT_EQ(Localization::GetString("c"), "丙");
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"zh-cn", "en-us"}));
    // Column numbers include the key column, so the second zh-cn is column 4, and it still counts
    // among the header's 4 cells.
    for (const char* line : {"Localization.csv:1: the language \"zh-cn\" is named twice; column 4 is left out",
                             "Localization.csv:4: the line has 2 of the header's 4 cells; \"b\" has no text in "
                             "the languages of the missing ones",
                             "Localization.csv:5: the key \"a\" is already on line 2; this line is left out",
                             "Localization.csv:6: the line has 1 of the header's 4 cells; \"\"\" has no text in "
                             "the languages of the missing ones"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    Localization::ChangeLanguage("en-us");
    EXPECT_EQ(Localization::GetString("a"), "A");
    // A cell missing from a short line makes the key invalid in that language; the Chinese text
    // does not stand in for it.
    EXPECT_EQ(Localization::GetString("b"), "[invalid key: b]");
    EXPECT_EQ(Localization::GetString("c"), "C");
}

TEST_F(LocalizationTest, WithoutATableEveryKeyReadsAsInvalid) {
    // An engine on an assets folder into which no table was written.
    assets.Engine();
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetString("hi"), "[invalid key: hi]");
    EXPECT_TRUE(log.Contains("Localization.csv: cannot be read; every text shows its key"));
    EXPECT_EQ(Localization::CurrentLanguage(), "zh-cn");
}

} // namespace
