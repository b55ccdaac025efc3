/*
 * Checks which layer pairs collide and how soon a change counts. The pairs come from
 * data/Physics.json, which has to be written before Restart to take effect, or from
 * SetLayerCollision on a running world. The result is mostly read from the height of a 1 m box:
 * held by the floor it rests at y = 0.5, otherwise it sinks.
 */
#include "PhysicsTestContext.h"

#include "engine/physics/Physics.h"

namespace physics_test {
namespace {

using LayerTests = PhysicsTestContext;

TEST_F(LayerTests, TheMatrixFileDecidesWhichLayersCollide) {
    struct Case {
        const char* Name;
        const char* File; // data/Physics.json, or none
        int BoxLayer;
        bool Lands;
    };
    const Case cases[] = {
        {"no file: all collide", nullptr, 9, true},
        {"pair listed", R"({"type": "PhysicsSettings", "IgnoredLayerPairs": [[9, 0]]})", 9, false},
        {"other pair listed", R"({"type": "PhysicsSettings", "IgnoredLayerPairs": [[9, 8]]})", 9, true},
        {"a layer with itself", R"({"type": "PhysicsSettings", "IgnoredLayerPairs": [[0, 0]]})", 0, false},
        {"layer 31", R"({"type": "PhysicsSettings", "IgnoredLayerPairs": [[31, 0]]})", 31, false},
    };
    for (const Case& c : cases) {
        if (c.File) {
            Write("data/Physics.json", c.File);
        } else {
            // A file written earlier would otherwise still be read at the Restart below. Removing
            // one that does not exist is no error.
            std::filesystem::remove(Root() / "data/Physics.json");
        }
        Restart();
        Floor();
        scene::Object& box = Box("Box", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f));
        box.SetLayer(c.BoxLayer);
        Step(60);
        // A box that lands stays near 0.5; one that falls freely for 60 steps is metres below the
        // floor, so 0.4 separates the two clearly.
        EXPECT_EQ(Position(box).y > 0.4f, c.Lands) << c.Name << ": y = " << Position(box).y;
    }
}

TEST_F(LayerTests, SettingsSetGravityAndABadFileFallsBackToDefaultsWithOneError) {
    Write("data/Physics.json", R"({"type": "PhysicsSettings", "Gravity": [0, -2, 0]})");
    Restart();
    EXPECT_EQ(World().GetGravity(), glm::vec3(0.0f, -2.0f, 0.0f));

    Write("data/Physics.json", R"({"type": "PhysicsSettings", "IgnoredLayerPairs": [[3, 40]]})");
    Log.Clear();
    Restart();
    EXPECT_TRUE(Log.Contains("Physics.json: (whole file): IgnoredLayerPairs element 0: a layer is 0 to 31, got 40"))
        << (Log.Lines().empty() ? "" : Log.Lines().front());
    // One bad pair rejects the whole file, and gravity returns to the default instead of keeping
    // the -2 of the previous start.
    EXPECT_EQ(World().GetGravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    EXPECT_TRUE(World().GetLayerCollision(3, 3));
}

TEST_F(LayerTests, ALayerChangeTakesEffectAtOnce) {
    Write("data/Physics.json", R"({"type": "PhysicsSettings", "IgnoredLayerPairs": [[9, 0]]})");
    Restart();
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    box.AddComponent<ContactRecorder>();
    Step(50);
    ASSERT_NEAR(Position(box).y, 0.5f, 0.01f);
    ASSERT_EQ(ContactsOf("Box").size(), 1u);

    // Resting (and asleep) on the floor, it moves to a layer the floor ignores: it drops at once.
    box.SetLayer(9);
    // Ten steps of 0.02 s drop the box 9.81 × 0.0004 × 55 = 0.216 m, to 0.284. A single idle step
    // at the start would leave it at 0.32 and fail the check.
    Step(10);
    EXPECT_LT(Position(box).y, 0.3f);

    // Back on a colliding layer while inside the floor: pushed back up, with a new enter.
    box.SetLayer(8);
    Step(30);
    EXPECT_NEAR(Position(box).y, 0.5f, 0.02f);
    // The first landing and the return make two; resting in between adds none.
    EXPECT_EQ(ContactsOf("Box").size(), 2u);
}

TEST_F(LayerTests, TheMatrixCanChangeWhileRunning) {
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    box.SetLayer(5);
    Step(20);
    World().SetLayerCollision(0, 5, false);
    // Set as (0, 5) and read as (5, 0): the order of a pair does not matter.
    EXPECT_FALSE(World().GetLayerCollision(5, 0));
    Step(10);
    EXPECT_LT(Position(box).y, 0.3f);
}

} // namespace
} // namespace physics_test
