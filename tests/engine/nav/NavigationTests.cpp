/*
 * Checks when the navigation module makes a mesh, where it takes it from and which settings it
 * uses. Loading a scene or switching a marked object only leaves the mesh dirty; the work waits
 * for the next need, so the tests run frames or call EnsureMesh before they read LastBuild. Its
 * Source then tells a build from a memory or disk cache hit, and its Key changes with the
 * geometry. Restarting the engine keeps the assets folder but not the memory, which the settings
 * and disk cache tests rely on. The last test needs no fixture and opens the game's own assets.
 */
#include "tests/engine/nav/NavTestContext.h"

#include "engine/nav/NavigationSettings.h"

#include <glm/geometric.hpp>

#include <filesystem>

namespace {

using engine::nav::NavBuildInfo;
using engine::nav::NavHit;
using engine::nav::NavMeshAgent;
using engine::nav::NavPath;
using nav_test::Flat;

// Scenes from tests/fixtures/nav, loaded through the scene files as a level would be.
class NavigationModule : public nav_test::NavTestContext {
protected:
    // The base class has started the engine on its folder by now, so Root() can be used here.
    // copy_file makes no directories and throws if the target exists: the scenes folder has to be
    // there already, without these two files.
    NavigationModule() {
        for (const char* name : {"WallLevel", "OpenLevel"}) {
            std::filesystem::copy_file(std::filesystem::path(GG_SOURCE_DIR) / "tests/fixtures/nav" /
                                           (std::string(name) + ".json"),
                                       Root() / "scenes" / (std::string(name) + ".json"));
        }
    }
    // ASSERT_TRUE returns from Load only, not from the test that called it: after a failed load
    // the test runs on. The ASSERT macros also need the void return type.
    void Load(const char* scene) { ASSERT_TRUE(Scenes().LoadSceneNow(scene)) << Log.Lines().back(); }
    // Looked up on each call, because a load replaces the scene's objects: a reference kept across
    // Load would point at the old agent. The object and its component must exist, as neither
    // pointer is checked.
    NavMeshAgent& Enemy() { return *Scenes().FindObject("Enemy")->GetComponent<NavMeshAgent>(); }
    // Asks for a mesh point within 0.2 m unless told otherwise, so a spot inside an obstacle does
    // not pass by finding the floor some way off.
    bool Walkable(const glm::vec3& at, float within = 0.2f) {
        NavHit hit;
        return Nav().SamplePosition(at, within, hit);
    }
};

TEST_F(NavigationModule, TheMeshIsMadeOnFirstNeedFromTheMarkedCollidersOnly) {
    Load("WallLevel");
    // Loading alone builds nothing: the scene's objects are all there only once the load ends.
    EXPECT_EQ(Nav().Mesh(), nullptr);
    EXPECT_EQ(Nav().RefreshCount(), 0);

    // 0.02 s is exactly one fixed step at 50 steps a second.
    Engine().Tick(0.02f); // the agent's first fixed step needs it
    ASSERT_NE(Nav().Mesh(), nullptr);
    const NavBuildInfo& info = Nav().LastBuild();
    EXPECT_EQ(info.Source, NavBuildInfo::Origin::Built);
    // A box has six faces of two triangles, so floor and wall give 12 each, and the ramp adds its
    // own 2. A crate or trigger box taken in by mistake would add 12 more.
    EXPECT_EQ(info.Triangles, 12 + 12 + 2) << "floor, wall and ramp; not the unmarked crate nor the trigger";
    EXPECT_GT(info.Polygons, 4);
    EXPECT_EQ(info.Bytes, Nav().MeshData().size());
    EXPECT_TRUE(Enemy().IsOnNavMesh());

    EXPECT_TRUE(Walkable(glm::vec3(-12.0f, 0.0f, 12.0f))) << "the unmarked crate is not in the mesh";
    EXPECT_TRUE(Walkable(glm::vec3(12.0f, 0.0f, 12.0f))) << "nor is the trigger";
    EXPECT_FALSE(Walkable(glm::vec3(0.0f, 0.0f, 0.0f))) << "the wall is";
    NavHit ramp;
    ASSERT_TRUE(Nav().SamplePosition(glm::vec3(12.0f, 0.6f, -12.0f), 0.3f, ramp))
        << "so is the MeshCollider ramp";
    EXPECT_NEAR(ramp.Position.y, 0.5f, 0.1f);

    // The agent's fields come from the scene file.
    ASSERT_TRUE(Enemy().SetDestination(glm::vec3(-10.0f, 0.0f, -15.0f)));
    // The speed is read at the end of these 120 frames, so the goal has to be far enough away that
    // the agent is still walking at full speed then.
    Run(2.0f);
    EXPECT_NEAR(glm::length(Enemy().Velocity()), 2.5f, 0.05f);
}

TEST_F(NavigationModule, ReloadingTheSameLevelTakesTheMeshFromTheCache) {
    Load("WallLevel");
    Run(0.1f);
    // A copy, not a reference: the comparisons below would otherwise set the module's current
    // bytes against themselves.
    const std::vector<unsigned char> built = Nav().MeshData();
    const uint64_t key = Nav().LastBuild().Key;
    ASSERT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::Built);

