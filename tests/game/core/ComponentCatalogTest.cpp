#include "game/core/ComponentCatalog.h"

#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "game/core/GamePipeline.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/PlayerComponent.h"
#include "tests/support/NoReferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::ecs::Entity;
using engine::ecs::World;

bool AddByName(World& world, Entity e, std::string_view name) {
    test_support::NoReferences context;
    return SetComponentByName(world, e, name, nlohmann::json::object(), context);
}

// A catalogued name makes exactly one component of that type, on a fresh world each time.
void ExpectMadeByName(const std::string& name, const std::string& whereFrom) {
    World world;
    const Entity e = world.NewEntity();
    ASSERT_TRUE(AddByName(world, e, name)) << name << " (" << whereFrom << ") is not in the catalogue";
    EXPECT_EQ(world.CountOf(name), 1u) << name;
}

// The catalogue is written by hand; these two sources of component types are not.
TEST(ComponentCatalog, MakesEveryComponentTypeOfTheComponentsFolderByName) {
    const std::filesystem::path folder = std::filesystem::path(GG_SOURCE_DIR) / "game/core/components";
    size_t headers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".h") {
            ++headers;
            ExpectMadeByName(entry.path().stem().string(), entry.path().filename().string());
        }
    }
    EXPECT_GT(headers, 0u) << "no headers in " << folder;
}

TEST(ComponentCatalog, MakesEveryComponentTypeTheGamePipelineFiltersOrRemoves) {
    World world;
    RuntimeData runtime;
    StaticData data;
    engine::ecs::Systems systems(world);
    AddGamePipeline(systems);
    systems.Inject(runtime).Inject(data).Init();
    // Filters and one-frame removals make their pools at Init, so the world has seen every type.
    std::vector<std::string> names;
    world.ForEachComponentType([&](std::string_view name, size_t) { names.emplace_back(name); });
    systems.Destroy();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        ExpectMadeByName(name, "named by the game pipeline");
    }
}

TEST(ComponentCatalog, AnUnknownNameAddsNothing) {
    World world;
    const Entity e = world.NewEntity();
    EXPECT_FALSE(AddByName(world, e, "NoSuchEvent"));
    EXPECT_FALSE(AddByName(world, e, ""));
    EXPECT_EQ(world.ComponentCount(e), 0u);
}

TEST(ComponentCatalog, WritesAnEntitysComponentByNameAsItsRecord) {
    World world;
    const Entity e = world.NewEntity();
    world.Get<PlayerComponent>(e).CurentMass = 2.5f;
    world.Get<DeadFlag>(e);
    nlohmann::json out;
    ASSERT_TRUE(WriteComponentByName(world, e, "PlayerComponent", out));
    EXPECT_EQ(out, (nlohmann::json{{"Player", nullptr}, {"GravityPoint", nullptr}, {"CurentMass", 2.5}}));
    ASSERT_TRUE(WriteComponentByName(world, e, "DeadFlag", out));
    EXPECT_EQ(out, nlohmann::json::object()); // a flag has no fields
    // Known types the entity lacks, and any type on a gone entity, read as null.
    ASSERT_TRUE(WriteComponentByName(world, e, "MoveComponent", out));
    EXPECT_TRUE(out.is_null());
    world.Destroy(e);
    ASSERT_TRUE(WriteComponentByName(world, e, "PlayerComponent", out));
    EXPECT_TRUE(out.is_null());
    EXPECT_FALSE(WriteComponentByName(world, e, "NoSuchEvent", out));
}

} // namespace
