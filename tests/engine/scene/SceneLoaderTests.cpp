/*
 * Checks how scene, template and data asset JSON turns into live objects, and what remains when
 * that fails. Tests write files through the fixture, load a scene or instantiate a template, and
 * then look objects up by path to compare fields and references. LoaderProbe and LoaderData supply
 * the reflected fields that the JSON fills. Malformed input goes through a table of cases that
 * share one parameterised test: a failed load must log a single line with file, pointer and
 * reason, and leave no object and no hook call behind.
 */
#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <glm/gtx/norm.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using engine::scene::Asset;
using engine::scene::Component;
using engine::scene::Object;
using engine::scene::Ref;
using engine::scene::Template;
using engine::scene::Transform;
using engine::scene::TypeBuilder;
using scene_test::Journal;
using scene_test::Note;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A data asset that can refer to another of its own type, so small files are enough to build
// chains and cycles.
class LoaderData : public Asset {
public:
    int Value = 0;
    Ref<LoaderData> Next;
    static void Reflect(TypeBuilder<LoaderData>& type) {
        type.Field("Value", &LoaderData::Value).Field("Next", &LoaderData::Next);
    }
};

// Has a field for each kind of value these tests load: text, numbers, a bool, a vector, and refs
// to an object, a transform, a component, a data asset and a template. The defaults matter,
// because a key left out of the JSON leaves the value given here.
class LoaderProbe : public Component {
public:
    std::string Label;
    float Speed = 0.0f;
    int Count = 0;
    bool Flag = false;
    glm::vec3 Offset{0.0f};
    // The JSON form {"ref": "<id>"} is the same for this field and the next two. The type inside
    // Ref<> decides what an object id leads to: the object, its Transform, or its first
    // LoaderProbe.
    Ref<Object> Target;
    Ref<Transform> Anchor;
    Ref<LoaderProbe> Peer;
    // Takes {"asset": "<path>"}, as Prefab does. The asset must be of the type inside Ref<>, or
    // the load fails.
    Ref<LoaderData> Data;
    Ref<Template> Prefab;

    // The one hook journalled here. The label in the entry shows that the fields were set before
    // it ran, and an empty journal shows that no probe woke.
    void Awake() override { Note(Label + ".Awake"); }

    // These strings are the JSON keys and also appear in the pointers of error lines, so renaming
    // one changes both the input and the expected messages below.
    static void Reflect(TypeBuilder<LoaderProbe>& type) {
        type.Field("Label", &LoaderProbe::Label)
            .Field("Speed", &LoaderProbe::Speed)
            .Field("Count", &LoaderProbe::Count)
            .Field("Flag", &LoaderProbe::Flag)
            .Field("Offset", &LoaderProbe::Offset)
            .Field("Target", &LoaderProbe::Target)
            .Field("Anchor", &LoaderProbe::Anchor)
            .Field("Peer", &LoaderProbe::Peer)
            .Field("Data", &LoaderProbe::Data)
            .Field("Prefab", &LoaderProbe::Prefab);
    }
};

ENGINE_REFLECT(LoaderData);
ENGINE_REFLECT(LoaderProbe);

// Turning and scaling leave small rounding errors, so vectors are compared by distance. The limit
// is in the vector's own unit, which for Euler angles is degrees.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(a, b) < 1e-4f;
}

class SceneLoaderTest : public scene_test::SceneTestContext {
protected:
    // Pair has one child, Tip. The single id "tip" serves both refs: as Target it gives the
    // object, as Peer the probe on that object.
    void WritePairTemplate() {
        Write("templates/Pair.json", R"({"object": {
            "name": "Pair",
            "components": [{"type": "LoaderProbe", "Label": "pair", "Target": {"ref": "tip"}, "Peer": {"ref": "tip"}}],
            "children": [{"name": "Tip", "id": "tip", "position": [0, 1, 0], "components": [{"type": "LoaderProbe", "Label": "tip"}]}]
        }})");
    }
    Template& LoadTemplate(const std::string& path) {
        // The function returns a reference, so a null has to end the test by an exception; the
        // ASSERT macros of GoogleTest work in functions that return void.
        auto* prefab = Scenes().Assets().LoadAs<Template>(path);
        if (!prefab) {
            throw std::runtime_error(path + " is not a template");
        }
        return *prefab;
    }
};

