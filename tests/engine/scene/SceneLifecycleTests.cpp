/*
 * Takes small scenes through loading, frames, activation, destruction and scene changes, and
 * checks which component hooks run and in what order. The probe components write their hooks to
 * one shared journal; a test loads JSON or builds objects in code, ticks, and compares the journal
 * with a literal list. Entries pile up, so a test clears the journal between steps, and what it
 * holds afterwards belongs to the steps since then. The probes are reflected so that scene JSON
 * can name them by type and fill in their labels.
 */
#include "engine/scene/KeepAlive.h"
#include "engine/scene/Reflect.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using engine::scene::Component;
using engine::scene::Object;
using engine::scene::Ref;
using engine::scene::TypeBuilder;
using scene_test::Journal;
using scene_test::Note;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Writes every hook it gets into the journal as "<Label>.<Hook>".
class LifeProbe : public Component {
public:
    /// FixedUpdate is only journalled where a test asks, as the step count depends on the frame.
    static inline bool RecordFixed = false;
    // Filled from the JSON before Awake. A probe added in code has an empty label until the test
    // assigns one, so its first two hooks are journalled as ".Awake" and ".OnEnable".
    std::string Label;

    void Awake() override { Note(Label + ".Awake"); }
    void OnEnable() override { Note(Label + ".OnEnable"); }
    void OnDisable() override { Note(Label + ".OnDisable"); }
    void Start() override { Note(Label + ".Start"); }
    void Update() override { Note(Label + ".Update"); }
    void LateUpdate() override { Note(Label + ".LateUpdate"); }
    void FixedUpdate() override {
        if (RecordFixed) {
            Note(Label + ".FixedUpdate");
        }
    }
    void OnDestroy() override { Note(Label + ".OnDestroy"); }

    // The key that scene files use for the label. Derived probes take it over through Base<>, so
    // they do not list it again.
    static void Reflect(TypeBuilder<LifeProbe>& type) { type.Field("Label", &LifeProbe::Label); }
};

// Order -10 puts these ahead of plain LifeProbe components, which the tests count as order 0, and
// of LifeProbeLate at 10, wherever they stand in the file.
class LifeProbeEarly : public LifeProbe {
public:
    static void Reflect(TypeBuilder<LifeProbeEarly>& type) { type.Base<LifeProbe>().ExecutionOrder(-10); }
};

class LifeProbeLate : public LifeProbe {
public:
    static void Reflect(TypeBuilder<LifeProbeLate>& type) { type.Base<LifeProbe>().ExecutionOrder(10); }
};

/// Also journals OnLoaded, with the label it has read by then.
class LoadProbe : public LifeProbe {
public:
    void OnLoaded() override { Note(Label + ".OnLoaded"); }
    static void Reflect(TypeBuilder<LoadProbe>& type) { type.Base<LifeProbe>(); }
};

/// Only a Start and a LateUpdate, both private, so the passes must find them without naming them.
class LateOnlyProbe : public Component {
public:
    std::string Label;
    static void Reflect(TypeBuilder<LateOnlyProbe>& type) { type.Field("Label", &LateOnlyProbe::Label); }

private:
    // C++ checks access on the static type a call is made through, not on the override that ends
    // up running, so private overrides can still be reached.
    void Start() override { Note(Label + ".Start"); }
    void LateUpdate() override { Note(Label + ".LateUpdate"); }
};

/// Inherits the LateUpdate of a base below Component and adds a FixedUpdate.
class LateAndFixedProbe : public LateOnlyProbe {
public:
    void FixedUpdate() override { Note(Label + ".FixedUpdate"); }
    static void Reflect(TypeBuilder<LateAndFixedProbe>& type) { type.Base<LateOnlyProbe>(); }
};

