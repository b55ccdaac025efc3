/*
 * Checks what a Ref reads once its object or component is destroyed, and when the memory behind it
 * goes. Destruction has two steps: refs, lookups and object lists lose the target at once, while
 * the destructor waits for the end of the frame that Tick runs. RefTracked makes the second step
 * visible through a static counter, which the SceneRef fixture zeroes before its tests. RefKiller
 * observes the same two steps from inside a frame, destroying in Update and reading the counter in
 * LateUpdate.
 */
#include "engine/scene/Reflect.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::scene::Component;
using engine::scene::Handle;
using engine::scene::Object;
using engine::scene::Ref;
using engine::scene::Transform;
using engine::scene::TypeBuilder;

/// Counts its destructions, to see when a destroyed component's memory goes.
class RefTracked : public Component {
public:
    // Static, because the instance is already gone when a test reads the count.
    static inline int Freed = 0;
    ~RefTracked() override { ++Freed; }
    static void Reflect(TypeBuilder<RefTracked>&) {}
};

/// Destroys `Victim` in its Update and looks at it again in LateUpdate.
class RefKiller : public Component {
public:
    Ref<Object> Victim;
    bool VictimMemoryLivedInLateUpdate = false;

    void Update() override {
        // Once the victim is destroyed the Ref tests false, so later frames skip the call instead
        // of dereferencing an empty ref.
        if (Victim) {
            GetObject().GetManager().Destroy(*Victim);
        }
    }
    void LateUpdate() override { VictimMemoryLivedInLateUpdate = RefTracked::Freed == 0; }

    static void Reflect(TypeBuilder<RefKiller>& type) { type.Field("Victim", &RefKiller::Victim); }
};

ENGINE_REFLECT(RefTracked);
ENGINE_REFLECT(RefKiller);

class SceneRef : public scene_test::SceneTestContext {
protected:
    // The counter outlives a test; without this reset, frees from one test would show up in the
    // checks of the next.
    SceneRef() { RefTracked::Freed = 0; }
};

TEST_F(SceneRef, RefsReadEmptyAtOnceAfterDestroyWhileTheMemoryLivesToTheEndOfTheFrame) {
    Object& parent = Scenes().CreateObject("Parent");
    Object& child = Scenes().CreateObject("Child", &parent);
    RefTracked& tracked = child.AddComponent<RefTracked>();
    const Ref<Object> parentRef(&parent);
    const Ref<Object> childRef(&child);
    const Ref<Transform> transformRef(&child.GetTransform());
    const Ref<RefTracked> componentRef(&tracked);
    ASSERT_TRUE(parentRef && childRef && transformRef && componentRef);

    Scenes().Destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
    // Reading through the plain reference is valid here because the free is still pending; after
    // the Tick below, `parent`, `child` and `tracked` dangle and just the refs may be used.
    EXPECT_TRUE(child.IsDestroyed()) << "the memory is still there to look at";
    EXPECT_EQ(RefTracked::Freed, 0);
    EXPECT_TRUE(Scenes().AllObjects().empty());

    Tick();
    EXPECT_EQ(RefTracked::Freed, 1);
    EXPECT_FALSE(componentRef);
}

TEST_F(SceneRef, ARefStaysEmptyWhenANewObjectReusesTheSlot) {
    Object& first = Scenes().CreateObject("First");
    const Ref<Object> ref(&first);
    // Copied by value, since `first` can no longer be read after the Tick.
    const Handle old = first.GetHandle();
    Scenes().Destroy(first);
    Tick();

    Object* reuser = nullptr;
    // The freed slot need not be the next one handed out, so objects are made until one gets the
    // old index, with 64 as the limit.
    for (int i = 0; i < 64 && !reuser; ++i) {
        Object& made = Scenes().CreateObject("New" + std::to_string(i));
        if (made.GetHandle().Index == old.Index) {
            reuser = &made;
        }
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot is handed out again";
    EXPECT_NE(reuser->GetHandle().Generation, old.Generation);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(Ref<Object>(reuser).Get(), reuser);
}

TEST_F(SceneRef, DestroyingAComponentLeavesItsObjectAndFreesItAtTheEndOfTheFrame) {
    Object& holder = Scenes().CreateObject("Holder");
    RefTracked& tracked = holder.AddComponent<RefTracked>();
    const Ref<RefTracked> ref(&tracked);

    holder.RemoveComponent(tracked);
    EXPECT_FALSE(ref);
    EXPECT_EQ(holder.GetComponent<RefTracked>(), nullptr);
    EXPECT_EQ(Scenes().FindObject("Holder"), &holder);
    EXPECT_EQ(RefTracked::Freed, 0);
    Tick();
    EXPECT_EQ(RefTracked::Freed, 1);
    EXPECT_TRUE(holder.Components().empty());
}

TEST_F(SceneRef, AnObjectDestroyedMidFrameIsFreedAtTheEndOfThatFrame) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Killer", "components": [{"type": "RefKiller", "Victim": {"ref": "victim"}}]},
        {"name": "Victim", "id": "victim", "components": [{"type": "RefTracked"}]}
    ]})"));
    // One Tick spans the whole sequence: Update destroys the victim, LateUpdate still sees a count
    // of 0, and the end of the frame raises it to 1.
    Tick();
    EXPECT_TRUE(Get<RefKiller>("Killer").VictimMemoryLivedInLateUpdate);
    EXPECT_EQ(RefTracked::Freed, 1);
    EXPECT_EQ(Scenes().FindObject("Victim"), nullptr);
}

TEST_F(SceneRef, WhatWasDestroyedIsFreedEvenWhenTheRequestedSceneCannotBeRead) {
    Write("scenes/build.json", R"({"scenes": ["Missing"]})");
    ASSERT_TRUE(Scenes().ReadBuildList());
    Object& holder = Scenes().CreateObject("Holder");
    Scenes().Destroy(holder.AddComponent<RefTracked>());
    // True means just that the request was taken: "Missing" is in the build list, but no scene
    // file of that name is written here. The destroyed component is already waiting, so the Tick
    // meets a pending free and a failing load together.
    ASSERT_TRUE(Scenes().LoadScene("Missing"));

    Tick();
    EXPECT_EQ(Log.Lines().size(), 1u);
    EXPECT_EQ(RefTracked::Freed, 1);
}

TEST(SceneRefBasics, NullAndDefaultRefsReadEmpty) {
    const Ref<Object> none;
    const Ref<Object> null(nullptr);
    EXPECT_FALSE(none);
    EXPECT_FALSE(null);
    EXPECT_TRUE(none.GetHandle().IsNull());
    EXPECT_TRUE(none == null);
    EXPECT_EQ(engine::scene::HandleTable::Resolve(Handle{1u << 30, 1}), nullptr);
}

} // namespace