TEST_F(SceneLoaderTest, ReferencesResolveToObjectsDeclaredLaterAndToComponentsByObjectOrComponentId) {
    // A names "b" before the file has declared it, so references can be resolved only once the
    // objects of the file exist.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "LoaderProbe", "Target": {"ref": "b"}, "Anchor": {"ref": "b"}, "Peer": {"ref": "b"}}]},
        {"name": "B", "id": "b", "components": [{"type": "LoaderProbe", "Label": "first"}, {"type": "LoaderProbe", "id": "second", "Label": "second"}]},
        {"name": "C", "components": [{"type": "LoaderProbe", "Peer": {"ref": "second"}, "Target": null}]}
    ]})"));
    Object& b = Find("B");
    const LoaderProbe& a = Get<LoaderProbe>("A");
    EXPECT_EQ(a.Target.Get(), &b);
    EXPECT_EQ(a.Anchor.Get(), &b.GetTransform()) << "an object id where a transform is wanted";
    ASSERT_NE(a.Peer.Get(), nullptr);
    EXPECT_EQ(a.Peer->Label, "first") << "an object id where a component is wanted: its first of that type";
    const LoaderProbe& c = Get<LoaderProbe>("C");
    ASSERT_NE(c.Peer.Get(), nullptr);
    // A component id reaches this probe directly, where the id of B would have given "first".
    EXPECT_EQ(c.Peer->Label, "second");
    // An explicit null is valid input and leaves the reference empty.
    EXPECT_FALSE(c.Target);
}

TEST_F(SceneLoaderTest, ObjectPropertiesFieldsAndChildrenAreReadAsWritten) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Root", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "LoaderProbe", "Speed": 2.5, "Count": -3, "Flag": true, "Label": "root", "Offset": [0.5, 0, -1]}],
         "children": [
            {"name": "Hidden", "active": false},
            {"name": "Arm", "position": [0, 0, 1], "children": [{"name": "Hand", "components": [{"type": "LoaderProbe", "enabled": false}]}]}
         ]},
        {}
    ]})"));
    Object& root = Find("Root");
    EXPECT_EQ(root.Tag, "Player");
    EXPECT_EQ(root.GetLayer(), 8);
    EXPECT_TRUE(Near(root.GetTransform().GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(root.GetTransform().GetEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(root.GetTransform().LocalScale, {2, 2, 2}));
    const LoaderProbe& probe = Get<LoaderProbe>("Root");
    // Exact comparison works because 2.5 has an exact float value.
    EXPECT_EQ(probe.Speed, 2.5f);
    EXPECT_EQ(probe.Count, -3);
    EXPECT_TRUE(probe.Flag);
    EXPECT_EQ(probe.Label, "root");
    EXPECT_TRUE(Near(probe.Offset, {0.5f, 0, -1}));

    EXPECT_FALSE(Find("Root/Hidden").ActiveSelf());
    // Arm's [0, 0, 1] is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2, 0, 0) and
    // moved by (1, 2, 3) to (3, 2, 3). Hand has no offset of its own and stands where Arm does.
    EXPECT_TRUE(Near(Find("Root/Arm/Hand").GetTransform().GetPosition(), {3, 2, 3}))
        << "local to the turned, scaled root";
    // "enabled" belongs to the component, while "active", used on Hidden, belongs to the object.
    EXPECT_FALSE(Get<LoaderProbe>("Root/Arm/Hand").IsEnabled());
    EXPECT_EQ(Find("Root/Arm/Hand").Path(), "Root/Arm/Hand");
    EXPECT_EQ(Scenes().RootObjects().size(), 2u);
    // Roots keep file order, so index 1 is the empty entry {}, which is valid and takes the
    // defaults.
    EXPECT_EQ(Scenes().RootObjects()[1]->Name, "GameObject") << "the name of an unnamed object";
    EXPECT_EQ(Scenes().RootObjects()[1]->Tag, "Untagged");
}

TEST_F(SceneLoaderTest, DataAssetsLoadOncePerPathAndReferenceOtherAssets) {
    Write("data/First.json", R"({"type": "LoaderData", "Value": 1, "Next": {"asset": "data/Second.json"}})");
    Write("data/Second.json", R"({"type": "LoaderData", "Value": 2})");
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "LoaderProbe", "Data": {"asset": "data/First.json"}}]},
        {"name": "B", "components": [{"type": "LoaderProbe", "Data": {"asset": "data/../data/First.json"}}]}
    ]})"));
    const LoaderData* first = Get<LoaderProbe>("A").Data.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value, 1);
    // The path is kept relative to the assets folder. The spelling in B,
    // "data/../data/First.json", reduces to this same path, which is why both refs end at one
    // object.
    EXPECT_EQ(first->AssetPath(), "data/First.json");
    ASSERT_NE(first->Next.Get(), nullptr);
    EXPECT_EQ(first->Next->Value, 2);
    EXPECT_EQ(Get<LoaderProbe>("B").Data.Get(), first) << "one asset per path, however it is spelt";
    // An asset first reached through another asset's reference is shared as well: asking for it by
    // path gives the same object.
    EXPECT_EQ(Scenes().Assets().LoadAs<LoaderData>("data/Second.json"), first->Next.Get());
}