// The mask covers the per-frame passes alone: the probe's Start leaves no bit in it.
static_assert(engine::scene::FrameHooksOf<LateOnlyProbe>() == engine::scene::HookLateUpdate);
// The LateUpdate bit comes from the base class and the FixedUpdate bit from the class itself.
static_assert(engine::scene::FrameHooksOf<LateAndFixedProbe>() ==
              (engine::scene::HookLateUpdate | engine::scene::HookFixedUpdate));
// Component's own declarations must give no bits; if they did, the mask could not tell a class
// that overrides a hook from one that inherits the default.
static_assert(engine::scene::FrameHooksOf<Component>() == 0);

// The names written here are the ones the scene JSON below gives as "type".
ENGINE_REFLECT(LifeProbe);
ENGINE_REFLECT(LifeProbeEarly);
ENGINE_REFLECT(LifeProbeLate);
ENGINE_REFLECT(LoadProbe);
ENGINE_REFLECT(LateOnlyProbe);
ENGINE_REFLECT(LateAndFixedProbe);

/// The journal without the per-frame hooks.
std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (const std::string& entry : Journal()) {
        // "A.LateUpdate" does not end with ".Update", since the dot is part of the suffix, so the
        // three per-frame hooks need a test each.
        if (!entry.ends_with(".Update") && !entry.ends_with(".LateUpdate") &&
            !entry.ends_with(".FixedUpdate")) {
            events.push_back(entry);
        }
    }
    return events;
}

class SceneLifecycle : public scene_test::SceneTestContext {
protected:
    // The flag is static and outlives a test that turns it on. GoogleTest builds a new fixture for
    // each test, so the reset here keeps FixedUpdate entries out of the tests that follow.
    SceneLifecycle() { LifeProbe::RecordFixed = false; }
};

TEST_F(SceneLifecycle, AwakeEnableStartAndUpdateFollowFileOrderSortedByExecutionOrder) {
    // File order is A, A.late, A1, B.early, B, with a parent's components ahead of its children.
    // Sorting by execution order moves B.early to the front and A.late to the back and leaves the
    // other three as they were.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "LifeProbe", "Label": "A"}, {"type": "LifeProbeLate", "Label": "A.late"}],
         "children": [{"name": "A1", "components": [{"type": "LifeProbe", "Label": "A1"}]}]},
        {"name": "B", "components": [{"type": "LifeProbeEarly", "Label": "B.early"}, {"type": "LifeProbe", "Label": "B"}]}
    ]})"));
    // Awake and OnEnable run as a pair per component: A.OnEnable comes before A1.Awake, so an
    // OnEnable cannot count on later components being awake.
    EXPECT_THAT(Journal(),
                ElementsAre("B.early.Awake", "B.early.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake",
                            "A1.OnEnable", "B.Awake", "B.OnEnable", "A.late.Awake", "A.late.OnEnable"));

    Journal().clear();
    Tick();
    EXPECT_THAT(scene_test::JournalOf("B.early"),
                ElementsAre("B.early.Start", "B.early.Update", "B.early.LateUpdate"));
    const std::vector<std::string> starts = {"B.early.Start", "A.Start", "A1.Start", "B.Start",
                                             "A.late.Start"};
    EXPECT_EQ(Events(), starts) << "Start runs in execution order too, before any Update";
    // Five Starts fill entries 0 to 4, so the five Updates are entries 5 to 9 and the LateUpdates
    // follow from 10. FixedUpdate is not journalled here and cannot shift these positions.
    const std::vector<std::string> firstFrame(Journal().begin() + 5, Journal().begin() + 10);
    EXPECT_THAT(firstFrame,
                ElementsAre("B.early.Update", "A.Update", "A1.Update", "B.Update", "A.late.Update"));

    Journal().clear();
    Tick(3);
    EXPECT_THAT(Events(), IsEmpty()) << "Start runs once";
}

