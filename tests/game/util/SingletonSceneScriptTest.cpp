/*
 * Checks that a script type derived from SingletonSceneScript keeps a single live component,
 * whether copies come from a scene file, are added at run time, or none exists when Instance() is
 * called. The fixture writes a scene with two copies, and captured log lines show whether
 * Instance() found a component or had to create one.
 */
#include "game/util/SingletonSceneScript.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Reflect.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class SingletonSceneScriptProbe : public SingletonSceneScript<SingletonSceneScriptProbe> {
public:
    static void Reflect(engine::scene::TypeBuilder<SingletonSceneScriptProbe>&) {}
};

ENGINE_REFLECT(SingletonSceneScriptProbe);

class SingletonSceneScriptTest : public ::testing::Test {
protected:
    SingletonSceneScriptTest() {
        // First is listed before Second, and the test below expects the earlier entry to keep its
        // component.
        assets.Write("scenes/TwoProbes.json", R"({"objects": [
            {"name": "First", "components": [{"type": "SingletonSceneScriptProbe"}]},
            {"name": "Second", "components": [{"type": "SingletonSceneScriptProbe"}]}
        ]})");
    }

    // Counts lines equal to the whole text, so the missing space after the type name matters.
    static long NothingLines(const engine::LogCapture& log) {
        return std::count(log.Lines().begin(), log.Lines().end(), "SingletonSceneScriptProbeis nothing");
    }

    // Must be declared before the two references, which are initialised from it.
    test_support::EngineFixture assets;
    engine::Engine& engine = assets.Engine();
    engine::scene::SceneManager& scenes = engine.Scenes();
};

TEST_F(SingletonSceneScriptTest, TheFirstCopyInASceneWinsAndLaterCopiesRemoveOnlyTheirBehaviour) {
    engine::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("TwoProbes"));
    engine::scene::Object* first = scenes.FindObject("First");
    engine::scene::Object* second = scenes.FindObject("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr) << "the losing copy's object stays";
    ASSERT_NE(first->GetComponent<SingletonSceneScriptProbe>(), nullptr);
    EXPECT_EQ(second->GetComponent<SingletonSceneScriptProbe>(), nullptr);
    EXPECT_EQ(SingletonSceneScriptProbe::Instance(), first->GetComponent<SingletonSceneScriptProbe>());

    engine::scene::Object& late = scenes.CreateObject("Late");
    // The returned reference is not kept: this late copy loses its component at once, before any
    // frame has run.
    late.AddComponent<SingletonSceneScriptProbe>();
    EXPECT_EQ(late.GetComponent<SingletonSceneScriptProbe>(), nullptr);

    // The outcome must still hold after a frame has been processed.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(scenes.FindObjectsOfType<SingletonSceneScriptProbe>(true).size(), 1u);
    EXPECT_EQ(SingletonSceneScriptProbe::Instance(), first->GetComponent<SingletonSceneScriptProbe>());
    EXPECT_EQ(NothingLines(log), 0);
}

TEST_F(SingletonSceneScriptTest, InstanceWithNoneLogsAndCreatesOneAndAgainOnceItIsDestroyed) {
    engine::LogCapture log;
    SingletonSceneScriptProbe* made = SingletonSceneScriptProbe::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject().Name, "SingletonSceneScriptProbe");
    // The second call finds the component made by the first, so the log count stays at 1.
    EXPECT_EQ(SingletonSceneScriptProbe::Instance(), made);
    EXPECT_EQ(NothingLines(log), 1);

    // Once the object is destroyed and a frame has run, Instance() must not return the old
    // pointer; it logs a second time and creates a replacement. The two pointers are not compared
    // with each other, as an address can be reused.
    scenes.Destroy(made->GetObject());
    engine.Tick(1.0f / 60);
    SingletonSceneScriptProbe* again = SingletonSceneScriptProbe::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(NothingLines(log), 2);
    EXPECT_EQ(scenes.FindObjectsOfType<SingletonSceneScriptProbe>(true).size(), 1u);
}

} // namespace
