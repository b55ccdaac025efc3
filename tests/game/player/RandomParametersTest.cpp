/*
 * Enters one animator state again and again and checks the random values its two behaviours write
 * into parameters at each entry. Load writes a controller asset from two JSON lists of units,
 * loads it and steps a new animator into the state; Reenter then fires the trigger that brings the
 * state back, so the units roll again. Parameters default to -1, which lies outside the ranges
 * used here, so an untouched parameter can be told from a rolled one.
 */
#include "PlayerTestContext.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"

#include <set>

namespace player_test {
namespace {

/// An animator whose "Roll" state carries both behaviours; every "Again" trigger re-enters it.
class RandomParametersTest : public PlayerTestContext {
protected:
    // Borrowed from the scene object. It is set only when Load returns true, so Reenter needs a
    // successful Load first.
    engine::anim::Animator* Anim = nullptr;

    // Both arguments are spliced in as raw JSON arrays; "[]" gives a behaviour without units. A
    // null from TryLoad also stays null through the cast, so a refused file returns false before
    // any object is made.
    bool Load(const std::string& floats, const std::string& ints) {
        Write("test/Roll.json", R"({"type": "AnimatorController", "Parameters": [
            {"Name": "Again", "Type": "Trigger"}, {"Name": "Pace", "Type": "Float", "Default": -1},
            {"Name": "Tilt", "Type": "Float", "Default": -1}, {"Name": "Pick", "Type": "Int", "Default": -1},
            {"Name": "Kept", "Type": "Int", "Default": -1}],
            "Layers": [{"States": [{"Name": "Roll", "Behaviours": [
                {"type": "RandomFloats", "RandomUnits": )" + floats + R"(},
                {"type": "RandomInts", "RandomUnits": )" + ints + R"(}]}],
              "AnyStateTransitions": [{"To": "Roll", "Conditions": [{"Parameter": "Again"}]}]}]})");
        auto* controller = dynamic_cast<engine::anim::AnimatorController*>(Engine.Assets().TryLoad("test/Roll.json"));
        if (!controller) {
            return false;
        }
        Anim = &Scenes.CreateObject("Roller").AddComponent<engine::anim::Animator>();
        Anim->Controller = controller;
        Anim->Step(0.01f); // the layer enters its first state
        return true;
    }
    void Reenter() {
        // Setting the trigger alone moves nothing: the transition is taken in the step that
        // follows.
        Anim->SetTrigger("Again");
        Anim->Step(0.01f);
    }
};

TEST_F(RandomParametersTest, EveryEntryRollsEachEnabledUnitInItsRange) {
    // A fixed seed makes the 200 rolls the same in each run, so the checks on their spread cannot
    // fail by chance.
    engine::Random::Seed(7);
    ASSERT_TRUE(Load(R"([{"FloatName": "Pace", "MinFloat": 0.5, "MaxFloat": 1.5},
                         {"FloatName": "Tilt", "MinFloat": 3, "MaxFloat": 3}])",
                     R"([{"FloatName": "Pick", "MinInt": 0, "MaxInt": 3},
                         {"FloatName": "Kept", "MinInt": 5, "MaxInt": 9, "Disable": true}])"))
        << Log.Lines().back();
    std::set<int> picks;
    std::set<float> paces;
    for (int i = 0; i < 200; ++i) {
        Reenter();
        picks.insert(Anim->GetInteger("Pick"));
        const float pace = Anim->GetFloat("Pace");
        EXPECT_GE(pace, 0.5f);
        EXPECT_LE(pace, 1.5f);
        paces.insert(pace);
        EXPECT_EQ(Anim->GetFloat("Tilt"), 3.0f) << "an empty range gives its one value";
    }
    EXPECT_EQ(picks, (std::set<int>{0, 1, 2})) << "the upper bound is never rolled";
    // Sets drop duplicates, so this counts distinct floats. The bound of 150 out of 200 leaves
    // room for a few repeats.
    EXPECT_GT(paces.size(), 150u) << "a fresh value at every entry";
    EXPECT_EQ(Anim->GetInteger("Kept"), -1) << "a disabled unit is left alone";
    EXPECT_TRUE(Log.Lines().empty());
}

TEST_F(RandomParametersTest, EqualOrSwappedIntBoundsAndUnknownNamesAreHarmless) {
    ASSERT_TRUE(Load(R"([{"FloatName": "Nope", "MinFloat": 0, "MaxFloat": 1}])",
                     R"([{"FloatName": "Pick", "MinInt": 4, "MaxInt": 4}, {"FloatName": "Kept", "MinInt": 6, "MaxInt": 2}])"));
    Reenter();
    EXPECT_EQ(Anim->GetInteger("Pick"), 4);
    EXPECT_EQ(Anim->GetInteger("Kept"), 6) << "an empty range gives MinInt";
    EXPECT_TRUE(Log.Contains("Nope")) << "the animator names the unknown parameter";
}

TEST_F(RandomParametersTest, AUnitWithAKeyItDoesNotHaveIsALoadErrorNamingIt) {
    EXPECT_FALSE(Load(R"([{"FloatName": "Pace", "Max": 2}])", "[]"));
    ASSERT_FALSE(Log.Lines().empty());
    EXPECT_TRUE(Log.Contains("'Max' is no field here")) << Log.Lines().back();
    EXPECT_FALSE(Load("[]", R"([{"FloatName": "Pick", "MinInt": 0.5}])"));
    EXPECT_TRUE(Log.Contains("MinInt: expected an integer")) << Log.Lines().back();
}

} // namespace
} // namespace player_test