TEST_F(SceneLifecycle, UpdatesKeepExecutionOrderThenCreationWhileComponentsComeAndGoFrameByFrame) {
    // A scene of many probes of three orders; each frame two come (spawns) and one object goes,
    // and the Update pass must run the survivors by execution order, then by creation.
    struct Alive {
        int Order;
        std::string Label;
        Object* Owner;
    };
    // Stays in creation order: add appends at the end and erase closes the gap. The stable sort
    // below relies on this.
    std::vector<Alive> alive;
    int made = 0;
    // Kinds 0, 1 and 2 give orders -10, 0 and 10. The three branches meet in a LifeProbe&, so the
    // label is set in one place.
    auto add = [&](int kind) {
        const std::string label = "P" + std::to_string(made++);
        Object& object = Scenes().CreateObject(label);
        LifeProbe& probe = kind == 0   ? object.AddComponent<LifeProbeEarly>()
                           : kind == 1 ? object.AddComponent<LifeProbe>()
                                       : static_cast<LifeProbe&>(object.AddComponent<LifeProbeLate>());
        // The probe has already woken with an empty label. That does not matter here, as the
        // journal is cleared before the frame that is compared.
        probe.Label = label;
        alive.push_back({kind == 0 ? -10 : kind == 1 ? 0 : 10, label, &object});
    };
    // Twenty probes of each order, made in turn, so creation order and execution order disagree
    // from the start: P3 is early but is made after P2, which is late.
    for (int i = 0; i < 60; ++i) {
        add(i % 3);
    }
    Tick();
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The two kinds rotate with the frame: 0 and 1, then 2 and 0, then 1 and 2, then from the
        // beginning, so new probes land in different order groups.
        add((frame * 2) % 3);
        add((frame * 2 + 1) % 3);
        // The list holds 62 + frame entries at this point. Frame 1 removes entry 7; frame 10
        // removes 70 % 72 = 70, a probe added in that same frame and not yet started; frame 11
        // wraps round to 77 % 73 = 4.
        const size_t gone = (frame * 7) % alive.size();
        // Destroy comes before erase, because the owner pointer is read from the entry that erase
        // removes.
        Scenes().Destroy(*alive[gone].Owner);
        alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(gone));
        Journal().clear();
        Tick();
        std::vector<Alive> expected = alive;
        // Has to be stable: probes of equal order must stay in creation order, and std::sort would
        // be free to swap them.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Alive& a, const Alive& b) { return a.Order < b.Order; });
        std::vector<std::string> want;
        for (const Alive& entry : expected) {
            want.push_back(entry.Label + ".Update");
        }
        std::vector<std::string> got;
        for (const std::string& entry : Journal()) {
            if (entry.ends_with(".Update")) {
                got.push_back(entry);
            }
        }
        // ASSERT ends the test at the first frame that differs, and the trace set above names that
        // frame.
        ASSERT_EQ(got, want);
    }
}

TEST_F(SceneLifecycle, StartRunsOnceBeforeTheFirstUpdateOfComponentsAddedOrEnabledLater) {
    LifeProbe::RecordFixed = true;
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Off", "components": [{"type": "LifeProbe", "Label": "Off", "enabled": false}]}
    ]})"));
    EXPECT_THAT(Journal(), ElementsAre("Off.Awake")) << "a disabled component wakes but is not enabled";
    Tick(2);
    EXPECT_THAT(Journal(), ElementsAre("Off.Awake"));

    Journal().clear();
    auto& added = Scenes().CreateObject("Added").AddComponent<LifeProbe>();
    EXPECT_THAT(Journal(), ElementsAre(".Awake", ".OnEnable")) << "awake and enable run inside AddComponent";
    added.Label = "Added";
    // SetEnabled runs OnEnable at once; Start is left to the next frame.
    Get<LifeProbe>("Off").SetEnabled(true);
    EXPECT_THAT(Journal(), ElementsAre(".Awake", ".OnEnable", "Off.OnEnable"));

    Journal().clear();
    Tick(2);
    // Off starts before Added although it was enabled later: Start follows creation order, not the
    // order of enabling. The two frames hold one fixed step between them, so FixedUpdate shows up
    // once per probe.
    EXPECT_THAT(Journal(),
                ElementsAre("Off.Start", "Added.Start", "Off.Update", "Added.Update", "Off.LateUpdate",
                            "Added.LateUpdate", "Off.FixedUpdate", "Added.FixedUpdate", "Off.Update",
                            "Added.Update", "Off.LateUpdate", "Added.LateUpdate"));

    Journal().clear();
    // Without this, a fixed step falling into one of the next frames would change the list below.
    LifeProbe::RecordFixed = false;
    Get<LifeProbe>("Off").SetEnabled(false);
    Tick();
    Get<LifeProbe>("Off").SetEnabled(true);
    Tick();
    // The second enabling brings OnEnable but no second Start, and the frame spent disabled leaves
    // no entry.
    EXPECT_THAT(scene_test::JournalOf("Off"),
                ElementsAre("Off.OnDisable", "Off.OnEnable", "Off.Update", "Off.LateUpdate"));
}