    Load("WallLevel");
    EXPECT_TRUE(Nav().IsDirty()) << "a scene load always refreshes";
    Run(0.1f);
    EXPECT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::MemoryCache);
    EXPECT_EQ(Nav().LastBuild().Key, key);
    EXPECT_EQ(Nav().MeshData(), built);
    // A refresh counts even when the cache serves it: one for each of the two loads.
    EXPECT_EQ(Nav().RefreshCount(), 2);
    EXPECT_TRUE(Enemy().IsOnNavMesh()) << "the new scene's agent is in the new crowd";

    // Built again from nothing, the same level gives the same bytes.
    Nav().Cache().Clear();
    // Emptying the cache does not make the mesh dirty, so both calls are needed. Without the Clear
    // the same key would be found in memory again and nothing would be built.
    Nav().MarkDirty();
    ASSERT_TRUE(Nav().EnsureMesh());
    EXPECT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::Built);
    EXPECT_EQ(Nav().MeshData(), built);

    // Moved geometry is another key (MarkDirty: moving a marked object does not rebuild by itself).
    Scenes().FindObject("Wall")->GetTransform().LocalPosition.x = 5.0f;
    EXPECT_FALSE(Nav().IsDirty());
    Nav().MarkDirty();
    ASSERT_TRUE(Nav().EnsureMesh());
    EXPECT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::Built);
    EXPECT_NE(Nav().LastBuild().Key, key);
    EXPECT_TRUE(Walkable(glm::vec3(0.0f, 0.0f, 0.0f)));
}

TEST_F(NavigationModule, ALoadedSceneReplacesTheMeshOfTheLastOne) {
    Load("WallLevel");
    Run(0.1f);
    Load("OpenLevel");
    Run(0.1f);
    EXPECT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::Built);
    // The new floor is at height 5, far beyond the 0.2 m search around this point at height 0.
    EXPECT_FALSE(Walkable(glm::vec3(15.0f, 0.0f, 15.0f))) << "the old level's floor is gone";
    EXPECT_NEAR(Enemy().GetTransform().GetPosition().y, 5.0f, 0.01f) << "on the new floor";
    ASSERT_TRUE(Enemy().SetDestination(glm::vec3(5.0f, 5.0f, 0.0f)));
    // RunUntil gives -1 when the time runs out, so a positive result means the agent arrived.
    // PathPending is asked too, because an agent still waiting for its path has none yet and would
    // look as if it had arrived.
    ASSERT_GT(RunUntil([&] { return !Enemy().HasPath() && !Enemy().PathPending(); }, 10.0f), 0.0f);
    EXPECT_LT(Flat(Enemy().GetTransform().GetPosition(), glm::vec3(5.0f, 5.0f, 0.0f)), 0.1f);
}

