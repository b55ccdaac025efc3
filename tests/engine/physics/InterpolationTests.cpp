#include "tests/engine/physics/PhysicsTestContext.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

using namespace physics_test;
using engine::render::MeshRenderer;
using engine::render::PrimitiveType;
using engine::render::Primitives;
using engine::render::RenderModule;

namespace {

/// One frame of a moving body: where the simulation has it and where it was drawn.
struct Sample {
    float Physics = 0.0f;
    float Drawn = 0.0f;
};

float Ratio(const std::vector<float>& steps) {
    const auto [min, max] = std::minmax_element(steps.begin(), steps.end());
    return *min > 0.0f ? *max / *min : INFINITY;
}

std::vector<float> Steps(const std::vector<Sample>& samples, float Sample::*field) {
    std::vector<float> steps;
    for (size_t i = 1; i < samples.size(); ++i) {
        steps.push_back(samples[i].*field - samples[i - 1].*field);
    }
    return steps;
}

} // namespace

class InterpolationTest : public PhysicsTestContext {
protected:
    engine::scene::Object& MovingBox() {
        engine::scene::Object& box = Box("Box", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.5f));
        box.AddComponent<MeshRenderer>().SetMesh(Primitives::Get(PrimitiveType::Box));
        Body(box).SetUseGravity(false);
        Body(box).SetAngularDrag(0.0f);
        Body(box).SetVelocity(glm::vec3(8.0f, 0.0f, 0.0f));
        return box;
    }
    const glm::mat4& DrawnModel() {
        const auto& instances = Engine().GetModule<RenderModule>()->LastFrame().Instances;
        EXPECT_EQ(instances.size(), 1u);
        return instances.front().Model;
    }
    std::vector<Sample> Run(engine::scene::Object& box, float frameTime, int frames) {
        std::vector<Sample> samples;
        for (int i = 0; i < frames; ++i) {
            Engine().Tick(frameTime);
            samples.push_back({Position(box).x, DrawnModel()[3].x});
        }
        return samples;
    }
};

TEST_F(InterpolationTest, ABodyIsDrawnEvenlyAtAnyFrameRateWhileItsTransformKeepsThePhysicsPose) {
    const struct {
        const char* Name;
        float FrameTime;
    } rates[] = {{"30 Hz", 1.0f / 30.0f}, {"60 Hz", 1.0f / 60.0f}, {"144 Hz", 1.0f / 144.0f}};
    std::ostringstream trace;
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.Name);
        Scenes().DestroyAll();
        engine::scene::Object& box = MovingBox();
        Run(box, rate.FrameTime, 3); // in the simulation, moving
        const std::vector<Sample> samples = Run(box, rate.FrameTime, 30);
        // Drawn: the same distance every frame (8 m/s times the frame time), give or take rounding.
        const std::vector<float> drawn = Steps(samples, &Sample::Drawn);
        EXPECT_LT(Ratio(drawn), 1.02f);
        EXPECT_NEAR(drawn.front(), 8.0f * rate.FrameTime, 1e-3f);
        // The transform is where the last step left the body: whole steps of 8 m/s × 0.02 s.
        for (const Sample& sample : samples) {
            const float steps = (sample.Physics - samples.front().Physics) / 0.16f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f);
            EXPECT_LE(sample.Drawn, sample.Physics + 1e-4f) << "drawn between the last two steps";
            EXPECT_GE(sample.Drawn, sample.Physics - 0.16f - 1e-4f);
        }
        trace << rate.Name << ": frame, physics x, step, drawn x, step\n";
        for (size_t i = 1; i < samples.size() && i <= 14; ++i) {
            char line[128];
            std::snprintf(line, sizeof line, "%5zu %8.3f %6.3f %8.3f %6.3f\n", i, samples[i].Physics,
                          samples[i].Physics - samples[i - 1].Physics, samples[i].Drawn,
                          samples[i].Drawn - samples[i - 1].Drawn);
            trace << line;
        }
    }
    // GG_MOTION_TRACE=FILE writes the per-frame table behind docs/motion-trace.txt.
    if (const char* out = std::getenv("GG_MOTION_TRACE")) {
        std::ofstream(out) << trace.str();
    }
}

TEST_F(InterpolationTest, AStalledFrameAt60HzStillMovesTheDrawnBodyAndItsRotation) {
    engine::scene::Object& box = MovingBox();
    Body(box).SetAngularVelocity(glm::vec3(0.0f, 3.0f, 0.0f));
    Run(box, 1.0f / 60.0f, 3);
    // Of six 60 Hz frames one runs no step: the transform stands still, the drawing does not.
    std::vector<float> angles;
    int stalled = 0;
    float before = Position(box).x;
    for (int i = 0; i < 12; ++i) {
        Engine().Tick(1.0f / 60.0f);
        stalled += Position(box).x == before ? 1 : 0;
        before = Position(box).x;
        const glm::mat4& model = DrawnModel();
        angles.push_back(std::atan2(model[0][2], model[0][0]));
    }
    EXPECT_EQ(stalled, 2);
    std::vector<float> turns;
    for (size_t i = 1; i < angles.size(); ++i) {
        turns.push_back(std::abs(angles[i] - angles[i - 1]));
    }
    EXPECT_LT(Ratio(turns), 1.05f) << "the rotation is drawn evenly too";
}

/// Puts its object at Target in the next Update (game code moving a body between steps).
class Mover : public engine::scene::Component {
public:
    std::optional<glm::vec3> Target;
    void Update() override {
        if (Target) {
            GetTransform().LocalPosition = *Target;
            Target.reset();
        }
    }
    static void Reflect(engine::scene::TypeBuilder<Mover>&) {}
};
ENGINE_REFLECT(Mover);

TEST_F(InterpolationTest, ABodyMovedByGameCodeIsDrawnWhereItWasPutAndItsPoseStaysUntouched) {
    engine::scene::Object& box = MovingBox();
    Mover& mover = box.AddComponent<Mover>();
    Run(box, 1.0f / 60.0f, 4);
    EXPECT_NE(glm::vec3(DrawnModel()[3]), Position(box)) << "drawn between steps";
    // Moved in an Update after the frame's steps: no smear from where it was.
    mover.Target = glm::vec3(-5.0f, 1.0f, 3.0f);
    Engine().Tick(1.0f / 60.0f);
    EXPECT_EQ(glm::vec3(DrawnModel()[3]), glm::vec3(-5.0f, 1.0f, 3.0f));
    EXPECT_EQ(Position(box), glm::vec3(-5.0f, 1.0f, 3.0f));
    // The next frames: drawn between steps again, and the transform holds the simulation's pose.
    Run(box, 1.0f / 60.0f, 2);
    EXPECT_EQ(Position(box), Body(box).GetPosition());
    EXPECT_LT(DrawnModel()[3].x, Position(box).x);
    EXPECT_GT(DrawnModel()[3].x, -5.0f);
}