TEST_F(SceneLifecycle, EachPassReachesTheComponentsThatHaveItsHookWhereverTheyDeclareIt) {
    LifeProbe::RecordFixed = true;
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "LateOnlyProbe", "Label": "Late"}, {"type": "LifeProbe", "Label": "All"},
                                     {"type": "LateAndFixedProbe", "Label": "Both"}]}
    ]})"));
    Tick(2); // the first frame runs no physics step
    // Creation order Late, All, Both holds within a pass, and components without the hook are left
    // out: Update reaches All alone, FixedUpdate reaches All and Both. In the second frame
    // FixedUpdate comes ahead of Update.
    EXPECT_THAT(Journal(), ElementsAre("All.Awake", "All.OnEnable", "Late.Start", "All.Start", "Both.Start",
                                       "All.Update", "Late.LateUpdate", "All.LateUpdate", "Both.LateUpdate",
                                       "All.FixedUpdate", "Both.FixedUpdate", "All.Update", "Late.LateUpdate",
                                       "All.LateUpdate", "Both.LateUpdate"));
}

TEST_F(SceneLifecycle, AComponentMovedUnderAnActiveParentBeforeItsStartStartsOnTheNextFrame) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Off", "components": [{"type": "LifeProbe", "Label": "Off"}]},
        {"name": "On", "components": [{"type": "LifeProbe", "Label": "On"}]}
    ]})"));
    // Gets the Starts of Off and On out of the way, so that Moved is the one component still
    // waiting for its own.
    Tick();
    Object& moved = Scenes().CreateObject("Moved", &Find("Off"));
    moved.AddComponent<LifeProbe>().Label = "Moved";
    Find("Off").SetActive(false); // woken, then out of play before its first Start pass
    // The Start pass of this frame has to skip the inactive probe without losing the Start it is
    // still owed.
    Tick();
    Journal().clear();

    moved.GetTransform().SetParent(&Find("On").GetTransform());
    ASSERT_TRUE(moved.ActiveInHierarchy());
    Tick();
    // The journal was cleared before the move, so this list covers SetParent too: the move adds no
    // OnEnable, and the owed Start comes first in the next frame.
    EXPECT_THAT(scene_test::JournalOf("Moved"), ElementsAre("Moved.Start", "Moved.Update", "Moved.LateUpdate"));
}

