/*
 * Checks, at compile time and at run time, that TypeName drops the namespaces and enclosing
 * classes of a type but leaves its template arguments as they are.
 */
#include "engine/ecs/TypeName.h"
#include "tests/engine/ecs/TestComponents.h"

#include <gtest/gtest.h>

struct GlobalComponent {};

namespace game {
struct PlayerComponent {
    float CurentMass;
};
namespace deep::er {
struct Nested {};
} // namespace deep::er
template <class T> struct Holder {};
struct Outer {
    struct Inner {};
};
} // namespace game

namespace {
// Its qualifier is an unnamed namespace, which compilers spell in different ways.
struct Hidden {};
} // namespace

namespace {

using engine::ecs::TypeName;

// Fixed at compile time.
static_assert(TypeName<game::PlayerComponent>() == "PlayerComponent");
static_assert(TypeName<GlobalComponent>() == "GlobalComponent");

TEST(EcsTypeName, GivesTheUnqualifiedName) {
    EXPECT_EQ(TypeName<GlobalComponent>(), "GlobalComponent");
    EXPECT_EQ(TypeName<game::PlayerComponent>(), "PlayerComponent");
    EXPECT_EQ(TypeName<game::deep::er::Nested>(), "Nested");
    EXPECT_EQ(TypeName<game::Outer::Inner>(), "Inner");
    EXPECT_EQ(TypeName<Hidden>(), "Hidden");
    EXPECT_EQ(TypeName<ecs_test::LoseEvent>(), "LoseEvent");
    EXPECT_EQ(TypeName<int>(), "int");
}

TEST(EcsTypeName, KeepsTemplateArgumentsWhole) {
    EXPECT_EQ(TypeName<game::Holder<game::PlayerComponent>>(), "Holder<game::PlayerComponent>");
    // Cutting at the last `::` would give "Holder<int>>", so only qualifiers ahead of the first
    // angle bracket may go.
    EXPECT_EQ(TypeName<game::Holder<game::Holder<int>>>(), "Holder<game::Holder<int>>");
}

} // namespace
