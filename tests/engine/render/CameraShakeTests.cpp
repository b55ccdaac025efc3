/*
 * Shakes a camera and compares each frame's view matrix with one taken at rest, to show that the
 * picture moves while the camera's transform does not.
 */
#include "tests/engine/render/RenderTestContext.h"

#include "engine/render/CameraShake.h"

#include <glm/geometric.hpp>

#include <algorithm>

using namespace engine::render;

using CameraShakeTest = RenderTestContext;

TEST_F(CameraShakeTest, AShakeMovesTheViewNotTheCameraAndDiesAway) {
    engine::scene::Object& camera = MakeCamera();
    CameraShake& shake = camera.AddComponent<CameraShake>();
    // One frame has to be drawn before there is a resting view to compare with.
    Tick();
    const glm::mat4 still = Render().LastFrame().View;

    shake.Shake(0.5f);
    shake.Shake(0.2f); // a smaller knock right after does not add up
    // The larger trauma stays at 0.5; adding would give 0.7.
    EXPECT_FLOAT_EQ(shake.GetTrauma(), 0.5f);
    float widest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Tick();
        // Column 3 of the matrix holds the translation.
        const glm::vec3 moved = glm::vec3(Render().LastFrame().View[3] - still[3]);
        widest = std::max(widest, glm::length(moved));
        EXPECT_LE(glm::length(moved), shake.Amplitude * 0.5f + 1e-4f) << "within amplitude × trauma";
    }
    EXPECT_GT(widest, 0.01f) << "the picture moves";
    EXPECT_EQ(camera.GetTransform().GetPosition(), glm::vec3(0, 2, -10)) << "aim and rays stay put";

    Tick(30); // half a trauma at 2.2 per second: gone well within half a second
    EXPECT_EQ(shake.GetTrauma(), 0.0f);
    EXPECT_EQ(Render().LastFrame().View, still);
}