TEST_F(SceneLifecycle, SetActiveOnAParentDisablesAndEnablesTheChildrenThatFollowIt) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "P", "components": [{"type": "LifeProbe", "Label": "P"}], "children": [
            {"name": "On", "components": [{"type": "LifeProbe", "Label": "On"}]},
            {"name": "Off", "active": false, "components": [{"type": "LifeProbe", "Label": "Off"}]},
            {"name": "Quiet", "components": [{"type": "LifeProbe", "Label": "Quiet", "enabled": false}]}
        ]}
    ]})"));
    Tick();
    Journal().clear();

    Object& parent = Find("P");
    parent.SetActive(false);
    // The parent comes before its child. Off and Quiet get no OnDisable because neither had been
    // enabled.
    EXPECT_THAT(Journal(), ElementsAre("P.OnDisable", "On.OnDisable"));
    EXPECT_FALSE(Find("P/On").ActiveInHierarchy());
    // ActiveSelf is the object's own switch and stays on, while ActiveInHierarchy also depends on
    // the parents. The own switch is what lets On return with P and keeps Off out.
    EXPECT_TRUE(Find("P/On").ActiveSelf());
    Tick(2);
    EXPECT_THAT(Journal(), ElementsAre("P.OnDisable", "On.OnDisable")) << "nothing updates while inactive";

    Journal().clear();
    parent.SetActive(true);
    Tick();
    EXPECT_THAT(Journal(), ElementsAre("P.OnEnable", "On.OnEnable", "P.Update", "On.Update", "P.LateUpdate",
                                       "On.LateUpdate"))
        << "no second Awake or Start; the inactive child and the disabled component stay out";
}

TEST_F(SceneLifecycle, ObjectsInactiveAtLoadWakeOnTheirFirstActivationOnly) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Dormant", "active": false, "components": [{"type": "LifeProbe", "Label": "Dormant"}],
         "children": [{"name": "Kid", "components": [{"type": "LifeProbe", "Label": "Kid"}]}]}
    ]})"));
    // Kid's own switch is on, but an inactive parent holds back even Awake for the whole branch.
    Tick(2);
    EXPECT_THAT(Journal(), IsEmpty());

    Find("Dormant").SetActive(true);
    // These hooks run inside SetActive, one component's pair after the other; Start waits for the
    // next frame.
    EXPECT_THAT(Journal(), ElementsAre("Dormant.Awake", "Dormant.OnEnable", "Kid.Awake", "Kid.OnEnable"));
    Journal().clear();
    Tick();
    EXPECT_THAT(Events(), ElementsAre("Dormant.Start", "Kid.Start"));

    Journal().clear();
    // No frame passes between the two calls, yet both take effect: turning off and on again does
    // not cancel out.
    Find("Dormant").SetActive(false);
    Find("Dormant").SetActive(true);
    EXPECT_THAT(Journal(),
                ElementsAre("Dormant.OnDisable", "Kid.OnDisable", "Dormant.OnEnable", "Kid.OnEnable"));
}

TEST_F(SceneLifecycle, OnLoadedComesOnceWithTheFieldsReadBeforeAwakeAndOnInactiveObjectsToo) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "On", "components": [{"type": "LoadProbe", "Label": "On"}]},
        {"name": "Off", "active": false, "components": [{"type": "LoadProbe", "Label": "Off"}]}
    ]})"));
    // OnLoaded reaches the components of the whole file before the first one wakes, so
    // Off.OnLoaded stands ahead of On.Awake.
    EXPECT_THAT(Journal(), ElementsAre("On.OnLoaded", "Off.OnLoaded", "On.Awake", "On.OnEnable"));

    Journal().clear();
    Tick();
    Find("Off").SetActive(true);
    // The cast keeps a null pointer null, so the assert below still catches a type name that could
    // not be added.
    auto* added = static_cast<LoadProbe*>(Find("On").AddComponent("LoadProbe"));
    ASSERT_NE(added, nullptr);
    EXPECT_THAT(scene_test::JournalOf("Off"), ElementsAre("Off.Awake", "Off.OnEnable"))
        << "its first activation loads nothing again";
    // Neither an activation nor AddComponent loads anything.
    for (const std::string& entry : Journal()) {
        // The added probe has an empty label and would write ".OnLoaded", which a search by label
        // would miss, so the suffix is checked across the whole journal.
        EXPECT_FALSE(entry.ends_with(".OnLoaded")) << entry;
    }
}

