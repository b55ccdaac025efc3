#include "tests/engine/nav/NavTestContext.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace {

using engine::nav::NavMeshAgent;
using nav_test::Flat;

// The level of most agent tests: a 40 x 40 m floor and a 2 x 10 m wall across the straight line
// from (-10, 0, 0) to (10, 0, 0).
class NavAgent : public nav_test::NavTestContext {
protected:
    NavAgent() {
        Floor();
        Block(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(2.0f, 2.0f, 10.0f), "Wall");
    }
    // Distance from a point to the wall's footprint (x in [-1, 1], z in [-5, 5]).
    static float ToWall(const glm::vec3& p) {
        const float dx = std::max(std::abs(p.x) - 1.0f, 0.0f);
        const float dz = std::max(std::abs(p.z) - 5.0f, 0.0f);
        return std::hypot(dx, dz);
    }
};

struct StopCase {
    float StoppingDistance;
};

class NavAgentStops : public NavAgent, public ::testing::WithParamInterface<StopCase> {};

TEST_P(NavAgentStops, ReachesADestinationBehindAWallAndStopsWithinItsStoppingDistance) {
    NavMeshAgent& agent = Agent(glm::vec3(-10.0f, 0.0f, 0.0f));
    agent.StoppingDistance = GetParam().StoppingDistance;
    const glm::vec3 goal(10.0f, 0.0f, 0.0f);
    ASSERT_TRUE(agent.SetDestination(goal));

    float closestToWall = 1e9f;
    float maxSideways = 0.0f;
    const float arrived = RunUntil(
        [&] {
            const glm::vec3 p = agent.GetTransform().GetPosition();
            closestToWall = std::min(closestToWall, ToWall(p));
            maxSideways = std::max(maxSideways, std::abs(p.z));
            return !agent.HasPath() && !agent.PathPending();
        },
        20.0f);
    ASSERT_GT(arrived, 0.0f) << "never arrived";
    // About 23 m around the wall at 3.5 m/s: a jam or a detour would take far longer.
    EXPECT_LT(arrived, 9.0f);
    Run(1.0f); // settle

    const glm::vec3 end = agent.GetTransform().GetPosition();
    // It went around the wall's end, never through it. Its clearance is the 0.4 m agent radius
    // except where the outline of the mesh cuts a wall corner at 45 degrees, 0.4 / sqrt(2) away.
    EXPECT_GT(maxSideways, 5.0f);
    EXPECT_GT(closestToWall, 0.27f);
    // It stands on the floor, not on the voxel tops above it.
    EXPECT_NEAR(end.y, 0.0f, 0.02f);
    const float left = Flat(end, goal);
    EXPECT_LE(left, GetParam().StoppingDistance + 0.1f);
    EXPECT_GE(left, GetParam().StoppingDistance - 0.1f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
    EXPECT_NEAR(agent.RemainingDistance(), GetParam().StoppingDistance, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavAgentStops,
                         ::testing::Values(StopCase{0.0f}, StopCase{1.5f}, StopCase{4.0f}));

TEST_F(NavAgent, StopStandsStillAtOnceAndForgetsTheDestination) {
    NavMeshAgent& agent = Agent(glm::vec3(-10.0f, 0.0f, 8.0f));
    ASSERT_TRUE(agent.SetDestination(glm::vec3(10.0f, 0.0f, 8.0f)));
    Run(1.5f);
    ASSERT_GT(glm::length(agent.Velocity()), 3.0f) << "walking at full speed before the stop";

    agent.Stop();
    const glm::vec3 stopped = agent.GetTransform().GetPosition();
    EXPECT_FALSE(agent.HasDestination());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    // Neither a braking slide nor a walk back to the spot.
    for (int second = 0; second < 3; ++second) {
        Run(1.0f);
        EXPECT_LT(Flat(agent.GetTransform().GetPosition(), stopped), 0.02f) << "after " << second + 1 << " s";
    }
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f);

    // A new destination sets it going again.
    ASSERT_TRUE(agent.SetDestination(glm::vec3(-10.0f, 0.0f, 8.0f)));
    Run(1.0f);
    EXPECT_GT(Flat(agent.GetTransform().GetPosition(), stopped), 1.0f);
}

TEST_F(NavAgent, ADisabledAgentLeavesTheCrowdAndResumesItsDestinationWhenEnabled) {
    NavMeshAgent& agent = Agent(glm::vec3(-10.0f, 0.0f, 8.0f));
    NavMeshAgent& other = Agent(glm::vec3(-10.0f, 0.0f, -8.0f), "Other");
    const glm::vec3 goal(10.0f, 0.0f, 8.0f);
    ASSERT_TRUE(agent.SetDestination(goal));
    Run(1.0f);
    ASSERT_EQ(Nav().CrowdAgentCount(), 2);

    agent.SetEnabled(false);
    const glm::vec3 held = agent.GetTransform().GetPosition();
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(Nav().CrowdAgentCount(), 1);
    Run(2.0f);
    EXPECT_EQ(agent.GetTransform().GetPosition(), held) << "a disabled agent does not move";
    EXPECT_TRUE(other.IsOnNavMesh()) << "the others go on";

    agent.SetEnabled(true);
    EXPECT_TRUE(agent.HasDestination());
    const float arrived =
        RunUntil([&] { return agent.IsOnNavMesh() && !agent.HasPath() && !agent.PathPending(); }, 10.0f);
    ASSERT_GT(arrived, 0.0f);
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), goal), 0.1f);

    // Deactivating the object does the same as disabling the component.
    agent.GetObject().SetActive(false);
    EXPECT_EQ(Nav().CrowdAgentCount(), 1);
    agent.GetObject().SetActive(true);
    Run(0.1f);
    EXPECT_EQ(Nav().CrowdAgentCount(), 2);
}