TEST_F(SceneLoaderTest, ATemplateInstantiatedTwiceGivesIndependentObjectsWithTheirOwnInternalRefs) {
    WritePairTemplate();
    Template& pair = LoadTemplate("templates/Pair.json");
    Object& holder = Scenes().CreateObject("Holder");
    // Set before the second copy is made under Holder, so that its world position shows the
    // parent's offset.
    holder.GetTransform().LocalPosition = {10, 0, 0};

    Object* one = Scenes().Instantiate(pair);
    Object* two = Scenes().Instantiate(pair, &holder);
    ASSERT_TRUE(one && two);
    // Pair wakes before its child, and the labels are already in place.
    EXPECT_THAT(Journal(), ElementsAre("pair.Awake", "tip.Awake", "pair.Awake", "tip.Awake"))
        << "awake runs before Instantiate returns";
    Object& tipOne = one->GetTransform().Find("Tip")->GetObject();
    Object& tipTwo = two->GetTransform().Find("Tip")->GetObject();
    // A copy resolves "tip" among its own objects. Were the ids shared between copies, both Pairs
    // could end up pointing at one Tip.
    EXPECT_EQ(one->GetComponent<LoaderProbe>()->Target.Get(), &tipOne);
    EXPECT_EQ(two->GetComponent<LoaderProbe>()->Target.Get(), &tipTwo);
    EXPECT_EQ(two->GetComponent<LoaderProbe>()->Peer.Get(), tipTwo.GetComponent<LoaderProbe>());
    EXPECT_EQ(two->Path(), "Holder/Pair");
    // Holder gives 10 on x and Tip's own position gives 1 on y.
    EXPECT_TRUE(Near(tipTwo.GetTransform().GetPosition(), {10, 1, 0}));

    // Writing to the first copy must leave the second at the default 0.
    tipOne.GetComponent<LoaderProbe>()->Count = 7;
    EXPECT_EQ(tipTwo.GetComponent<LoaderProbe>()->Count, 0);
    // With the first copy gone and a frame run, a reference in the second copy that had led into
    // the first would no longer give tipTwo.
    Scenes().Destroy(*one);
    Tick();
    EXPECT_EQ(two->GetComponent<LoaderProbe>()->Target.Get(), &tipTwo);
    EXPECT_EQ(Scenes().FindObject("Holder/Pair/Tip"), &tipTwo);
}

