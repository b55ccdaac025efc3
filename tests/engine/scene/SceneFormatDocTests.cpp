/*
 * Keeps docs/scene-format.md true by running its examples. DocFiles pulls the example files out of
 * the document, and the first test compares them with the fixture files. The fixture constructor
 * copies those files into the test's assets folder, where the second test loads them and checks
 * the resulting objects. The third damages them in three ways and looks for each logged line in
 * the document's text.
 */
#include "engine/core/Time.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <glm/gtc/quaternion.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::scene::Asset;
using engine::scene::Component;
using engine::scene::Object;
using engine::scene::Ref;
using engine::scene::Transform;
using engine::scene::TypeBuilder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The made-up types of the example in docs/scene-format.md.

class ExampleCoinTuning : public Asset {
public:
    int Value = 0;
    glm::vec4 Colour{1.0f};
    static void Reflect(TypeBuilder<ExampleCoinTuning>& type) {
        type.Field("Value", &ExampleCoinTuning::Value).Field("Colour", &ExampleCoinTuning::Colour);
    }
};

class ExampleSpinner : public Component {
public:
    // Degrees per second; Update converts to radians.
    float Speed = 90.0f;
    Ref<Transform> Pivot;

    void Update() override {
        // Without a pivot the component turns its own object.
        Transform& turned = Pivot ? *Pivot : GetTransform();
        // The new turn is multiplied on the left, so it goes around the Y axis of the parent and
        // not the already turned axis of the object. Scaling by the frame time keeps the speed the
        // same at any frame rate.
        turned.LocalRotation =
            glm::angleAxis(glm::radians(Speed * engine::Time::DeltaTime()), glm::vec3(0, 1, 0)) *
            turned.LocalRotation;
    }

    static void Reflect(TypeBuilder<ExampleSpinner>& type) {
        type.Field("Speed", &ExampleSpinner::Speed).Field("Pivot", &ExampleSpinner::Pivot);
    }
};

class ExampleCoin : public Component {
public:
    Ref<ExampleCoinTuning> Tuning;
    static void Reflect(TypeBuilder<ExampleCoin>& type) { type.Field("Tuning", &ExampleCoin::Tuning); }
};

class ExampleScore : public Component {
public:
    // Refers to components, although the file names objects; each entry has to end up at the
    // ExampleCoin on the named object.
    std::vector<Ref<ExampleCoin>> Coins;
    Ref<Object> Label;
    static void Reflect(TypeBuilder<ExampleScore>& type) {
        type.Field("Coins", &ExampleScore::Coins).Field("Label", &ExampleScore::Label);
    }
};

ENGINE_REFLECT(ExampleCoinTuning);
ENGINE_REFLECT(ExampleSpinner);
ENGINE_REFLECT(ExampleCoin);
ENGINE_REFLECT(ExampleScore);

const std::filesystem::path Source = GG_SOURCE_DIR;
// Built from Source, so it must stay below it: constants in one file are initialised from top to
// bottom.
const std::filesystem::path Fixture = Source / "tests/fixtures/scene/format";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which then fails in the caller's parse or search.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Doc() {
    return ReadText(Source / "docs/scene-format.md");
}

/// The example files of the doc: each "File `<path>`:" line and the json block after it.
std::map<std::string, std::string> DocFiles() {
    std::map<std::string, std::string> files;
    std::istringstream in(Doc());
    std::string line;
    std::string path;
    while (std::getline(in, line)) {
        if (line.starts_with("File `") && line.ends_with("`:")) {
            // The prefix takes 6 characters and the suffix 2, hence the 8. A line naming a.json
            // has 14 characters and gives the 6 from position 6.
            path = line.substr(6, line.size() - 8);
        } else if (!path.empty() && line == "```json") {
            std::string text;
            // Reads on in the same stream, so the outer loop resumes after the closing fence.
            while (std::getline(in, line) && line != "```") {
                text += line + "\n";
            }
            files[path] = text;
            // Forgets the name, so that a later json block without a "File" line is not taken for
            // an example file.
            path.clear();
        }
    }
    return files;
}

