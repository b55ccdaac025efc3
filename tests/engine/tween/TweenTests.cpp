/*
 * Runs tweens on a component's reflected fields frame by frame and checks the values they write,
 * their completion callbacks and when they leave the running count. The fixture loads one object,
 * "Lamp", with a TweenProbe; a test starts tweens through Tweens(), advances them with Step and
 * reads the probe. Tween lengths here are whole numbers of frames, so the ends of passes fall
 * exactly on a step.
 */
#include "engine/core/Time.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/Tweens.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

namespace {

using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::TweenHandle;

class TweenProbe : public engine::scene::Component {
public:
    glm::vec4 Color{1.0f};
    float Alpha = 1.0f;
    std::string Label;

    // Tweens find a field by the name registered here, so these strings must match the ones the
    // tests pass. Label is registered too, which lets the refusal test reach a field that exists
    // but holds no floats.
    static void Reflect(engine::scene::TypeBuilder<TweenProbe>& type) {
        type.Field("Color", &TweenProbe::Color)
            .Field("Alpha", &TweenProbe::Alpha)
            .Field("Label", &TweenProbe::Label);
    }
};

ENGINE_REFLECT(TweenProbe);

/// One object with a TweenProbe; frames of 1/8 s.
class TweenTest : public scene_test::SceneTestContext {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Lamp", "components": [{"type": "TweenProbe"}]}]})"));
    }
    engine::tween::Tweens& Tweens() { return *Engine().GetModule<engine::tween::Tweens>(); }
    TweenProbe& Probe() { return Get<TweenProbe>("Lamp"); }
    // 0.125 is exact in binary floating point, so adding up frames brings no rounding drift into
    // the expected times.
    void Step(int frames = 1) { Tick(frames, 0.125f); }
};

void ExpectColor(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
    }
}

TEST_F(TweenTest, YoyoTweenRepeatedTwiceEndsOnItsStartColour) {
    int completed = 0;
    TweenHandle tween = Tweens()
                            .Field(Probe(), "Color", glm::vec4(1, 0, 0, 1), 0.25f)
                            .SetLoops(2, LoopType::Yoyo)
                            .OnComplete([&] { ++completed; });
    Step();
    // One frame is half of the 0.25 s pass, so green and blue are halfway from the white start to
    // 0.
    ExpectColor(Probe().Color, {1, 0.5f, 0.5f, 1});
    Step();
    ExpectColor(Probe().Color, {1, 0, 0, 1}); // the end of the first pass
    Step();
    ExpectColor(Probe().Color, {1, 0.5f, 0.5f, 1}); // on its way back
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completed, 0);

    // Two passes of 0.25 s take four frames. The callback comes once, after the last pass, and not
    // at the turn.
    Step();
    ExpectColor(Probe().Color, {1, 1, 1, 1});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());

    // A colour that is on neither end of the tween shows up a late write.
    Probe().Color = {0, 0, 1, 1};
    Step(3);
    ExpectColor(Probe().Color, {0, 0, 1, 1}); // done: it writes no more
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens().Count(), 0u);
}

TEST_F(TweenTest, EasingComesFromTheChosenCurve) {
    Probe().Alpha = 0.0f;
    Tweens().Field(Probe(), "Alpha", 1.0f, 1.0f).SetEase(Ease::QuadIn);
    Step(4);
    EXPECT_NEAR(Probe().Alpha, 0.25f, 1e-4f); // halfway through, squared
    Step(4);
    EXPECT_FLOAT_EQ(Probe().Alpha, 1.0f);
}

TEST_F(TweenTest, RestartLoopsBeginAgainFromTheStart) {
    Probe().Alpha = 0.0f;
    // Three passes of 0.5 s last 12 frames. The value ends on 1 rather than 0, because the jump
    // back to the start belongs to a following pass and the last one has none.
    Tweens().Field(Probe(), "Alpha", 1.0f, 0.5f).SetLoops(3, LoopType::Restart);
    Step(6); // 0.75 s: halfway through the second pass
    EXPECT_NEAR(Probe().Alpha, 0.5f, 1e-4f);
    Step(6);
    EXPECT_FLOAT_EQ(Probe().Alpha, 1.0f);
    EXPECT_EQ(Tweens().Count(), 0u);
}