TEST_F(SceneLoaderTest, TemplatesPlacedInASceneTakeOverridesAndKeepTheirIdsApart) {
    WritePairTemplate();
    // User's id "tip" repeats an id used inside the template, which is allowed because ids count
    // per file. The id "placed" on the placement lets the scene refer to the root that the
    // template makes.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"template": "templates/Pair.json", "id": "placed", "name": "Placed", "position": [5, 0, 0],
         "components": [{"type": "LoaderProbe", "Label": "extra"}],
         "children": [{"name": "Extra"}]},
        {"template": "templates/Pair.json"},
        {"name": "User", "id": "tip", "components": [{"type": "LoaderProbe", "Target": {"ref": "placed"}, "Peer": {"ref": "placed"}}]}
    ]})"));
    Object& placed = Find("Placed");
    // The position override moves the root to (5, 0, 0), and Tip keeps its own (0, 1, 0) below it.
    EXPECT_TRUE(Near(Find("Placed/Tip").GetTransform().GetPosition(), {5, 1, 0}));
    EXPECT_NE(Scenes().FindObject("Placed/Extra"), nullptr);
    // Components written at the placement are added after the template's and do not replace them,
    // so "extra" is at index 1.
    ASSERT_EQ(placed.GetComponents<LoaderProbe>().size(), 2u);
    EXPECT_EQ(placed.GetComponents<LoaderProbe>()[1]->Label, "extra");
    EXPECT_EQ(placed.GetComponent<LoaderProbe>()->Target.Get(), &Find("Placed/Tip"));
    // The second placement has no overrides, keeps the template's name and points at its own Tip.
    EXPECT_EQ(Find("Pair").GetComponent<LoaderProbe>()->Target.Get(), &Find("Pair/Tip"));

    const LoaderProbe& user = Get<LoaderProbe>("User");
    EXPECT_EQ(user.Target.Get(), &placed);
    // An object id gives the first LoaderProbe, which here is the template's own and not "extra".
    EXPECT_EQ(user.Peer.Get(), placed.GetComponent<LoaderProbe>());
}

TEST_F(SceneLoaderTest, SetOnAPlacedTemplateChangesItsComponentsWithRefsIntoThePlacingFile) {
    WritePairTemplate();
    // In the template, Target refers to "tip". The "set" entry replaces it with "post", an id of
    // the scene file that is declared after the placement.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"template": "templates/Pair.json", "name": "Guard",
         "set": {"LoaderProbe": {"Label": "guard", "Target": {"ref": "post"}, "Speed": 2.5}}},
        {"name": "Post", "id": "post"}
    ]})"));
    const LoaderProbe& guard = Get<LoaderProbe>("Guard");
    EXPECT_EQ(guard.Label, "guard");
    EXPECT_EQ(guard.Target.Get(), &Find("Post"));
    EXPECT_FLOAT_EQ(guard.Speed, 2.5f);
    EXPECT_EQ(guard.Peer.Get(), Find("Guard/Tip").GetComponent<LoaderProbe>()) << "fields not set keep the template's";
}

TEST_F(SceneLoaderTest, AComponentCanInstantiateTheTemplateItsFieldNames) {
    WritePairTemplate();
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Spawner", "components": [{"type": "LoaderProbe", "Prefab": {"asset": "templates/Pair.json"}}]}
    ]})"));
    const LoaderProbe& spawner = Get<LoaderProbe>("Spawner");
    ASSERT_NE(spawner.Prefab.Get(), nullptr);
    EXPECT_EQ(spawner.Prefab->AssetPath(), "templates/Pair.json");
    // No parent is passed, so Pair becomes a root and is found as "Pair/Tip".
    ASSERT_NE(Scenes().Instantiate(*spawner.Prefab), nullptr);
    EXPECT_NE(Scenes().FindObject("Pair/Tip"), nullptr);
}