TEST_F(NavigationModule, MarkedObjectsSwitchedOnOrOffRebuildOnTheNextNeedAndAgentsKeepTheirWay) {
    Load("WallLevel");
    const glm::vec3 goal(10.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Enemy().SetDestination(goal));
    Run(1.0f);

    Scenes().FindObject("Wall")->SetActive(false);
    EXPECT_TRUE(Nav().IsDirty());
    Run(0.5f);
    // One refresh for the load and one for the wall; the half second of frames in between adds
    // none.
    EXPECT_EQ(Nav().RefreshCount(), 2);
    EXPECT_TRUE(Walkable(glm::vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Enemy().HasDestination());
    ASSERT_GT(RunUntil([&] { return !Enemy().HasPath() && !Enemy().PathPending(); }, 10.0f), 0.0f);
    EXPECT_LT(Flat(Enemy().GetTransform().GetPosition(), goal), Enemy().StoppingDistance + 0.1f);
}

TEST_F(NavigationModule, WithoutMarkedGeometryAgentsStandAndQueriesFindNothing) {
    Scenes().CreateObject("Bare").AddComponent<engine::nav::NavMeshStatic>();
    NavMeshAgent& agent = Agent(glm::vec3(1.0f, 0.0f, 2.0f));
    Run(0.5f);
    EXPECT_TRUE(Log.Contains("NavMeshStatic on 'Bare': no enabled, non-trigger BoxCollider or MeshCollider"));
    EXPECT_TRUE(
        Log.Contains("Navigation: no navigation-static geometry in the scene; its agents stand still (1)"));
    EXPECT_EQ(Nav().Mesh(), nullptr);
    EXPECT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::None);
    EXPECT_EQ(agent.GetTransform().GetPosition(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_FALSE(agent.SetDestination(glm::vec3(3.0f, 0.0f, 3.0f)));
    EXPECT_FALSE(agent.IsOnNavMesh());

    // Without a mesh each query still gives a definite answer: sampling and path finding fail, and
    // the path is marked Invalid.
    NavHit hit;
    EXPECT_FALSE(Nav().SamplePosition(glm::vec3(0.0f), 10.0f, hit));
    NavPath path;
    EXPECT_FALSE(Nav().CalculatePath(glm::vec3(0.0f), glm::vec3(1.0f), path));
    EXPECT_EQ(path.State, NavPath::Status::Invalid);
    // For Raycast true means the way is blocked. With no mesh it is blocked at once, so the hit is
    // the start point itself.
    EXPECT_TRUE(Nav().Raycast(glm::vec3(1.0f, 0.0f, 1.0f), glm::vec3(5.0f, 0.0f, 1.0f), hit))
        << "nothing is walkable";
    EXPECT_EQ(hit.Position, glm::vec3(1.0f, 0.0f, 1.0f));

    // Geometry arriving later is picked up at the next need, and the waiting agent joins.
    Floor();
    // No MarkDirty here: adding a marked object is enough for the next frames to refresh the mesh.
    Run(0.1f);
    EXPECT_TRUE(agent.IsOnNavMesh());
}

TEST_F(NavigationModule, SettingsComeFromTheDataFileAndABadFileFallsBackToTheDefaults) {
    Write("data/Navigation.json",
          R"({"type": "NavigationSettings", "AgentRadius": 0.8, "Partition": "Monotone"})");
    StartEngine();
    EXPECT_EQ(Nav().Config().AgentRadius, 0.8f);
    EXPECT_EQ(Nav().Config().Partition, engine::nav::NavPartition::Monotone);
    Load("WallLevel");
    NavHit hit;
    // The wall's face is at x = -1, so a radius of 0.8 puts the nearest walkable point near -1.8.
    // The tolerance is just over one 0.2 m cell, and the default radius of 0.4 would give about
    // -1.4 and fail.
    ASSERT_TRUE(Nav().SamplePosition(glm::vec3(-1.0f, 0.0f, 0.0f), 2.0f, hit));
    EXPECT_NEAR(hit.Position.x, -1.8f, 0.21f) << "walls are kept the wider radius away";

    Write("data/Navigation.json", R"({"type": "NavigationSettings", "CellSize": -1})");
    StartEngine();
    // Cleared after the restart, yet the errors are expected below: the file is read when the
    // module is first used, not during the restart.
    Log.Clear();
    EXPECT_EQ(Nav().Config().CellSize, 0.2f);
    // One bad value refuses the whole file, and the 0.8 of the previous run does not linger
    // either.
    EXPECT_EQ(Nav().Config().AgentRadius, 0.4f);
    EXPECT_TRUE(Log.Contains((Root() / "data/Navigation.json").string()));
    EXPECT_TRUE(Log.Contains("\"CellSize\" is -1.000000 but must be between 0.050000 and 2.000000"));
    EXPECT_TRUE(Log.Contains("Navigation: data/Navigation.json did not load; using the default settings"));

    // Settings given in code pass the same kind of range check; a refusal leaves the current ones
    // in force.
    engine::nav::NavConfig wrong;
    wrong.VertsPerPoly = 9;
    EXPECT_FALSE(Nav().SetConfig(wrong));
    EXPECT_TRUE(Log.Contains("Navigation: settings refused: \"VertsPerPoly\" is 9.000000"));
    EXPECT_EQ(Nav().Config().VertsPerPoly, 6);
}

TEST_F(NavigationModule, ACacheFolderSkipsTheBuildInTheNextRun) {
    Write("data/Navigation.json", R"({"type": "NavigationSettings", "CacheFolder": "cache/nav"})");
    StartEngine();
    Load("WallLevel");
    Run(0.1f);
    ASSERT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::Built);
    const std::vector<unsigned char> built = Nav().MeshData();
    // The file is found by the build's key, so the key has to be the same in the next run for the
    // file to be used.
    const std::filesystem::path file = Nav().Cache().FileFor(Nav().LastBuild().Key);
    EXPECT_EQ(file.parent_path(), Root() / "cache/nav");
    EXPECT_TRUE(std::filesystem::exists(file));

    // The new engine starts with an empty memory cache. Within the same run the second load would
    // report MemoryCache and the file would go untested.
    StartEngine();
    Load("WallLevel");
    Run(0.1f);
    EXPECT_EQ(Nav().LastBuild().Source, NavBuildInfo::Origin::DiskCache);
    EXPECT_EQ(Nav().MeshData(), built);
    EXPECT_TRUE(Enemy().IsOnNavMesh());
}

TEST(NavigationSettingsFile, TheGamesOwnSettingsLoad) {
    engine::Log::SetEcho(false);
    engine::LogCapture log;
    {
        // The inner block ends the engine before the log is read, so messages from its shutdown
        // are checked as well.
        engine::Engine engine(std::filesystem::path(GG_SOURCE_DIR) / "assets");
        const engine::nav::NavConfig& config = engine.GetModule<engine::nav::Navigation>()->Config();
        // The cast gives null both for a file that did not load and for one of another type.
        // Comparing with the file's own values, not with numbers written here, lets the settings
        // be tuned without touching this test.
        const auto* file =
            dynamic_cast<engine::nav::NavigationSettings*>(engine.Assets().TryLoad("data/Navigation.json"));
        ASSERT_NE(file, nullptr) << "the file is there and valid";
        EXPECT_EQ(config.CellSize, file->CellSize);
        EXPECT_EQ(config.AgentRadius, file->AgentRadius);
        EXPECT_EQ(config.AgentHeight, file->AgentHeight);
        EXPECT_EQ(config.Partition, file->Partition);
    }
    engine::Log::SetEcho(true);
    // Refused settings are logged with "Navigation" in the line, so the word must not turn up at
    // all.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("Navigation"), std::string::npos) << line;
    }
}

} // namespace
