/*
 * Feeds broken or oversized files to the scene, asset and build-list readers and checks that each
 * case ends in exactly one log line of the form file, place, reason. HostileInputs builds the
 * table of cases; the parameterised test writes a case's files, calls the reader it names and
 * compares the line. HostileData and HostileProbe are small reflected types for the JSON to land
 * in. A separate test breaks the second of two levels and checks that the first keeps running with
 * the same objects.
 */
#include "engine/scene/Asset.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Reflect.h"
#include "game/level/Pool.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using engine::scene::Asset;
using engine::scene::Component;
using engine::scene::JsonFile;
using engine::scene::TypeBuilder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class HostileData : public Asset {
public:
    // Narrower than a double, so two large numbers fail for different reasons: 1e400 overflows the
    // double itself, while 1e300 fits a double but not this float.
    float Value = 0.0f;
    static void Reflect(TypeBuilder<HostileData>& type) { type.Field("Value", &HostileData::Value); }
};

class HostileProbe : public Component {
public:
    std::string Label;
    float Speed = 0.0f;
    // Not reflected, so a scene file cannot set it. It grows only through Update, which makes it a
    // measure of whether the scene is still running.
    int Updates = 0;
    void Update() override { ++Updates; }
    static void Reflect(TypeBuilder<HostileProbe>& type) {
        type.Field("Label", &HostileProbe::Label).Field("Speed", &HostileProbe::Speed);
    }
};

ENGINE_REFLECT(HostileData);
ENGINE_REFLECT(HostileProbe);

// Zero or negative times gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

/// Objects nested through "children", `levels` deep, in a scene file.
std::string NestedChildren(int levels) {
    // The openings and closings are repeated equally often, so the text is valid JSON at any depth
    // and only the nesting can be refused. One level gives {"objects": [{"children": []}]}.
    return R"({"objects": [)" + Repeat(R"({"children": [)", levels) + Repeat("]}", levels) + "]}";
}

/// A template whose root has `levels` objects nested below it, the deepest placing `next` (if any).
std::string TemplateChain(int levels, const std::string& next) {
    // With no next template the chain ends in an empty object: one level gives {"object":
    // {"children": [{}]}}.
    const std::string innermost = next.empty() ? "{}" : R"({"template": ")" + next + R"("})";
    return R"({"object": )" + Repeat(R"({"children": [)", levels) + innermost + Repeat("]}", levels) + "}";
}

enum class Reader { Scene, Asset, BuildList };