/// One malformed input: the files it needs, and what its single error line must say.
struct BadInput {
    const char* Name;
    std::string Scene;                        // the scene file's text
    std::map<std::string, std::string> Files; // more files under the assets folder
    // Two kinds of nested failure differ here. A fault inside a placed template is reported under
    // the template's own path, while a fault inside a data asset is reported at the scene field
    // that asked for it, with the asset's own line as part of the reason.
    std::string File;                         // the file the line names; empty for the scene file
    // Compared in full: a JSON Pointer from the root of the named file, or "(whole file)" where no
    // place inside it applies.
    std::string Pointer;
    std::string Reason; // a fragment of the reason
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.Name;
}

/// Every case starts with a good object, so a failure must also take away what was already made.
std::string WithGood(const std::string& objects) {
    // Good takes index 0, so the text of a case begins at /objects/1. The text is pasted in as it
    // stands and may hold several entries: DuplicateId passes two, and its error lies under
    // /objects/2.
    return R"({"objects": [{"name": "Good", "components": [{"type": "LoaderProbe", "Label": "good"}]}, )" +
           objects + "]}";
}

std::vector<BadInput> BadInputs() {
    // Left open on purpose: a case adds its key and closes the component, the array and the object
    // with "}]}". What it adds lies under /objects/1/components/0.
    const std::string probe = R"({"name": "P", "components": [{"type": "LoaderProbe", )";
    // A wrong key or value is reported at the key, a missing "type" at the entry that lacks it,
    // and a bad vector at the vector, with the element's index in the reason. JSON Pointer writes
    // "~" as "~0" and "/" as "~1", so the key "a/b~c" appears as "a~1b~0c". The layer cases sit
    // just outside the range, at 32 and -1, and a duplicate id is reported at its second use.
    return {
        {"SceneNotAnObject", "[1, 2]", {}, "", "(whole file)", R"(a scene file is an object with an "objects" array)"},
        {"ObjectsNotAnArray",
         R"({"objects": {"name": "A"}})",
         {},
         "",
         "/objects",
         R"("objects" is an array of objects)"},
        {"ObjectNotAnObject",
         WithGood("5"),
         {},
         "",
         "/objects/1",
         "an object entry is a JSON object, got number"},
        {"UnknownObjectProperty",
         WithGood(R"({"name": "A", "colour": "red"})"),
         {},
         "",
         "/objects/1/colour",
         "unknown object property 'colour'"},
        {"EscapedKeyInPointer",
         WithGood(R"({"a/b~c": 1})"),
         {},
         "",
         "/objects/1/a~1b~0c",
         "unknown object property"},
        {"UnknownComponentType",
         WithGood(R"({"components": [{"type": "Nope"}]})"),
         {},
         "",
         "/objects/1/components/0/type",
         "unknown component type 'Nope'"},
        {"ComponentWithoutType",
         WithGood(R"({"components": [{"Speed": 1}]})"),
         {},
         "",
         "/objects/1/components/0",
         R"(a component is an object with a "type" string)"},
        {"UnknownField",
         WithGood(probe + R"("Sped": 1}]})"),
         {},
         "",
         "/objects/1/components/0/Sped",
         "'LoaderProbe' has no field 'Sped'"},
        {"WrongFieldType",
         WithGood(probe + R"("Speed": "fast"}]})"),
         {},
         "",
         "/objects/1/components/0/Speed",
         "expected a number, got string"},
        {"FractionForAnInteger",
         WithGood(R"({"children": [{}, {"components": [{"type": "LoaderProbe", "Count": 1.5}]}]})"),
         {},
         "",
         "/objects/1/children/1/components/0/Count",
         "expected an integer, got number"},
        {"EnabledNotABool",
         WithGood(probe + R"("enabled": 1}]})"),
         {},
         "",
         "/objects/1/components/0/enabled",
         "expected true or false, got number"},
        {"PositionOfTwo",
         WithGood(R"({"position": [1, 2]})"),
         {},
         "",
         "/objects/1/position",
         "expected an array of 3 numbers, got an array of 2"},
        {"Vec3FieldOfFour",
         WithGood(probe + R"("Offset": [1, 2, 3, 4]}]})"),
         {},
         "",
         "/objects/1/components/0/Offset",
         "expected an array of 3 numbers, got an array of 4"},
        {"Vec3ElementNotANumber",
         WithGood(R"({"scale": [1, "x", 1]})"),
         {},
         "",
         "/objects/1/scale",
         "element 1 is a string, not a number"},
        {"DanglingRef",
         WithGood(probe + R"("Target": {"ref": "ghost"}}]})"),
         {},
         "",
         "/objects/1/components/0/Target",
         "no object or component has the id 'ghost' in this file"},
        {"RefNotAnObject",
         WithGood(probe + R"("Target": "ghost"}]})"),
         {},
         "",
         "/objects/1/components/0/Target",
         R"(expected {"ref": "<id>"}, {"asset": "<path>"} or null)"},
        {"RefToAnObjectWithoutThatComponent",
         WithGood(probe + R"("Peer": {"ref": "plain"}}]}, {"id": "plain"})"),
         {},
         "",
         "/objects/1/components/0/Peer",
         "'plain' has no LoaderProbe component"},
        {"ComponentIdWhereATransformIsWanted",
         WithGood(probe + R"("id": "me", "Anchor": {"ref": "me"}}]})"),
         {},
         "",
         "/objects/1/components/0/Anchor",
         "'me' is a LoaderProbe component, not a Transform"},
        {"DuplicateId",
         WithGood(R"({"id": "twin"}, {"children": [{"id": "twin"}]})"),
         {},
         "",
         "/objects/2/children/0/id",
         "the id 'twin' is used twice in this file"},
        {"IdNotAString", WithGood(R"({"id": 3})"), {}, "", "/objects/1/id", "an id is a string, got number"},
        {"LayerTooHigh",
         WithGood(R"({"layer": 32})"),
         {},
         "",
         "/objects/1/layer",
         "a layer is 0 to 31, got 32"},
        {"LayerNegative",
         WithGood(R"({"layer": -1})"),
         {},
         "",
         "/objects/1/layer",
         "a layer is 0 to 31, got -1"},
        {"AssetEscapingTheFolder",
         WithGood(probe + R"("Data": {"asset": "../x.json"}}]})"),
         {},
         "",
         "/objects/1/components/0/Data",
         "the asset path '../x.json' is not a path inside the assets folder"},
        {"AbsoluteAssetPath",
         WithGood(probe + R"("Data": {"asset": "/etc/passwd"}}]})"),
         {},
         "",
         "/objects/1/components/0/Data",
         "is not a path inside the assets folder"},
        {"TemplateEscapingTheFolder",
         WithGood(R"({"template": "templates/../../t.json"})"),
         {},
         "",
         "/objects/1/template",
         "is not a path inside the assets folder"},
        {"MissingAsset",
         WithGood(probe + R"("Data": {"asset": "data/Missing.json"}}]})"),
         {},
         "",
         "/objects/1/components/0/Data",
         "Missing.json: (whole file): cannot open the file"},
        {"MissingTemplate",
         WithGood(R"({"template": "templates/Missing.json"})"),
         {},
         "",
         "/objects/1/template",
         "Missing.json: (whole file): cannot open the file"},
        {"AssetOfAnotherType",
         WithGood(probe + R"("Data": {"asset": "templates/T.json"}}]})"),
         {{"templates/T.json", R"({"object": {}})"}},
         "",
         "/objects/1/components/0/Data",
         "'templates/T.json' is an asset of another type, not a LoaderData"},
        {"TemplateThatIsData",
         WithGood(R"({"template": "data/D.json"})"),
         {{"data/D.json", R"({"type": "LoaderData"})"}},
         "",
         "/objects/1/template",
         "'data/D.json' is a data asset, not a template"},
        {"AssetCycle",
         WithGood(probe + R"("Data": {"asset": "data/A.json"}}]})"),
         {{"data/A.json", R"({"type": "LoaderData", "Next": {"asset": "data/B.json"}})"},
          {"data/B.json", R"({"type": "LoaderData", "Next": {"asset": "data/A.json"}})"}},
         "",
         "/objects/1/components/0/Data",
         "assets reference each other in a cycle"},
        {"BadFieldInADataAsset",
         WithGood(probe + R"("Data": {"asset": "data/Bad.json"}}]})"),
         {{"data/Bad.json", R"({"type": "LoaderData", "Value": "high"})"}},
         "",
         "/objects/1/components/0/Data",
         "data/Bad.json: /Value: expected an integer, got string"},
        {"UnknownDataAssetType",
         WithGood(probe + R"("Data": {"asset": "data/Bad.json"}}]})"),
         {{"data/Bad.json", R"({"type": "Nope"})"}},
         "",
         "/objects/1/components/0/Data",
         "data/Bad.json: /type: unknown asset type 'Nope'"},
        {"BrokenObjectInAPlacedTemplate",
         WithGood(R"({"template": "templates/Broken.json"})"),
         {{"templates/Broken.json",
           R"({"object": {"name": "B", "children": [{"components": [{"type": "Nope"}]}]}})"}},
         "templates/Broken.json",
         "/object/children/0/components/0/type",
         "unknown component type 'Nope'"},
        {"BrokenFieldInAPlacedTemplate",
         WithGood(R"({"template": "templates/Broken.json"})"),
         {{"templates/Broken.json",
           R"({"object": {"components": [{"type": "LoaderProbe", "Target": {"ref": "outside"}}]}})"}},
         "templates/Broken.json",
         "/object/components/0/Target",
         "no object or component has the id 'outside'"},
        {"SetOnAPlainObject",
         WithGood(R"({"name": "Plain", "set": {"LoaderProbe": {}}})"),
         {},
         "",
         "/objects/1/set",
         "changes fields of a placed template's components"},
        {"SetOnAComponentTheTemplateLacks",
         WithGood(R"({"template": "templates/T.json", "set": {"Transform2": {"Label": "x"}}})"),
         {{"templates/T.json", R"({"object": {"name": "T"}})"}},
         "",
         "/objects/1/set/Transform2",
         "the placed template has no component 'Transform2'"},
        {"SetFieldTheComponentLacks",
         WithGood(R"({"template": "templates/T.json", "set": {"LoaderProbe": {"Nope": 1}}})"),
         {{"templates/T.json", R"({"object": {"name": "T", "components": [{"type": "LoaderProbe"}]}})"}},
         "",
         "/objects/1/set/LoaderProbe/Nope",
         "has no field 'Nope'"},
        {"SetRefIntoTheTemplatesIds",
         WithGood(R"({"template": "templates/T.json", "set": {"LoaderProbe": {"Target": {"ref": "inner"}}}})"),
         {{"templates/T.json", R"({"object": {"name": "T", "id": "inner", "components": [{"type": "LoaderProbe"}]}})"}},
         "",
         "/objects/1/set/LoaderProbe/Target",
         "no object or component has the id 'inner' in this file"},
        {"TemplatePlacingItself",
         WithGood(R"({"template": "templates/Loop.json"})"),
         {{"templates/Loop.json",
           R"({"object": {"name": "L", "children": [{"template": "templates/Loop.json"}]}})"}},
         "templates/Loop.json",
         "/object/children/0/template",
         "templates place each other in a cycle"},
    };
}

