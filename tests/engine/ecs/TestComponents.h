#pragma once

// Small components shared by the ECS tests. Namespaced like game code, so that type names are seen
// through qualifiers.

#include <memory>
#include <string>
#include <vector>

namespace ecs_test {

struct Position {
    float X;
    float Y;
};

struct Velocity {
    float X;
    float Y;
};

struct Health {
    int Value;
};

struct DeadFlag {};

struct LoseEvent {
    int Id;
};

// Holds every kind of field a game component may have; get-or-add must leave all of them empty.
struct Inventory {
    int Count;
    float Weight;
    bool Full;
    double Value;
    void* Owner;
    std::string Name;
    std::vector<int> Items;
    Position Where;
};

// Counts live instances, to check that the world runs destructors.
struct Tracked {
    std::shared_ptr<int> Counter;
};

} // namespace ecs_test
