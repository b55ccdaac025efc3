/*
 * Plays controllers loaded from JSON on a small scene and checks, frame by frame, the state, the
 * normalised time, the child transforms, the probe's fields and the journal of calls. Fixtures
 * with a SetUp load their controller there and take no step, so a test body starts before the
 * first animation frame. Parameter writes, triggers and Play only leave a request, which the next
 * Step acts on, so checks come after a Step. One step is 1/8 s unless a test calls Tick itself,
 * and the expected times are sums of such steps.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "tests/engine/anim/AnimTestContext.h"
#include "tests/support/NoReferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using anim_test::AnimTestContext;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AnimatorTransitions : public AnimTestContext {
protected:
    void SetUp() override { LoadHero("Transitions.json"); }
};

TEST_F(AnimatorTransitions, BoolTransitionFiresInTheFrameTheBoolIsSetAndBack) {
    // The default state is entered and advanced in the same first step, so Idle is already at
    // 0.125 and not at 0.
    Step();
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(Time(), 0.125f);

    Anim().SetBool("Run", true);
    Step();
    // Seen in this frame's step: Run has begun and already sets its pose.
    EXPECT_EQ(State(), "Run");
    // A state entered by a transition shows its time 0 for one frame and gains its first 0.125 in
    // the next step, unlike the default state in the first step.
    EXPECT_FLOAT_EQ(Time(), 0.0f);
    EXPECT_FLOAT_EQ(BodyY(), 2.0f);

    Step();
    EXPECT_EQ(State(), "Run");
    EXPECT_FLOAT_EQ(Time(), 0.125f);

    Anim().SetBool("Run", false);
    Step();
    EXPECT_EQ(State(), "Idle");
    // This pair of transitions has no fade, so the body is back at Idle's height in the very frame
    // of the change.
    EXPECT_FLOAT_EQ(BodyY(), 0.0f);
}

TEST_F(AnimatorTransitions, TriggerFiresTheAnyStateTransitionOnceAndIsConsumed) {
    Step();
    Anim().SetTrigger("Jump");
    EXPECT_TRUE(Anim().IsTriggerSet("Jump"));

    Step();
    EXPECT_EQ(State(), "Jump");
    EXPECT_FALSE(Anim().IsTriggerSet("Jump"));

    // Consumed: the any-state transition does not restart Jump in the next frame.
    Step();
    EXPECT_EQ(State(), "Jump");
    EXPECT_FLOAT_EQ(Time(), 0.25f); // 1/8 s of a 1/2 s clip

    // ResetTrigger takes back a trigger nobody used yet.
    Anim().SetTrigger("Jump");
    Anim().ResetTrigger("Jump");
    Step();
    // 0.25 plus one more quarter. Had the trigger survived the reset, the any-state transition
    // would have restarted Jump and the time would be 0.
    EXPECT_FLOAT_EQ(Time(), 0.5f);
}

TEST_F(AnimatorTransitions, ExitTimeTransitionFiresInTheFrameTheStatePassesIt) {
    // Set before the first step, the trigger takes the animator to Jump within that step at time
    // 0, so three more frames of a quarter each give 0.75.
    Anim().SetTrigger("Jump");
    Step();
    ASSERT_EQ(State(), "Jump");

    Step(3);
    EXPECT_EQ(State(), "Jump");
    EXPECT_FLOAT_EQ(Time(), 0.75f);

    Step(); // 0.75 -> 1.0 passes the exit time 1
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(Time(), 0.0f);
}

TEST_F(AnimatorTransitions, AnyStateTransitionThatMayNotRestartItselfHoldsItsState) {
    Step();
    // An integer is not used up as a trigger is: the condition stays true in the later frames, so
    // Dead would go back to 0 each time if the transition could re-enter its own state.
    Anim().SetInteger("Lives", 0);
    Step();
    EXPECT_EQ(State(), "Dead");

    Step(2);
    EXPECT_EQ(State(), "Dead");
    EXPECT_FLOAT_EQ(Time(), 0.25f); // still the same pass, never re-entered
}

TEST_F(AnimatorTransitions, CrossFadeBlendsLinearlyOverItsDuration) {
    Step();
    Anim().SetBool("Walk", true);
    Step();
    ASSERT_TRUE(Anim().IsInTransition());
    // During a fade the state being left still counts as the current one, and the state being
    // entered is reported as the next one until the fade ends.
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Anim().GetNextAnimatorStateInfo().Name, "Walk");
    EXPECT_FLOAT_EQ(BodyY(), 0.0f);

    Step();
    // Idle holds the body at 0 and Walk at 2, so a weight of 1/4 gives 0.5, and two frames later a
    // weight of 3/4 gives 1.5.
    EXPECT_FLOAT_EQ(BodyY(), 0.5f); // a quarter of the half-second fade
    Step(2);
    EXPECT_FLOAT_EQ(BodyY(), 1.5f);
    EXPECT_TRUE(Anim().IsInTransition());

    Step();
    EXPECT_FALSE(Anim().IsInTransition());
    EXPECT_EQ(State(), "Walk");
    EXPECT_FLOAT_EQ(Time(), 0.5f); // Walk played through the fade
    EXPECT_FLOAT_EQ(BodyY(), 2.0f);
}

TEST_F(AnimatorTransitions, PlayJumpsToAStateAtTheNextStep) {
    Step();
    // Play waits for the next step too, but the state then advances in that same step: 0.5 + 0.125
    // = 0.625. A state entered by a transition would still be at its start.
    Anim().Play("Dead", 0, 0.5f);
    EXPECT_EQ(State(), "Idle");
    Step();
    EXPECT_EQ(State(), "Dead");
    EXPECT_FLOAT_EQ(Time(), 0.625f);
    EXPECT_EQ(Anim().GetCurrentAnimatorStateInfo().NameHash,
              engine::anim::AnimatorController::StringToHash("Dead"));
}

TEST_F(AnimatorTransitions, UnknownOrMistypedParameterNamesAreLoggedOncePerName) {
    Log.Clear();
    // Two writes and a read of the same unknown name make one log line between them, and the read
    // falls back to false.
    Anim().SetBool("Nope", true);
    Anim().SetBool("Nope", false);
    EXPECT_FALSE(Anim().GetBool("Nope"));
    Anim().SetFloat("Run", 1.0f); // a bool parameter
    Anim().SetFloat("Run", 2.0f);
    Anim().Play("Nowhere");
    Anim().Play("Nowhere");
    Step();

    const auto count = [&](const std::string& fragment) {
        return std::count_if(Log.Lines().begin(), Log.Lines().end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    };
    EXPECT_EQ(count("no parameter 'Nope'"), 1);
    EXPECT_EQ(count("'Run' is a bool parameter, not a float"), 1);
    EXPECT_EQ(count("no state 'Nowhere'"), 1);
    // The total rules out further messages that the three fragments above would not match.
    EXPECT_EQ(Log.Lines().size(), 3u);
    EXPECT_TRUE(Log.Contains("Animator on 'Hero' (anim/Transitions.json)"));
    // Ignored: the real parameter keeps its value.
    EXPECT_FALSE(Anim().GetBool("Run"));
    EXPECT_EQ(State(), "Idle");
}

class AnimatorEvents : public AnimTestContext {
protected:
    void SetUp() override { LoadHero("Events.json"); }
};

TEST_F(AnimatorEvents, EventsFireOnceInTheFrameTheirTimeIsReachedAndAgainAfterTheLoop) {
    // A frame fires the events after its old time up to and including its new one, and the first
    // frame also includes time 0. That is why Step(left) comes when 1.0 is reached and is not
    // repeated by the frame that starts from 1.0.
    EXPECT_THAT(Events(), ElementsAre("Step(left)")); // at 0: when the state begins
    EXPECT_THAT(Events(2), IsEmpty());
    EXPECT_THAT(Events(), ElementsAre("Step(right)")); // 0.375 -> 0.5
    EXPECT_THAT(Events(3), IsEmpty());
    EXPECT_THAT(Events(), ElementsAre("Blink", "Step(left)")); // 0.875 -> 1.0 wraps onto the next pass
    EXPECT_THAT(Events(4), ElementsAre("Step(right)"));        // 1.0 -> 1.5
}

TEST_F(AnimatorEvents, AFrameThatJumpsOverEventsFiresEachOncePerPass) {
    scene_test::Journal().clear();
    Tick(1, 0.75f); // 0 -> 0.75
    EXPECT_THAT(scene_test::Journal(), ElementsAre("Step(left)", "Step(right)"));

    scene_test::Journal().clear();
    Tick(1, 0.5f); // 0.75 -> 1.25, over the loop
    EXPECT_THAT(scene_test::Journal(), ElementsAre("Blink", "Step(left)"));

    scene_test::Journal().clear();
    // In order of time: right at 1.5, Blink, left at 2.0, right at 2.5, Blink, left at 3.0. The
    // next right, at 3.5, is still ahead.
    Tick(1, 2.0f); // 1.25 -> 3.25: two more passes
    EXPECT_THAT(scene_test::Journal(),
                ElementsAre("Step(right)", "Blink", "Step(left)", "Step(right)", "Blink", "Step(left)"));
}

TEST_F(AnimatorEvents, DisabledAnimatorOrInactiveObjectIsFrozenWhereItIs) {
    Step(2);
    ASSERT_FLOAT_EQ(Time(), 0.25f);

    // Frozen time is not made up later: after four disabled frames the next step adds a single
    // 0.125.
    Anim().SetEnabled(false);
    EXPECT_THAT(Events(4), IsEmpty());
    EXPECT_FLOAT_EQ(Time(), 0.25f);
    Anim().SetEnabled(true);
    Step();
    EXPECT_FLOAT_EQ(Time(), 0.375f);

    Find("Hero").SetActive(false);
    Step(4);
    Find("Hero").SetActive(true);
    // Checked before any further step, so neither switching the object off nor switching it on has
    // restarted the state.
    EXPECT_FLOAT_EQ(Time(), 0.375f);
    EXPECT_THAT(Events(), ElementsAre("Step(right)")); // goes on from where it stopped
}

TEST_F(AnimatorEvents, TimeScaleZeroFreezesTheAnimatorAndItsEvents) {
    Step();
    engine::Time::SetTimeScale(0.0f);
    EXPECT_THAT(Events(8), IsEmpty());
    EXPECT_FLOAT_EQ(Time(), 0.125f);

    // Each frame now counts 1/8 s x 2 = 0.25, and the event at 0.5 lies within the second one.
    engine::Time::SetTimeScale(2.0f);
    EXPECT_THAT(Events(2), ElementsAre("Step(right)")); // a quarter of the clip per frame: 0.125 -> 0.625
}

TEST_F(AnimatorEvents, AnUnscaledAnimatorPlaysOnThroughAFrozenGameAtRealTime) {
    Anim().UnscaledTime = true;
    engine::Time::SetTimeScale(0.0f);
    EXPECT_THAT(Events(2), ElementsAre("Step(left)")); // 0 -> 0.25: its events run too
    engine::Time::SetTimeScale(2.0f);
    // Scaled time would add 0.25 here; real time adds 0.125 to the 0.25 already played.
    Step();
    EXPECT_FLOAT_EQ(Time(), 0.375f) << "the time scale does not speed it up either";
}

TEST_F(AnimatorEvents, AnimatorSpeedScalesTime) {
    Anim().Speed = 0.5f;
    // Two frames of 1/8 s at half speed make 0.125 of the one-second clip.
    Step(2);
    EXPECT_FLOAT_EQ(Time(), 0.125f);
    Anim().Speed = -1.0f; // counts as stopped
    Step();
    EXPECT_FLOAT_EQ(Time(), 0.125f);
}

class AnimatorClips : public AnimTestContext {
protected:
    void SetUp() override { LoadHero("Clips.json"); }
    glm::vec3 Arm() { return Find("Hero/Body/Arm").GetTransform().LocalPosition; }
};

TEST_F(AnimatorClips, CurvesDriveChildTransformsAndReflectedFieldsByPath) {
    // Speed 0.5 x Pace 1: a sixteenth of the one-second clip per frame.
    Step(4); // clip time 0.25 s
    EXPECT_FLOAT_EQ(Arm().x, 0.5f);
    EXPECT_FLOAT_EQ(Arm().y, 1.0f);
    const glm::vec4 color = Probe().Color;
    EXPECT_FLOAT_EQ(color.r, 0.75f);
    EXPECT_FLOAT_EQ(color.g, 0.875f);
    EXPECT_FLOAT_EQ(color.b, 0.75f);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    const glm::quat expected = engine::scene::EulerDegreesToQuat({0.0f, 22.5f, 0.0f});
    // The dot product of two unit quaternions is 1 when they are the same rotation with the same
    // sign, so one number compares all four components. A quarter of the way in, the turn about y
    // is 22.5 degrees.
    EXPECT_NEAR(glm::dot(Find("Hero/Body").GetTransform().LocalRotation, expected), 1.0f, 1e-5f);
    EXPECT_TRUE(Find("Hero/Light").ActiveSelf());
    EXPECT_FLOAT_EQ(Probe().Level, 0.0f); // a step curve holds its key

    Step(4); // 0.5 s
    EXPECT_FALSE(Find("Hero/Light").ActiveSelf());
    EXPECT_FLOAT_EQ(Probe().Level, 10.0f);

    Anim().SetFloat("Pace", 2.0f); // the speed parameter: now an eighth per frame
    // From 0.5, four frames of an eighth reach 1.0, the end of the clip.
    Step(4);
    EXPECT_FLOAT_EQ(Arm().x, 2.0f);
    // The time goes from 1.0 to 1.5 while the curves stay at their end values.
    Step(4); // a clip that does not loop holds its last pose
    EXPECT_FLOAT_EQ(Arm().y, 4.0f);
    EXPECT_FLOAT_EQ(Probe().Level, 20.0f);
    EXPECT_FLOAT_EQ(Time(), 1.5f); // normalised time goes on past the end
}

TEST_F(AnimatorClips, BlendTreeMixesItsChildrenByTheParameter) {
    Anim().SetBool("Mix", true);
    Anim().SetFloat("Blend", 0.5f);
    Step();
    ASSERT_EQ(State(), "Locomotion");
    EXPECT_FLOAT_EQ(Find("Hero/Body").GetTransform().LocalScale.x, 2.0f);
    // The length is blended like the pose: at 0.5 the state lasts 0.75 s, longer than the
    // half-second clip used at the end of this test.
    EXPECT_FLOAT_EQ(Anim().GetCurrentAnimatorStateInfo().Length, 0.75f);

    Anim().SetFloat("Blend", 0.75f);
    Step();
    // A quarter more of the parameter adds 0.5 to the scale, and the new value counts in the next
    // step without a change of state.
    EXPECT_FLOAT_EQ(Find("Hero/Body").GetTransform().LocalScale.x, 2.5f);

    // Events come from the heaviest child only.
    Anim().SetFloat("Blend", 1.0f);
    // Playing the state again sets its time back to the start, which the earlier frames had moved
    // on. The Step below then covers 0 to 0.25 of the half-second clip, just short of the event.
    Anim().Play("Locomotion");
    Step();
    EXPECT_THAT(Events(), ElementsAre("Step(fast)")); // 0.25 -> 0.5 of the half-second clip
}

class AnimatorBehaviours : public AnimTestContext {
protected:
    void SetUp() override {
        // LoadHero copies only the controller itself. The clip it refers to must be in the assets
        // folder before the load, because a controller whose clip file is missing does not load.
        CopyFixture("clips/Blink.json");
        LoadHero("Behaviours.json");
    }
};

TEST_F(AnimatorBehaviours, BehavioursGetEnterUpdateAndExitWithTheStateAndLayer) {
    Step();
    EXPECT_THAT(scene_test::JournalOf("rest.Enter"), ElementsAre("rest.Enter Rest layer 0 t=0"));
    EXPECT_THAT(scene_test::JournalOf("blink.Enter"), ElementsAre("blink.Enter Blink layer 1 t=0"));
    EXPECT_THAT(scene_test::JournalOf("rest.Update"), ElementsAre("rest.Update Rest layer 0 t=0.125"));
    // The second layer plays a clip from its own file.
    EXPECT_FLOAT_EQ(Probe().Level, 1.25f);

    Anim().SetTrigger("Go");
    scene_test::Journal().clear();
    Step();
    // The filter takes in all of the move recorder's hooks, so this also shows that a state gets
    // no Update in the frame it is entered by a transition.
    EXPECT_THAT(scene_test::JournalOf("move"), ElementsAre("move.Enter Move layer 0 t=0"));
    EXPECT_THAT(scene_test::JournalOf("rest.Exit"), IsEmpty()); // fading out for 1/4 s

    scene_test::Journal().clear();
    Step(2);
    // Rest keeps playing while it fades: 0.125 before the trigger, 0.25 in the frame the fade
    // starts, then 0.375 and 0.5, where the 1/4 s is over and Exit comes.
    EXPECT_THAT(scene_test::JournalOf("rest.Exit"), ElementsAre("rest.Exit Rest layer 0 t=0.5"));
    EXPECT_THAT(scene_test::JournalOf("move.Update"),
                ElementsAre("move.Update Move layer 0 t=0.0625", "move.Update Move layer 0 t=0.125"));
}

TEST_F(AnimatorBehaviours, EachAnimatorHasItsOwnBehaviours) {
    // SetUp has already put the controller and its clip in the assets folder, so both objects can
    // name the same asset.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Animator", "Controller": {"asset": "anim/Behaviours.json"}}, {"type": "AnimProbe"}]},
        {"name": "B", "components": [{"type": "Animator", "Controller": {"asset": "anim/Behaviours.json"}}, {"type": "AnimProbe"}]}]})"));
    Step();
    EXPECT_EQ(scene_test::JournalOf("rest.Enter").size(), 2u);
    Get<engine::anim::Animator>("A").SetTrigger("Go");
    Step();
    // Both animators play one controller, yet A's trigger moves A alone.
    EXPECT_EQ(scene_test::JournalOf("move.Enter").size(), 1u);
    EXPECT_EQ(Get<engine::anim::Animator>("B").GetCurrentAnimatorStateInfo().Name, "Rest");
}

class DemoController : public AnimTestContext {};

TEST_F(DemoController, ThePickupHoversThenVanishesAndReportsWhenCollected) {
    // CopyFixture reads only from the test fixtures, so this demo asset is copied by hand. Changes
    // to its timing or curves affect the numbers below.
    std::ifstream in(std::string(GG_SOURCE_DIR) + "/assets/anim/demo/Pickup.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Write("anim/demo/Pickup.json", text.str());
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Coin", "components": [
        {"type": "Animator", "Controller": {"asset": "anim/demo/Pickup.json"}}, {"type": "AnimProbe"}],
        "children": [{"name": "Model"}]}]})"));
    engine::scene::Object& model = Find("Coin/Model");
    auto& animator = Get<engine::anim::Animator>("Coin");

    Step(8); // a second: half a turn, at the top of the bob
    EXPECT_NEAR(model.GetTransform().LocalPosition.y, 0.25f, 1e-5f);
    EXPECT_NEAR(model.GetTransform().GetEulerAngles().y, 180.0f, 1e-3f);

    animator.SetTrigger("Collect");
    Step(); // the fade into Vanish starts
    EXPECT_TRUE(animator.IsInTransition());
    Step(); // 1/8 s: the 0.05 s fade is over and Vanish is halfway
    EXPECT_EQ(animator.GetStateName(), "Vanish");
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_TRUE(scene_test::JournalOf("OnCollected").empty());

    // Vanish was halfway after 1/8 s, so this frame brings it to its end, where the model is off,
    // its scale is 0 and the event fires.
    Step();
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_FLOAT_EQ(model.GetTransform().LocalScale.x, 0.0f);
    EXPECT_EQ(scene_test::JournalOf("OnCollected").size(), 1u);
    Step(8);
    EXPECT_EQ(scene_test::JournalOf("OnCollected").size(), 1u); // the clip does not loop
}

TEST_F(DemoController, WritingTheStatePropertyPlaysThatState) {
    LoadHero("Transitions.json");
    const engine::scene::FieldInfo* field = Anim().GetTypeInfo()->FindField("State");
    ASSERT_NE(field, nullptr);
    // Write turns the component's value into text and Read sets it from text. The default state is
    // already reported before any step.
    EXPECT_EQ(field->Write(Anim()), "Idle");
    test_support::NoReferences context;
    // Setting the property works like Play: the state changes at the next step.
    field->Read(Anim(), "Dead", context);
    Step();
    EXPECT_EQ(field->Write(Anim()), "Dead");
}

} // namespace