// The table fills this by position, so a new field belongs at the end with a default, as
// NamedByAssetPath has; elsewhere it would shift the strings of the existing cases.
struct HostileInput {
    const char* Name;
    std::map<std::string, std::string> Files; // under the assets folder
    Reader Read;
    std::string Target; // the scene's text, or the asset's path
    std::string File;   // the file the line names, under the assets folder
    // Steps from the root of the file to the bad value, array indexes included, or "(whole file)"
    // when the text does not parse and there is no value to point at.
    std::string Place;
    std::string Reason;
    bool NamedByAssetPath = false; // templates placed in a scene are named by their path alone
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileInput. Without it a failing case would be printed as raw bytes.
void PrintTo(const HostileInput& input, std::ostream* out) {
    *out << input.Name;
}

const std::string Scene = "scenes/Test.json";
// Expected places are computed from the loader's own limit, but not for every value of it. The
// nested children case needs an even limit, so that the first level past it is an object and not
// an array. The template chain needs 102 to 150: each file alone is 102 JSON levels deep and must
// pass, while the three joined reach 151 objects and must not.
const int Depth = JsonFile::MaxDepth;

// In the template chain a placing object and the root of its template count as one level. The root
// of A is level 1, that of B level 51 and that of C level 101, so the first object past the limit
// lies Depth - 100 children below the root of C. In the nested value case the outermost array of
// Label is level 5, so Depth - 4 further steps reach level Depth + 1.
std::vector<HostileInput> HostileInputs() {
    // Long enough to flood a log line if echoed whole; the expected messages keep 60 characters
    // and an ellipsis.
    const std::string hugeName(100000, 'X');
    // Columns count from 1 and point at the offending character, or one past the end when the text
    // runs out. The trailing comma is column 26, so the brace after it is 27; the unclosed
    // string's text is 27 characters long, so its error is at 28.
    return {
        {"TruncatedFile",
         {},
         Reader::Scene,
         "{\"objects\": [\n  {\"name\": \"A\",\n",
         Scene,
         "(whole file)",
         "not valid JSON at line 3, column 1: the file ends inside an object"},
        {"TrailingComma",
         {},
         Reader::Scene,
         R"({"objects": [{"name": "A",}]})",
         Scene,
         "(whole file)",
         "not valid JSON at line 1, column 27: expected a key in double quotes, found '}'"},
        {"UnclosedString",
         {},
         Reader::Scene,
         "{\"objects\": [{\"name\": \"A}]}",
         Scene,
         "(whole file)",
         "not valid JSON at line 1, column 28: malformed string: missing closing quote at '\"A}]}'"},
        {"EmptyFile",
         {},
         Reader::Scene,
         " \n",
         Scene,
         "(whole file)",
         "not valid JSON at line 2, column 1: the file holds no value"},
        {"HugeNumberInAScene",
         {},
         Reader::Scene,
         R"({"objects": [{"components": [{"type": "HostileProbe", "Speed": 1e400}]}]})",
         Scene,
         "/objects/0/components/0/Speed",
         "the number '1e400' is outside the range of a double"},
        {"HugeNumberInATemplate",
         {{"templates/T.json", R"({"object": {"position": [0, -1e400, 0]}})"}},
         Reader::Asset,
         "templates/T.json",
         "templates/T.json",
         "/object/position/1",
         "the number '-1e400' is outside the range of a double"},
        {"HugeNumberInADataAsset",
         {{"data/D.json", R"({"type": "HostileData", "Value": 1e400})"}},
         Reader::Asset,
         "data/D.json",
         "data/D.json",
         "/Value",
         "the number '1e400' is outside the range of a double"},
        {"HugeNumberInTheBuildList",
         {{"scenes/build.json", R"({"scenes": ["A", 1e400]})"}},
         Reader::BuildList,
         "",
         "scenes/build.json",
         "/scenes/1",
         "the number '1e400' is outside the range of a double"},
        {"NumberAFloatFieldCannotHold",
         {{"data/D.json", R"({"type": "HostileData", "Value": 1e300})"}},
         Reader::Asset,
         "data/D.json",
         "data/D.json",
         "/Value",
         "the number 1e+300 is outside the range of a float"},
        // Level 1 is the file's object, 2 the objects array, then object and children array in turn.
        {"ChildrenNestedFiftyThousandDeep",
         {},
         Reader::Scene,
         NestedChildren(50000),
         Scene,
         "/objects/0" + Repeat("/children/0", (Depth - 2) / 2),
         "nested deeper than " + std::to_string(Depth) + " levels"},
        {"ValueNestedTenThousandDeepInATemplate",
         {{"templates/Deep.json", R"({"object": {"components": [{"type": "HostileProbe", "Label": )" +
                                      Repeat("[", 10000) + Repeat("]", 10000) + "}]}}"}},
         Reader::Asset,
         "templates/Deep.json",
         "templates/Deep.json",
         "/object/components/0/Label" + Repeat("/0", Depth - 4),
         "nested deeper than " + std::to_string(Depth) + " levels"},
        {"TemplatesPlacedInTemplatesTooDeep",
         {{"templates/A.json", TemplateChain(50, "templates/B.json")},
          {"templates/B.json", TemplateChain(50, "templates/C.json")},
          {"templates/C.json", TemplateChain(50, "")}},
         Reader::Scene,
         R"({"objects": [{"template": "templates/A.json"}]})",
         "templates/C.json",
         "/object" + Repeat("/children/0", Depth - 100),
         "objects nested deeper than " + std::to_string(Depth) +
             " levels (templates placed in templates count)",
         true},
        {"DuplicateKey",
         {},
         Reader::Scene,
         R"({"objects": [{"name": "A", "layer": 1, "name": "B"}]})",
         Scene,
         "/objects/0/name",
         "the key 'name' appears twice in this object"},
        {"DuplicateKeyAtTheTop",
         {},
         Reader::Scene,
         R"({"objects": [], "objects": []})",
         Scene,
         "/objects",
         "the key 'objects' appears twice in this object"},
        {"HugeTypeName",
         {},
         Reader::Scene,
         R"({"objects": [{"components": [{"type": ")" + hugeName + R"("}]}]})",
         Scene,
         "/objects/0/components/0/type",
         "unknown component type '" + std::string(60, 'X') + "…'"},
        {"HugeKey",
         {},
         Reader::Scene,
         R"({"objects": [{")" + hugeName + R"(": 1}]})",
         Scene,
         "/objects/0/" + std::string(60, 'X') + "…",
         "unknown object property '" + std::string(60, 'X') + "…'"},
        {"PoolTooLarge",
         {},
         Reader::Scene,
         R"({"objects": [{"components": [{"type": "ObjectPoolController", "pools": [{"tag": "coin", "size": 2147483647}]}]}]})",
         Scene,
         "/objects/0/components/0/pools",
         "element 0: size: a pool holds 0 to " + std::to_string(Pool::MaxSize) + " objects, got 2147483647"},
        {"PoolOfNegativeSize",
         {},
         Reader::Scene,
         R"({"objects": [{"components": [{"type": "ObjectPoolController", "pools": [{}, {"tag": "coin", "size": -1}]}]}]})",
         Scene,
         "/objects/0/components/0/pools",
         "element 1: size: a pool holds 0 to " + std::to_string(Pool::MaxSize) + " objects, got -1"},
    };
}

class HostileInputTest : public scene_test::SceneTestContext,
                         public ::testing::WithParamInterface<HostileInput> {};

TEST_P(HostileInputTest, EndsInOneLineNamingFilePlaceAndReason) {
    const HostileInput& input = GetParam();
    for (const auto& [path, text] : input.Files) {
        Write(path, text);
    }
    // Cleared after the files are written, so that the single line expected below can only come
    // from the read.
    Log.Clear();
    switch (input.Read) {
    case Reader::Scene:
        EXPECT_FALSE(LoadScene(input.Target));
        // The stored failure must be the very line that was logged. The empty check keeps a
        // missing line a plain mismatch instead of an access past the end.
        EXPECT_EQ(Scenes().LoadFailure(), Log.Lines().empty() ? "" : Log.Lines()[0]);
        break;
    case Reader::Asset:
        EXPECT_EQ(Engine().Assets().TryLoad(input.Target), nullptr);
        break;
    case Reader::BuildList:
        EXPECT_FALSE(Scenes().ReadBuildList());
        break;
    }
    // Fatal on a mismatch, because the checks below index the first line.
    ASSERT_EQ(Log.Lines().size(), 1u);
    const std::string file = input.NamedByAssetPath ? input.File : (Root() / input.File).string();
    EXPECT_EQ(Log.Lines()[0], file + ": " + input.Place + ": " + input.Reason);
    // Messages of nlohmann exceptions carry this prefix, so finding it would mean the library's
    // own text reached the log.
    EXPECT_THAT(Log.Lines()[0], Not(HasSubstr("json.exception")));
    EXPECT_TRUE(Scenes().AllObjects().empty()) << "nothing of the file is left behind";
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(HostileInput, HostileInputTest, ::testing::ValuesIn(HostileInputs()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Shares the parameterised fixture but has no parameter, so GetParam must not be called here.
TEST_F(HostileInputTest, ATruncatedLevelLeavesTheLoadedSceneRunningAndTheFailureNamesTheFile) {
    Write("scenes/Level1.json",
          R"({"objects": [{"name": "Hero", "components": [{"type": "HostileProbe"}]}]})");
    Write("scenes/Level2.json", R"({"objects": [{"name": "Hero", "compo)");
    Scenes().SetBuildScenes({"Level1", "Level2"});
    ASSERT_TRUE(Scenes().LoadSceneNow("Level1"));
    Tick(2);
    const HostileProbe& hero = Get<HostileProbe>("Hero");
    const int updates = hero.Updates;

    // True only means that the load was queued; the broken text is not met until the Tick below.
    ASSERT_TRUE(Scenes().LoadScene("Level2")); // applied at the end of the frame, as the game does
    Tick();
    // The text of Level2 is 36 characters long, so the parser runs out at column 37.
    const std::string line = SceneFile("Level2") + ": (whole file): not valid JSON at line 1, column 37: "
                                                   "malformed string: missing closing quote at '\"compo'";
    EXPECT_THAT(Log.Lines(), ElementsAre(line));
    EXPECT_EQ(Scenes().LoadFailure(), line);
    EXPECT_EQ(Scenes().ActiveSceneName(), "Level1");
    EXPECT_FALSE(Scenes().HasPendingLoad());
    ASSERT_EQ(Scenes().AllObjects().size(), 1u);
    EXPECT_EQ(&Get<HostileProbe>("Hero"), &hero) << "the same objects, not a reload";
    Tick();
    EXPECT_EQ(hero.Updates, updates + 2) << "it went on updating through the failed frame and after";

    // Level1 is still intact on disk, so this load succeeds and shows that the failure text does
    // not outlive the next good load.
    ASSERT_TRUE(Scenes().ReloadActiveScene());
    Tick();
    EXPECT_EQ(Scenes().LoadFailure(), "") << "a scene that loads clears the failure";
    EXPECT_EQ(Scenes().AllObjects().size(), 1u);
}

} // namespace
