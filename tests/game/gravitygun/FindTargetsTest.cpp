/*
 * Checks which boxes the gravity gun picks up, by placing them around the player, holding the
 * finger down for some frames and reading the selection on the player entity. Each held frame
 * steps the physics and then runs the whole gun pipeline, so joints, layers and carried mass are
 * results of the same pass. Candidates are taken in creation order, which makes the order of the
 * Box calls part of each test.
 */
#include "GunTestContext.h"

#include "engine/physics/Collider.h"
#include "game/ui/Progress.h"

#include <vector>

namespace gun_test {
namespace {

using FindTargetsTest = GunTestContext;

/// One object placed for a search, in creation order (the order the overlap query reports).
struct Placed {
    const char* Name;
    glm::vec3 Position;
    float Mass = 1.0f; // 0: a static collider without a body
    int Layer = TargetLayer;
};

TEST_F(FindTargetsTest, TheSearchStopsAtAnObstacleOrAnOverweightBodyAndSkipsStaticColliders) {
    struct Case {
        const char* Name;
        std::vector<Placed> Objects;
        float Held = 0.0f; // mass held as of the last frame
        int MassLevel = 0; // the limit is 10 + 5 × level
        std::vector<const char*> Expected;
    };
    // At level 2 the limit is 10 + 5 × 2 = 20: with 15 held, mass 5 makes 20 and fits, 6 makes 21
    // and ends the search, so the last box is not tried although 16 would fit. In the final case 6
    // + 6 passes the limit of 10, yet both are taken because each is weighed against the 0 held
    // before.
    const Case cases[] = {
        {"nothing on the target layer within the radius",
         {{"Far", {0.0f, 0.3f, 7.5f}}, {"Loose", {0.5f, 0.3f, 2.0f}, 1.0f, 0}},
         0.0f,
         0,
         {}},
        {"the first collider is behind an obstacle: nothing, even in plain view",
         {{"Hidden", {2.0f, 0.3f, 3.0f}},
          {"Wall", {1.0f, 0.3f, 1.5f}, 0.0f, ObstacleLayer},
          {"InView", {-1.5f, 0.3f, 2.0f}}},
         0.0f,
         0,
         {}},
        {"an obstacle behind the object does not block it",
         {{"Front", {0.0f, 0.3f, 2.0f}}, {"WallBehind", {0.0f, 0.3f, 4.0f}, 0.0f, ObstacleLayer}},
         0.0f,
         0,
         {"Front"}},
        {"a static collider on the target layer is passed over",
         {{"Rock", {1.0f, 0.3f, 2.0f}, 0.0f}, {"Crate", {-1.0f, 0.3f, 2.0f}}},
         0.0f,
         0,
         {"Crate"}},
        {"a body too heavy for what is left ends the search",
         {{"Light", {1.0f, 0.3f, 2.0f}, 2.0f},
          {"Heavy", {-1.0f, 0.3f, 2.0f}, 20.0f},
          {"Later", {0.0f, 0.3f, 3.0f}, 1.0f}},
         0.0f,
         0,
         {"Light"}},
        {"limit 20 at level 2: holding 15, mass 5 fits exactly and mass 6 ends it",
         {{"Five", {1.0f, 0.3f, 2.0f}, 5.0f},
          {"Six", {-1.0f, 0.3f, 2.0f}, 6.0f},
          {"One", {0.0f, 0.3f, 3.0f}, 1.0f}},
         15.0f,
         2,
         {"Five"}},
        {"the held mass does not grow during the pass",
         {{"A", {1.0f, 0.3f, 2.0f}, 6.0f}, {"B", {-1.0f, 0.3f, 2.0f}, 6.0f}},
         0.0f,
         0,
         {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<scene::Object*> made;
        for (const Placed& placed : c.Objects) {
            made.push_back(&Box(placed.Name, placed.Position, placed.Mass, placed.Layer));
        }
        Progress::MassPowerLevel(c.MassLevel);
        // The search is the first system of the frame, so it sees this value before the later
        // systems bring the mass up to date.
        PlayerState().CurentMass = c.Held;
        Hold();

        std::vector<std::string> found;
        if (Selection()) {
            for (const SelectedTarget& target : Selection()->SelectedTargets) {
                found.push_back(target.Collider->GetObject().Name);
                EXPECT_EQ(target.Rigidbody.Get(), target.Collider->AttachedRigidbody());
            }
        }
        EXPECT_EQ(found, std::vector<std::string>(c.Expected.begin(), c.Expected.end()));
        EXPECT_EQ(Selection() != nullptr, !c.Expected.empty()) << "no selection is made for nothing";

        // The player entity outlives the case, so its selection and overload mark must go, or the
        // next case would start with the boxes destroyed below.
        World.Del<SelectedTargetComponent>(Player);
        World.Del<OverloadFlag>(Player);
        for (scene::Object* object : made) {
            Scenes().Destroy(*object);
        }
        Tick();
    }
}

TEST_F(FindTargetsTest, TwoCollidersOfOneBodyGiveTwoEntriesButOneJoint) {
    scene::Object& crate = Box("Crate", {0.0f, 0.3f, 2.5f}, 2.0f);
    auto& second = crate.AddComponent<engine::physics::BoxCollider>();
    second.Size = glm::vec3(0.4f);
    second.Center = glm::vec3(0.0f, 0.5f, 0.0f);
    Hold();

    ASSERT_EQ(Selected(), 2u);
    const SelectedTarget& first = Selection()->SelectedTargets[0];
    const SelectedTarget& again = Selection()->SelectedTargets[1];
    EXPECT_NE(first.Collider.Get(), again.Collider.Get());
    EXPECT_EQ(first.Rigidbody.Get(), &Body(crate));
    EXPECT_EQ(again.Rigidbody.Get(), &Body(crate));
    EXPECT_EQ(crate.GetComponents<SpringJoint>().size(), 1u);
    EXPECT_TRUE(first.SpringJoint);
    EXPECT_FALSE(again.SpringJoint) << "the second entry finds its object already hanging";
    // The body weighs 2 but is listed twice, so 2 + 2 = 4 is carried.
    EXPECT_FLOAT_EQ(PlayerState().CurentMass, 4.0f) << "each entry counts its body";
}

TEST_F(FindTargetsTest, HeldObjectsAreNotFoundAgainAndAnOverloadStopsTheSearch) {
    Box("A", {1.0f, 0.3f, 2.0f}, 3.0f);
    Box("B", {-1.0f, 0.3f, 2.0f}, 3.0f);
    Hold(5);
    EXPECT_EQ(Selected(), 2u) << "on the held layer they are out of the search";
    EXPECT_FALSE(Overloaded());

    Box("C", {0.0f, 0.3f, 3.0f}, 4.0f); // 6 + 4 reaches the limit of 10
    // The limit is inclusive for the search and already an overload: C is still taken at exactly
    // 10, and the flag is set.
    Hold();
    EXPECT_EQ(Selected(), 3u);
    EXPECT_TRUE(Overloaded());

    scene::Object& extra = Box("D", {0.5f, 0.3f, 3.5f}, 0.1f);
    Hold(5);
    EXPECT_EQ(Selected(), 3u) << "full: nothing more is taken";
    // The layer would have changed had the box been picked up in any of the five frames.
    EXPECT_EQ(extra.GetLayer(), TargetLayer);
}

TEST_F(FindTargetsTest, ThePlayersGoneOrAMissingGravityPointSearchesNothing) {
    Box("A", {0.0f, 0.3f, 2.0f});
    PlayerState().GravityPoint.Reset();
    Hold();
    EXPECT_EQ(Selected(), 0u);

    // The point is put back so that only the missing player can explain the second empty result.
    PlayerState().GravityPoint = &Point();
    // Removes just the behaviour and leaves its object and the player entity in place. The leading
    // :: is needed because Player alone names the fixture's entity here.
    Scenes().Destroy(*Scenes().FindObject("Player")->GetComponent<::Player>());
    Hold();
    EXPECT_EQ(Selected(), 0u);
}

} // namespace
} // namespace gun_test