TEST_F(NavAgent, AnUnreachableDestinationLeavesTheAgentAtTheNearestReachablePoint) {
    // A closed pen: four walls around (12, 0, 12); its inside is walkable but cut off.
    Block(glm::vec3(12.0f, 1.0f, 9.0f), glm::vec3(6.0f, 2.0f, 0.5f), "PenSouth");
    Block(glm::vec3(12.0f, 1.0f, 15.0f), glm::vec3(6.0f, 2.0f, 0.5f), "PenNorth");
    Block(glm::vec3(9.0f, 1.0f, 12.0f), glm::vec3(0.5f, 2.0f, 6.0f), "PenWest");
    Block(glm::vec3(15.0f, 1.0f, 12.0f), glm::vec3(0.5f, 2.0f, 6.0f), "PenEast");
    NavMeshAgent& agent = Agent(glm::vec3(-10.0f, 0.0f, 12.0f));
    const glm::vec3 inside(12.0f, 0.0f, 12.0f);

    engine::nav::NavPath planned;
    ASSERT_TRUE(Nav().CalculatePath(agent.GetTransform().GetPosition(), inside, planned));
    ASSERT_EQ(planned.State, engine::nav::NavPath::Status::Partial);
    const glm::vec3 nearest = planned.Corners.back();
    EXPECT_GT(std::max(std::abs(nearest.x - 12.0f), std::abs(nearest.z - 12.0f)), 3.25f)
        << "the nearest reachable point is outside the pen";
    EXPECT_LT(Flat(nearest, inside), 4.0f) << "just outside it";

    ASSERT_TRUE(agent.SetDestination(inside));
    const float arrived = RunUntil([&] { return !agent.HasPath() && !agent.PathPending(); }, 20.0f);
    ASSERT_GT(arrived, 0.0f);
    EXPECT_TRUE(agent.IsPathPartial());
    Run(0.5f); // the last few centimetres of braking
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), nearest), 0.2f);
    // It stays there through the crowd's periodic replans of an unreachable target.
    const glm::vec3 rest = agent.GetTransform().GetPosition();
    Run(3.0f);
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), rest), 0.05f);
    EXPECT_FALSE(agent.HasPath());

    // A target nowhere near the mesh is refused and the current one kept.
    EXPECT_FALSE(agent.SetDestination(glm::vec3(300.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(agent.HasDestination());
    EXPECT_LT(Flat(agent.GetDestination(), inside), 0.5f);
}

TEST_F(NavAgent, SpeedChangesReachTheCrowd) {
    NavMeshAgent& agent = Agent(glm::vec3(-15.0f, 0.0f, 10.0f));
    ASSERT_TRUE(agent.SetDestination(glm::vec3(15.0f, 0.0f, 10.0f)));
    Run(2.0f);
    EXPECT_NEAR(glm::length(agent.Velocity()), 3.5f, 0.05f);

    agent.Speed = 1.0f;
    Run(1.0f);
    const glm::vec3 before = agent.GetTransform().GetPosition();
    Run(1.0f);
    EXPECT_NEAR(Flat(agent.GetTransform().GetPosition(), before), 1.0f, 0.05f) << "one metre in a second";

    // Out of range values are clamped and said so once.
    agent.Speed = -2.0f;
    Run(0.5f);
    EXPECT_EQ(agent.Speed, 0.0f);
    EXPECT_TRUE(Log.Contains("Speed -2.000000 is outside 0.000000 - 100.000000"));
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f);
}

TEST_F(NavAgent, TheObjectFollowsTheAgentAndItsHeadingFollowsTheVelocity) {
    NavMeshAgent& agent = Agent(glm::vec3(-15.0f, 0.0f, 10.0f));
    agent.AngularSpeed = 0.0f; // turn at once
    ASSERT_TRUE(agent.SetDestination(glm::vec3(-15.0f, 0.0f, -15.0f)));
    Run(1.0f);
    // Walking towards -z: forward (local +z) turns to face -z.
    const glm::vec3 forward = agent.GetTransform().Forward();
    EXPECT_NEAR(forward.z, -1.0f, 0.01f);

    agent.UpdateRotation = false;
    ASSERT_TRUE(agent.SetDestination(glm::vec3(15.0f, 0.0f, 0.0f)));
    Run(1.0f);
    EXPECT_NEAR(agent.GetTransform().Forward().z, -1.0f, 0.01f) << "the heading is left alone";
}

TEST_F(NavAgent, MovingTheObjectFromOutsideTeleportsTheAgent) {
    NavMeshAgent& agent = Agent(glm::vec3(-15.0f, 0.0f, 10.0f));
    const glm::vec3 goal(15.0f, 0.0f, 10.0f);
    ASSERT_TRUE(agent.SetDestination(goal));
    Run(1.0f);

    agent.GetTransform().SetPosition(glm::vec3(10.0f, 0.0f, -10.0f));
    Run(0.1f);
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), glm::vec3(10.0f, 0.0f, -10.0f)), 0.5f)
        << "it carries on from where it was put";
    ASSERT_GT(RunUntil([&] { return !agent.HasPath() && !agent.PathPending(); }, 15.0f), 0.0f);
    EXPECT_LT(Flat(agent.GetTransform().GetPosition(), goal), 0.1f);

    // Warp puts it on the mesh: a point inside the wall lands beside it.
    ASSERT_TRUE(agent.Warp(glm::vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_GE(std::abs(agent.GetTransform().GetPosition().x), 1.3f);
    EXPECT_FALSE(agent.Warp(glm::vec3(300.0f, 0.0f, 0.0f)));
}

TEST_F(NavAgent, AnAgentOffTheMeshWaitsOutsideTheCrowdAndJoinsOnceMovedNearIt) {
    NavMeshAgent& agent = Agent(glm::vec3(100.0f, 0.0f, 0.0f));
    Run(0.5f);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_TRUE(Log.Contains("NavMeshAgent on 'Agent': at (100.00, 0.00, 0.00) it is not near the navmesh"));
    EXPECT_EQ(agent.GetTransform().GetPosition(), glm::vec3(100.0f, 0.0f, 0.0f));

    agent.GetTransform().SetPosition(glm::vec3(5.0f, 0.3f, 10.0f));
    Run(0.1f);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(agent.GetTransform().GetPosition().y, 0.0f, 0.02f) << "snapped down onto the floor";
}

class NavCrowd : public NavAgent {
protected:
    // Twelve agents cross the level through each other and around the wall.
    std::vector<glm::vec3> CrossingRun(int frames) {
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            NavMeshAgent& agent = Agent(Start(i), "Agent" + std::to_string(i));
            agent.Speed = 3.0f + 0.1f * static_cast<float>(i);
            agent.SetDestination(Goal(i));
            agents.push_back(&agent);
        }
        for (int i = 0; i < frames; ++i) {
            Engine().Tick(1.0f / 60.0f);
        }
        std::vector<glm::vec3> positions;
        for (NavMeshAgent* agent : agents) {
            positions.push_back(agent->GetTransform().GetPosition());
        }
        return positions;
    }
    static glm::vec3 Start(int i) {
        return glm::vec3(i % 2 == 0 ? -12.0f : 12.0f, 0.0f, -11.0f + 2.0f * static_cast<float>(i));
    }
    static glm::vec3 Goal(int i) { return -Start(i); }
};