class SceneFormatDoc : public scene_test::SceneTestContext {
protected:
    // Each test gets its own copy and may overwrite it. The build list is part of the fixture, so
    // it can only be read after the copy.
    SceneFormatDoc() {
        std::filesystem::copy(Fixture, Root(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        Scenes().ReadBuildList();
    }
    // Reads the source tree and not the copy, so changes a test has written do not show up here.
    nlohmann::json FixtureJson(const std::string& path) {
        return nlohmann::json::parse(ReadText(Fixture / path));
    }
    /// A log line as it reads when the assets folder is "assets".
    std::string AsInTheDoc(std::string line) {
        const std::string root = Root().string();
        // Replaces every occurrence, as a line may name more than one file. The root followed by
        // /scenes/Example.json becomes assets/scenes/Example.json.
        for (size_t at = line.find(root); at != std::string::npos; at = line.find(root)) {
            line.replace(at, root.size(), "assets");
        }
        return line;
    }
};

TEST_F(SceneFormatDoc, TheFixtureFilesAreTheDocExamples) {
    const std::map<std::string, std::string> files = DocFiles();
    std::vector<std::string> paths;
    for (const auto& [path, text] : files) {
        paths.push_back(path);
        SCOPED_TRACE(path);
        // Compares parsed values, so indentation and key order may differ between document and
        // fixture.
        EXPECT_EQ(nlohmann::json::parse(text), FixtureJson(path));
    }
    // Also catches a document in which no example was found, since the loop above would then check
    // nothing. The map sorts by byte value, which puts the capital E of Example before the b of
    // build.
    EXPECT_THAT(paths, ElementsAre("data/CoinTuning.json", "scenes/Example.json", "scenes/build.json",
                                   "templates/Coin.json"));
}

TEST_F(SceneFormatDoc, TheExampleLoadsAsDescribed) {
    ASSERT_TRUE(Scenes().LoadScene("Example"));
    // The load is applied at the end of this frame, so nothing can be looked up before it.
    Tick();
    ASSERT_EQ(Scenes().ActiveSceneName(), "Example");
    std::vector<std::string> roots;
    for (Object* root : Scenes().RootObjects()) {
        roots.push_back(root->Name);
    }
    EXPECT_THAT(roots, ElementsAre("Score", "CoinA", "CoinB", "Lamp"));
    EXPECT_TRUE(Log.Lines().empty());

    Object& coinA = Find("CoinA");
    Object& coinB = Find("CoinB");
    const ExampleScore& score = Get<ExampleScore>("Score");
    ASSERT_EQ(score.Coins.size(), 2u);
    EXPECT_EQ(score.Coins[0].Get(), coinA.GetComponent<ExampleCoin>());
    EXPECT_EQ(score.Coins[1].Get(), coinB.GetComponent<ExampleCoin>());
    EXPECT_EQ(score.Label.Get(), &Find("Score/Label"));

    const ExampleCoinTuning* tuning = coinA.GetComponent<ExampleCoin>()->Tuning.Get();
    ASSERT_NE(tuning, nullptr);
    // The same pointer, not merely equal values: both coins share one loaded asset.
    EXPECT_EQ(coinB.GetComponent<ExampleCoin>()->Tuning.Get(), tuning);
    EXPECT_EQ(tuning->Value, 10);
    EXPECT_EQ(tuning->Colour, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));

    // Both coins come from one template, so its inner reference has to resolve within each copy
    // and not to the Body of the first.
    EXPECT_EQ(coinA.GetComponent<ExampleSpinner>()->Pivot.Get(), &Find("CoinA/Body").GetTransform());
    EXPECT_EQ(coinB.GetComponent<ExampleSpinner>()->Pivot.Get(), &Find("CoinB/Body").GetTransform());
    EXPECT_EQ(coinA.GetLayer(), 5);
    EXPECT_EQ(coinA.GetTransform().LocalPosition, glm::vec3(2, 0, 0));
    EXPECT_FALSE(coinB.ActiveSelf());
    // The angle is worked out from a quaternion, so it is compared with a tolerance.
    EXPECT_NEAR(coinB.GetTransform().GetEulerAngles().y, 90.0f, 1e-3f);
    Object& lamp = Find("Lamp");
    EXPECT_EQ(lamp.Tag, "Light");
    EXPECT_EQ(lamp.GetLayer(), 3);
    EXPECT_FALSE(lamp.GetComponent<ExampleSpinner>()->IsEnabled());

    Tick(); // the first frame the coins take part in
    EXPECT_NEAR(Find("CoinA/Body").GetTransform().GetEulerAngles().y, 3.0f, 1e-3f)
        << "180 degrees/s for 1/60 s";
    // The quaternion constructor takes w first, so this is the identity: no turn at all.
    EXPECT_EQ(Find("CoinB/Body").GetTransform().LocalRotation, glm::quat(1, 0, 0, 0)) << "inactive";
    EXPECT_EQ(lamp.GetTransform().LocalRotation, glm::quat(1, 0, 0, 0)) << "switched off";
}

TEST_F(SceneFormatDoc, TheErrorLinesInTheDocAreWhatTheLoaderSays) {
    const std::string doc = Doc();
    // A failed ASSERT inside the lambda leaves only the lambda, so the remaining cases still run.
    const auto expectLineInDoc = [&](const nlohmann::json& scene) {
        Write("scenes/Example.json", scene.dump(2));
        Log.Clear();
        EXPECT_FALSE(Scenes().LoadSceneNow("Example"));
        ASSERT_EQ(Log.Lines().size(), 1u);
        // The line breaks on both sides require a whole line of the document, not a fragment
        // within a longer one.
        EXPECT_THAT(doc, HasSubstr("\n" + AsInTheDoc(Log.Lines()[0]) + "\n"));
    };

    // The template first: once loaded it is not read again.
    nlohmann::json coin = FixtureJson("templates/Coin.json");
    // No object in the template has this id, so the fault lies in the template while the scene
    // passed below is unchanged.
    coin["object"]["components"][1]["Pivot"]["ref"] = "bdy";
    Write("templates/Coin.json", coin.dump(2));
    expectLineInDoc(FixtureJson("scenes/Example.json"));

    nlohmann::json scene = FixtureJson("scenes/Example.json");
    // Entry 3 is the Lamp. This reference points into scene and must not be used once scene is
    // assigned again below.
    nlohmann::json& lamp = scene["objects"][3]["components"][0];
    // Copying and then erasing renames the key, so the unknown name is the only thing wrong.
    lamp["Sped"] = lamp["Speed"];
    lamp.erase("Speed");
    expectLineInDoc(scene);

    scene = FixtureJson("scenes/Example.json");
    // Entry 1 is CoinA, which now names a file that does not exist.
    scene["objects"][1]["template"] = "templates/Coni.json";
    expectLineInDoc(scene);
}

} // namespace