TEST_F(SceneLifecycle, DestroyDisablesThenDestroysTheObjectAndItsChildrenAndNothingRunsAfter) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "P", "components": [{"type": "LifeProbe", "Label": "P"}], "children": [
            {"name": "Kid", "components": [{"type": "LifeProbe", "Label": "Kid"}]},
            {"name": "Asleep", "active": false, "components": [{"type": "LifeProbe", "Label": "Asleep"}]}
        ]},
        {"name": "Other", "components": [{"type": "LifeProbe", "Label": "Other"}]}
    ]})"));
    Tick();
    Journal().clear();

    Scenes().Destroy(Find("P"));
    // Two entries each for P and Kid. The order between the two objects is left open; the checks
    // below set it within one object.
    EXPECT_EQ(Journal().size(), 4u) << "a component that never woke gets no OnDestroy";
    EXPECT_THAT(scene_test::JournalOf("Kid"), ElementsAre("Kid.OnDisable", "Kid.OnDestroy"));
    EXPECT_THAT(scene_test::JournalOf("P"), ElementsAre("P.OnDisable", "P.OnDestroy"));
    // The object is gone for lookups as soon as Destroy returns, with no frame in between.
    EXPECT_EQ(Scenes().FindObject("P"), nullptr);
    Journal().clear();
    Tick();
    EXPECT_THAT(Journal(), ElementsAre("Other.Update", "Other.LateUpdate"));
}

TEST_F(SceneLifecycle, ASceneLoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsKeptAliveObjectsAwake) {
    // The position in this list is the scene index: One is 0 and Two is 1.
    Write("scenes/build.json", R"({"scenes": ["One", "Two"]})");
    ASSERT_TRUE(Scenes().ReadBuildList());
    Write("scenes/One.json", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "KeepAlive"}, {"type": "LifeProbe", "Label": "Keeper"}],
         "children": [{"name": "Held", "components": [{"type": "LifeProbe", "Label": "Held"}]}]},
        {"name": "Local", "components": [{"type": "LifeProbe", "Label": "Local"}]}
    ]})");
    Write("scenes/Two.json",
          R"({"objects": [{"name": "Other", "components": [{"type": "LifeProbe", "Label": "Other"}]}]})");
    ASSERT_TRUE(Scenes().LoadSceneNow("One"));
    Tick();
    // The Ref follows the object and not its name, so the comparison after the load can tell the
    // kept object from a new one called Keeper.
    const Ref<Object> keeper(&Find("Keeper"));
    Journal().clear();

    ASSERT_TRUE(Scenes().LoadScene("Two"));
    EXPECT_NE(Scenes().FindObject("Local"), nullptr) << "the load waits for the end of the frame";
    Tick();
    // The old scene gets its whole frame first, Local included. Then Local is taken down, and
    // after that the new scene's object wakes; its Start comes a frame later.
    EXPECT_THAT(Journal(), ElementsAre("Keeper.Update", "Held.Update", "Local.Update", "Keeper.LateUpdate",
                                       "Held.LateUpdate", "Local.LateUpdate", "Local.OnDisable",
                                       "Local.OnDestroy", "Other.Awake", "Other.OnEnable"));
    EXPECT_EQ(Scenes().ActiveSceneName(), "Two");
    EXPECT_EQ(Scenes().ActiveSceneIndex(), 1);
    EXPECT_EQ(keeper.Get(), Scenes().FindObject("Keeper"));
    // Held has no KeepAlive of its own and is kept through its parent.
    EXPECT_TRUE(Find("Keeper/Held").IsKeptAlive());

    Journal().clear();
    Tick();
    EXPECT_THAT(Events(), ElementsAre("Other.Start")) << "kept-alive objects are not woken or started again";
    EXPECT_THAT(scene_test::JournalOf("Held"), ElementsAre("Held.Update", "Held.LateUpdate"));
}

