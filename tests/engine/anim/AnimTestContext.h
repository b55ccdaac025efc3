#pragma once

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <glm/vec4.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace anim_test {

/// Sits next to the animator: a colour and a level for curves, methods for clip events.
class AnimProbe : public engine::scene::Component {
public:
    glm::vec4 Color{1.0f};
    float Level = 0.0f;

    void Step(const std::string& foot) { scene_test::Note("Step(" + foot + ")"); }
    void Blink() { scene_test::Note("Blink"); }
    void OnCollected() { scene_test::Note("OnCollected"); }

    static void Reflect(engine::scene::TypeBuilder<AnimProbe>& type) {
        type.Field("Color", &AnimProbe::Color)
            .Field("Level", &AnimProbe::Level)
            .Method("Step", &AnimProbe::Step)
            .Method("Blink", &AnimProbe::Blink)
            .Method("OnCollected", &AnimProbe::OnCollected);
    }
};

/// Notes "<Label>.<Hook> <state> layer <n> t=<normalised time>" for every hook.
class AnimStateRecorder : public engine::anim::StateMachineBehaviour {
public:
    std::string Label;

    void OnStateEnter(engine::anim::Animator&, const engine::anim::AnimatorStateInfo& state,
                      int layer) override {
        Record("Enter", state, layer);
    }
    void OnStateUpdate(engine::anim::Animator&, const engine::anim::AnimatorStateInfo& state,
                       int layer) override {
        Record("Update", state, layer);
    }
    void OnStateExit(engine::anim::Animator&, const engine::anim::AnimatorStateInfo& state,
                     int layer) override {
        Record("Exit", state, layer);
    }

    static void Reflect(engine::scene::TypeBuilder<AnimStateRecorder>& type) {
        type.Field("Label", &AnimStateRecorder::Label);
    }

private:
    void Record(const char* hook, const engine::anim::AnimatorStateInfo& state, int layer) {
        std::ostringstream line;
        line << Label << "." << hook << " " << state.Name << " layer " << layer
             << " t=" << state.NormalizedTime;
        scene_test::Note(line.str());
    }
};

/// A scene with one animated object: Hero (Animator + AnimProbe) with children Body/Arm and Light.
/// Frames are 1/8 s, so normalised times stay exact.
class AnimTestContext : public scene_test::SceneTestContext {
protected:
    static constexpr float Frame = 0.125f;

    /// Copies tests/fixtures/anim/<name> to anim/<name> under the test's assets folder.
    void CopyFixture(const std::string& name) {
        std::ifstream in(std::string(GG_SOURCE_DIR) + "/tests/fixtures/anim/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Write("anim/" + name, text.str());
    }

    /// Loads the hero scene playing anim/<controller>; fails the test when it does not load.
    void LoadHero(const std::string& controller, const std::string& animatorExtra = "") {
        CopyFixture(controller);
        const std::string scene = R"({"objects": [{"name": "Hero", "components": [
            {"type": "Animator", "Controller": {"asset": "anim/)" +
                                  controller + "\"}" + animatorExtra + R"(},
            {"type": "AnimProbe"}],
            "children": [{"name": "Body", "children": [{"name": "Arm"}]}, {"name": "Light"}]}]})";
        ASSERT_TRUE(LoadScene(scene)) << (Log.Lines().empty() ? "" : Log.Lines().back());
    }

    void Step(int frames = 1) { Tick(frames, Frame); }

    engine::anim::Animator& Anim() { return Get<engine::anim::Animator>("Hero"); }
    AnimProbe& Probe() { return Get<AnimProbe>("Hero"); }
    std::string State() { return std::string(Anim().GetCurrentAnimatorStateInfo().Name); }
    float Time() { return Anim().GetCurrentAnimatorStateInfo().NormalizedTime; }
    float BodyY() { return Find("Hero/Body").GetTransform().LocalPosition.y; }

    /// The journal entries of the next `frames` frames.
    std::vector<std::string> Events(int frames = 1) {
        scene_test::Journal().clear();
        Step(frames);
        return scene_test::Journal();
    }
};

} // namespace anim_test