TEST_F(TweenTest, TweenOnADestroyedObjectStopsSilently) {
    int completed = 0;
    Tweens().Field(Probe(), "Color", glm::vec4(0, 0, 0, 1), 1.0f).OnComplete([&] { ++completed; });
    Tweens().LocalScale(Find("Lamp").GetTransform(), glm::vec3(2.0f), 1.0f);
    Step();
    EXPECT_EQ(Tweens().Count(), 2u);

    // Cleared so that the final check counts just the lines logged from the destruction onwards.
    Log.Clear();
    Scenes().Destroy(Find("Lamp"));
    // Ten frames are 1.25 s, past the 1 s length of both tweens, so a surviving one would have
    // completed by now.
    Step(10);
    EXPECT_EQ(Tweens().Count(), 0u);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Log.Lines().empty());
}

TEST_F(TweenTest, TimeScaleZeroHoldsATweenUnlessItRunsOnRealTime) {
    Probe().Alpha = 0.0f;
    TweenHandle held = Tweens().Field(Probe(), "Alpha", 1.0f, 1.0f);
    TweenHandle real = Tweens().Field(Probe(), "Color", glm::vec4(0.0f), 1.0f).SetUnscaledTime();
    engine::Time::SetTimeScale(0.0f);
    // Four frames are 0.5 s of real time but 0 s of scaled time: Alpha stays at 0, while red goes
    // halfway from 1 to 0.
    Step(4);
    EXPECT_FLOAT_EQ(Probe().Alpha, 0.0f);
    EXPECT_NEAR(Probe().Color.r, 0.5f, 1e-4f);
    EXPECT_TRUE(held.IsActive());
    EXPECT_TRUE(real.IsActive());
}

TEST_F(TweenTest, KillStopsATweenWhereItIsOrCompletesIt) {
    Probe().Alpha = 0.0f;
    int completed = 0;
    TweenHandle a = Tweens().Field(Probe(), "Alpha", 1.0f, 1.0f);
    Step(2);
    a.Kill();
    // Two more frames would bring Alpha to 0.5 if the tween still ran; it must stay at the 0.25
    // reached when killed.
    Step(2);
    EXPECT_NEAR(Probe().Alpha, 0.25f, 1e-4f);
    EXPECT_FALSE(a.IsActive());

    TweenHandle b = Tweens().Field(Probe(), "Color", glm::vec4(0.0f), 1.0f).OnComplete([&] { ++completed; });
    // With true, the end value is written and the callback fires inside the call, with no frame
    // stepped in between.
    b.Kill(true);
    ExpectColor(Probe().Color, {0, 0, 0, 0});
    EXPECT_EQ(completed, 1);
    b.Kill(true); // a second kill does nothing
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, AFieldThatIsNotMadeOfFloatsIsRefusedWithOneLine) {
    Log.Clear();
    // Refusal gives back an empty handle and a log line naming the field, so callers can go on
    // chaining calls.
    TweenHandle tween = Tweens().Field(Probe(), "Label", 1.0f, 1.0f);
    EXPECT_TRUE(tween.IsEmpty());
    EXPECT_FALSE(tween.IsActive());
    ASSERT_EQ(Log.Lines().size(), 1u);
    EXPECT_NE(Log.Lines()[0].find("'Label'"), std::string::npos);
    tween.SetEase(Ease::BounceOut).Kill(); // harmless on an empty handle
}

TEST_F(TweenTest, CallbacksMayStartTheNextTween) {
    Probe().Alpha = 0.0f;
    // The callback adds a tween while the finished one is still being processed, so the update
    // must cope with new tweens arriving during it.
    Tweens().Field(Probe(), "Alpha", 1.0f, 0.25f).OnComplete([&] {
        Tweens().Field(Probe(), "Alpha", 0.0f, 0.25f);
    });
    // The first tween ends on this second frame. The new one starts from the 1 it finds and has
    // not advanced yet, then reads 0.5 and 0 over the next two frames.
    Step(2);
    EXPECT_FLOAT_EQ(Probe().Alpha, 1.0f);
    Step();
    EXPECT_NEAR(Probe().Alpha, 0.5f, 1e-4f);
    Step();
    EXPECT_NEAR(Probe().Alpha, 0.0f, 1e-4f);
}

} // namespace
