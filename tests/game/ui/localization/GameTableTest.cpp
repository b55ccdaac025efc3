/*
 * Checks the game's own localization table against the assets that use it. The first test walks
 * through the JSON files, gathers the localized widgets with CollectKeys and looks each key up in
 * both languages, as a picture or as a text. The second starts the sample level in English and
 * reads labels off the menu. The language state and the preferences outlive a test, so the fixture
 * clears them on both sides.
 */
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/ui/localization/Localization.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

const std::filesystem::path Assets = std::filesystem::path(GG_SOURCE_DIR) / "assets";

// One use of a key. File and type are part of the order, so a key used in two files is kept twice
// and a failure can name the place, while exact repeats within a file fall together in the set.
struct WidgetKey {
    std::string File;
    std::string Type;
    std::string Key;
    bool operator<(const WidgetKey& other) const {
        return std::tie(File, Type, Key) < std::tie(other.File, other.Type, other.Key);
    }
};

// Walks the whole tree, as widgets can sit at any depth. An object counts as a widget when its
// "type" is a string starting with "Localized".
void CollectKeys(const nlohmann::json& node, const std::string& file, std::set<WidgetKey>& keys) {
    if (node.is_object()) {
        const auto type = node.find("type");
        if (type != node.end() && type->is_string() && type->get<std::string>().starts_with("Localized")) {
            // A widget without a "key" is recorded with an empty one instead of being passed over.
            keys.insert({file, type->get<std::string>(), node.value("key", std::string())});
        }
    }
    // True for objects and arrays; iterating over an object gives its values. Plain values end the
    // recursion.
    if (node.is_structured()) {
        for (const auto& child : node) {
            CollectKeys(child, file, keys);
        }
    }
}

class GameTableTest : public ::testing::Test {
protected:
    GameTableTest() {
        Localization::Reset();
        engine::prefs::Prefs::DeleteAll();
    }
    ~GameTableTest() override {
        Localization::Reset();
        engine::prefs::Prefs::DeleteAll();
    }
    engine::Engine engine{Assets};
};

TEST_F(GameTableTest, EveryWidgetKeyOfTheGameHasATextInEveryLanguageAndEveryPictureIsThere) {
    std::set<WidgetKey> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Assets)) {
        if (entry.path().extension() == ".json") {
            std::ifstream in(entry.path());
            // With exceptions turned off, a file that does not parse gives a discarded value,
            // which is neither object nor array and so adds no keys.
            CollectKeys(nlohmann::json::parse(in, nullptr, false), entry.path().lexically_relative(Assets).string(),
                        keys);
        }
    }
    // Without this floor the loops below would pass on an empty set if the widgets' type names or
    // the folder changed.
    ASSERT_GE(keys.size(), 10u) << "the screens' widgets were not found";
    Localization::Init();
    ASSERT_EQ(Localization::Languages(), (std::vector<std::string>{"zh-cn", "en-us"}));
    for (const std::string& language : Localization::Languages()) {
        Localization::ChangeLanguage(language);
        for (const WidgetKey& widget : keys) {
            const std::string where = widget.File + " " + widget.Type + " " + language;
            if (widget.Type == "LocalizedImg") {
                const std::optional<std::string> sprite = Localization::GetSprite(widget.Key);
                // Stops the test before the empty optional would be read in the next line.
                ASSERT_TRUE(sprite) << where << ": no key " << widget.Key;
                EXPECT_TRUE(std::filesystem::is_regular_file(Assets / *sprite)) << where << ": " << *sprite;
            } else {
                // GetString has no separate sign for a missing key; it can be told only by the
                // start of the text it returns.
                EXPECT_FALSE(Localization::GetString(widget.Key).starts_with("[invalid key")) << where << ": " << widget.Key;
            }
        }
    }
}

TEST_F(GameTableTest, TheMenuReadsInEnglishOnceTheLanguageIsChosenAtStart) {
    // Before the scene loads, so that the widgets find a loaded table. If their own first lookup
    // loaded it, the game would start in Chinese.
    Localization::LoadAndChangeLanguage("en-us");
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Sample"));
    // Widgets fill in shortly after they start, not during the load, so a few frames have to pass
    // before the labels are read.
    for (int i = 0; i < 3; ++i) {
        engine.Tick(1.0f / 60);
    }
    const auto label = [&](const char* path) {
        engine::scene::Object* object = engine.Scenes().FindObject(path);
        // A missing object yields its path as the text, so the comparison fails with a readable
        // message instead of a null access.
        return object ? object->GetComponent<engine::ui::Text>()->GetText() : std::string("(no ") + path + ")";
    };
    EXPECT_EQ(label("UI/MenuScreen/BtnStartGame/Label"), "Start");
    EXPECT_EQ(label("UI/MenuScreen/Subtitle"), "Hold to pull things in, let go to fire");
    EXPECT_EQ(label("UI/MenuScreen/UpgradeScreen/Shoot/Label"), "Shot speed");
    // The key is spelled out here, which pins the name under which players' choices are stored.
    EXPECT_EQ(engine::prefs::Prefs::GetString("Quarto.Core.Localization.language"), "en-us");
}

} // namespace