// Joins the loader fixture with the parameter, so the cases use the same file and scene helpers as
// the tests above.
class SceneLoaderErrors : public SceneLoaderTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(SceneLoaderErrors, GiveOneLineNamingFilePointerAndReasonAndLeaveNothingBehind) {
    const BadInput& input = GetParam();
    // The extra files must be on disk before the load that refers to them.
    for (const auto& [path, text] : input.Files) {
        Write(path, text);
    }
    Log.Clear();
    EXPECT_FALSE(LoadScene(input.Scene));

    // One fault gives one line, even where it passes through a template or asset on its way up.
    // ASSERT is needed because the first line is read next.
    ASSERT_EQ(Log.Lines().size(), 1u) << ::testing::PrintToString(Log.Lines());
    const std::string& line = Log.Lines()[0];
    const std::string file = input.File.empty() ? SceneFile() : input.File;
    // With a start of 0, rfind can match at the beginning alone, so this is a prefix test. The ":
    // " after the pointer keeps a longer pointer from passing for the expected one.
    EXPECT_EQ(line.rfind(file + ": " + input.Pointer + ": ", 0), 0u) << line;
    EXPECT_THAT(line, HasSubstr(input.Reason));
    // Good was read without error before the fault and must be gone all the same.
    EXPECT_TRUE(Scenes().AllObjects().empty()) << "nothing of the file is left behind";
    Tick();
    // The journal has not been cleared since the load, so this would also catch a "good.Awake"
    // written during the load itself.
    EXPECT_TRUE(Journal().empty()) << "no hook ran for what was taken away";

    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "After"}]})")) << "the engine goes on loading";
    // The count of one shows that the new scene does not bring back objects from the failed one.
    EXPECT_EQ(Scenes().AllObjects().size(), 1u);
}

