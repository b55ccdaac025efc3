#include "tools/levelcheck/LevelCheck.h"

#include "engine/platform/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string Source = GG_SOURCE_DIR;
const std::string Fixtures = Source + "/tests/fixtures/levelcheck/";

std::vector<levelcheck::Problem> Check(const std::string& file) {
    engine::Engine engine(Source + "/assets");
    return levelcheck::CheckLevel(engine, file);
}

std::string Listed(const std::vector<levelcheck::Problem>& problems) {
    std::string text;
    for (const levelcheck::Problem& p : problems) {
        text += "  " + p.Object + ": " + p.Reason + "\n";
    }
    return text;
}

TEST(LevelCheck, EachFaultOfAFixtureIsOneLineOnItsObject) {
    struct Expected {
        std::string Object;
        std::string Reason; // part of it
    };
    struct Case {
        std::string File;
        std::vector<Expected> Problems; // all of them, in order
    };
    const Case cases[] = {
        // A door in the only gap of a wall, its key, a patrol, a crate on a block and a stack:
        // nothing to say.
        {"Good.json", {}},
        // A crate floating, one sunk into the floor, two inside each other; one touching its
        // neighbour is fine.
        {"Bodies.json",
         {{"Loose/Sunk Crate", "at (2.00, 0.10, -3.00) starts 0.15 m sunk into the ground 'Floor'"},
          {"Loose/Crate A", "starts 0.20 m inside 'Loose/Crate B'"},
          {"Loose/Floating Crate", "at (-2.00, 1.25, -3.00) floats 1.00 m above 'Floor'"}}},
        {"KeyWithoutDoor.json", {{"Key", "the key has no door or chest to open (1 key, 0 doors and chests)"}}},
        {"PatrolOffMesh.json",
         {{"Patrol/Inside The Block", "the patrol point of Guard (4.00, 0.00, 0.00) is off the navmesh (its nearest "
                                      "point (2.60, 0.00, 0.00) is 1.40 m away)"},
          {"Patrol/Past The Floor", "is off the navmesh (none within 3 m)"}}},
        {"LiftOffMesh.json", {{"Lift/Rig/Point", "the win lift's point (11.00, 0.02, 0.00) is off the navmesh"}}},
        {"LiftWalledIn.json",
         {{"Lift/Rig/Point", "no walk on the navmesh from the player's spawn (0.00, 0.00, -4.00) to the win lift's "
                             "point (0.00, 0.02, 5.00); it ends 2.40 m short"}}},
        {"NoNavmesh.json", {{"(level)", "there is no navmesh"}}},
        {Source + "/tests/fixtures/sim/assets/scenes/Cut.json", {{"(level)", "does not load: "}}},
    };
    for (const Case& c : cases) {
        const std::string file = c.File.starts_with("/") ? c.File : Fixtures + c.File;
        const std::vector<levelcheck::Problem> found = Check(file);
        ASSERT_EQ(found.size(), c.Problems.size()) << c.File << " gave\n" << Listed(found);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].Object, c.Problems[i].Object) << c.File << " gave\n" << Listed(found);
            EXPECT_NE(found[i].Reason.find(c.Problems[i].Reason), std::string::npos)
                << c.File << ": wanted \"" << c.Problems[i].Reason << "\", got\n" << Listed(found);
        }
    }
}

// The good fixture's wall has one gap, filled by its door: the walk goes through it only because a
// door counts as open. The same wall without the door closes the way.
TEST(LevelCheck, ADoorCountsAsOpenAndAPlainWallDoesNot) {
    std::ifstream in(Fixtures + "Good.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string door = R"(, {"type": "Door"})";
    ASSERT_NE(text.find(door), std::string::npos);
    text.erase(text.find(door), door.size());
    // The key has nothing to open now either.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "gg-levelcheck-walled.json";
    std::ofstream(file) << text;
    const std::vector<levelcheck::Problem> found = Check(file.string());
    std::filesystem::remove(file);
    ASSERT_EQ(found.size(), 2u) << Listed(found);
    EXPECT_EQ(found[0].Object, "Key");
    EXPECT_EQ(found[1].Object, "Lift/Rig/Point");
    EXPECT_NE(found[1].Reason.find("no walk on the navmesh"), std::string::npos) << Listed(found);
}

} // namespace