TEST_F(SceneLifecycle, SceneRequestsByNameAndIndexAreCheckedAndTheLastOneWins) {
    // "Gone" is listed but gets no file, for the last part of the test.
    Write("scenes/build.json", R"({"scenes": ["One", "Two", "Gone"]})");
    ASSERT_TRUE(Scenes().ReadBuildList());
    Write("scenes/One.json", R"({"objects": [{"name": "InOne"}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "InTwo"}]})");

    // Bad requests are refused in the call itself, with a log line and no frame needed. With three
    // scenes the valid indices are 0 to 2.
    EXPECT_FALSE(Scenes().LoadScene("Three"));
    EXPECT_FALSE(Scenes().LoadScene(3));
    EXPECT_FALSE(Scenes().LoadScene(-1));
    EXPECT_THAT(Log.Lines(), ElementsAre("Scene 'Three' is not in the build list",
                                         "Scene index 3 is outside the build list (3 scenes)",
                                         "Scene index -1 is outside the build list (3 scenes)"));
    EXPECT_FALSE(Scenes().HasPendingLoad());
    EXPECT_EQ(Scenes().LoadFailure(), "Scene index -1 is outside the build list (3 scenes)")
        << "a request for a scene that is not there is a load that failed";

    // Index 1 is "Two"; the request for "One" replaces it before the frame ends.
    ASSERT_TRUE(Scenes().LoadScene(1));
    ASSERT_TRUE(Scenes().LoadScene("One"));
    Tick();
    EXPECT_EQ(Scenes().ActiveSceneName(), "One");
    EXPECT_EQ(Scenes().LoadFailure(), "");
    EXPECT_EQ(Scenes().FindObject("InTwo"), nullptr);
    ASSERT_NE(Scenes().FindObject("InOne"), nullptr);

    const Ref<Object> first(&Find("InOne"));
    ASSERT_TRUE(Scenes().ReloadActiveScene());
    Tick();
    EXPECT_FALSE(first) << "a reload makes the scene's objects anew";
    EXPECT_NE(Scenes().FindObject("InOne"), nullptr);

    Log.Clear();
    // Accepted because the name is in the list. The missing file shows up at the end of the frame,
    // when the load is carried out.
    ASSERT_TRUE(Scenes().LoadScene("Gone"));
    Tick();
    ASSERT_EQ(Log.Lines().size(), 1u);
    EXPECT_THAT(Log.Lines()[0], ::testing::HasSubstr("Gone.json: (whole file): cannot open the file"));
    EXPECT_NE(Scenes().FindObject("InOne"), nullptr)
        << "a scene file that cannot be read leaves the loaded one";
}

TEST_F(SceneLifecycle, FindObjectOfTypeSeesActiveObjectsUnlessAskedForInactiveOnes) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Hidden", "active": false, "components": [{"type": "LifeProbe", "Label": "Hidden"}]},
        {"name": "Shown", "children": [{"name": "Deep", "components": [{"type": "LifeProbeLate", "Label": "Deep"}]}]}
    ]})"));
    LifeProbe* found = Scenes().FindObjectOfType<LifeProbe>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Label, "Deep") << "a derived type counts";
    // With inactive objects included, Hidden wins because it stands first in the file.
    EXPECT_EQ(Scenes().FindObjectOfType<LifeProbe>(true)->Label, "Hidden");
    EXPECT_EQ(Scenes().FindObjectsOfType<LifeProbe>().size(), 1u);
    EXPECT_EQ(Scenes().FindObjectsOfType<LifeProbe>(true).size(), 2u);
    // Matching does not go the other way: a plain LifeProbe is no LifeProbeEarly.
    EXPECT_EQ(Scenes().FindObjectOfType<LifeProbeEarly>(true), nullptr);

    Scenes().Destroy(Find("Shown"));
    // Deep went with its parent, and Hidden, which is still there, is inactive.
    EXPECT_EQ(Scenes().FindObjectOfType<LifeProbe>(), nullptr);
    EXPECT_EQ(Scenes().FindObject("Shown/Deep"), nullptr);
}

} // namespace