TEST_F(NavCrowd, TheSameSceneAndInputsGiveTheSamePositionsEveryRun) {
    const std::vector<glm::vec3> first = CrossingRun(240);
    StartEngine();
    Floor();
    Block(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(2.0f, 2.0f, 10.0f), "Wall");
    const std::vector<glm::vec3> second = CrossingRun(240);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Bit for bit: the crowd runs at the fixed step on the same mesh in the same agent order.
        EXPECT_EQ(first[i], second[i]) << "agent " << i;
    }
}

TEST_F(NavCrowd, CrossingAgentsAllArriveWithoutOverlappingTheWall) {
    const std::vector<glm::vec3> ends = CrossingRun(60 * 20);
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_LT(Flat(ends[i], Goal(static_cast<int>(i))), 0.5f) << "agent " << i;
        EXPECT_GT(ToWall(ends[i]), 0.25f) << "agent " << i;
    }
}

TEST_F(NavCrowd, TheWatchdogBreaksUpAStandoffInAPassageTooNarrowToPass) {
    // A 1.3 m passage along x through an 8 m long block: two agents (0.8 m wide) meet head-on.
    Block(glm::vec3(10.0f, 1.0f, -5.65f), glm::vec3(8.0f, 2.0f, 10.0f), "PassageSouth");
    Block(glm::vec3(10.0f, 1.0f, 5.65f), glm::vec3(8.0f, 2.0f, 10.0f), "PassageNorth");
    NavMeshAgent& east = Agent(glm::vec3(2.5f, 0.0f, 0.0f), "East");
    NavMeshAgent& west = Agent(glm::vec3(17.5f, 0.0f, 0.0f), "West");
    ASSERT_TRUE(east.SetDestination(glm::vec3(17.5f, 0.0f, 0.0f)));
    ASSERT_TRUE(west.SetDestination(glm::vec3(2.5f, 0.0f, 0.0f)));

    // They meet in the middle and stop dead, each avoiding the other.
    Run(7.0f);
    EXPECT_LT(glm::length(east.Velocity()) + glm::length(west.Velocity()), 0.1f);
    EXPECT_LT(Flat(east.GetTransform().GetPosition(), west.GetTransform().GetPosition()), 2.0f);
    const glm::vec3 held = east.GetTransform().GetPosition();

    // The watchdog sees no progress, re-paths, then lets them steer without avoidance.
    Run(3.0f);
    EXPECT_GT(Nav().JamsHandled(), 0);
    EXPECT_GT(Flat(east.GetTransform().GetPosition(), held), 0.2f) << "the standoff moved";

    auto arrived = [](const NavMeshAgent& agent) { return !agent.HasPath() && !agent.PathPending(); };
    ASSERT_GT(RunUntil([&] { return arrived(east) && arrived(west); }, 60.0f), 0.0f);
    EXPECT_LT(Flat(east.GetTransform().GetPosition(), glm::vec3(17.5f, 0.0f, 0.0f)), 0.5f);
    EXPECT_LT(Flat(west.GetTransform().GetPosition(), glm::vec3(2.5f, 0.0f, 0.0f)), 0.5f);
}

} // namespace