// Names the tests after the cases instead of numbering them. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SceneLoader, SceneLoaderErrors, ::testing::ValuesIn(BadInputs()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SceneLoaderTest, AnInstantiateThatFailsLogsOnceReturnsNullAndLeavesTheSceneAsItWas) {
    // Dangling refers to an id that does not exist. Outer, below, has no fault of its own but is
    // built on Inner, whose layer is out of range.
    Write("templates/Dangling.json",
          R"({"object": {"name": "D", "components": [{"type": "LoaderProbe", "Target": {"ref": "x"}}]}})");
    Write("templates/Outer.json", R"({"object": {"template": "templates/Inner.json", "name": "O"}})");
    Write("templates/Inner.json", R"({"object": {"name": "I", "layer": 99}})");
    Object& parent = Scenes().CreateObject("Parent");

    // Outer has to come last: the log is cleared at the start of a round, and the check after the
    // loop reads what the last round left.
    for (const char* path : {"templates/Dangling.json", "templates/Outer.json"}) {
        SCOPED_TRACE(path);
        Log.Clear();
        // LoadTemplate would throw if the template did not load, so these faults come out when
        // Instantiate builds the objects, not when the file is loaded.
        EXPECT_EQ(Scenes().Instantiate(LoadTemplate(path), &parent), nullptr);
        EXPECT_EQ(Log.Lines().size(), 1u);
        // The one object is Parent; a half-built child must be neither in the scene nor attached
        // to it.
        EXPECT_EQ(Scenes().AllObjects().size(), 1u);
        EXPECT_TRUE(parent.GetTransform().Children().empty());
    }
    // The line names Inner, where the fault is, although Outer was the template asked for.
    EXPECT_THAT(Log.Lines(), ElementsAre("templates/Inner.json: /object/layer: a layer is 0 to 31, got 99"));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(SceneLoaderTest, ABuildListThatIsNotAListOfNamesIsReportedAndTheOldOneKept) {
    // A good list is read first, so that there is something for the failed reads to keep.
    Write("scenes/build.json", R"({"scenes": ["A", "B"]})");
    ASSERT_TRUE(Scenes().ReadBuildList());
    // The first entry is valid. That it is not taken over alone shows below, where both old names
    // are still there.
    Write("scenes/build.json", R"({"scenes": ["A", 2]})");
    EXPECT_FALSE(Scenes().ReadBuildList());
    // With the key missing, the error points at /scenes, the place where the array was expected.
    Write("scenes/build.json", R"({"levels": []})");
    EXPECT_FALSE(Scenes().ReadBuildList());
    EXPECT_THAT(Scenes().BuildScenes(), ElementsAre("A", "B"));
    const std::string file = (Root() / "scenes/build.json").string();
    // The log is not cleared between the reads, so both failures stand here in order, and the good
    // read has added no line.
    EXPECT_THAT(Log.Lines(), ElementsAre(file + ": /scenes/1: a scene name is a string",
                                         file + ": /scenes: expected an array of scene names"));
}

} // namespace
