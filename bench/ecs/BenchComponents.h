/*
 * Plain aggregates used as benchmark components; none has default member values, so creators must
 * initialize or assign the fields they read.
 */
#pragma once

namespace ecs_bench {

struct Position {
    float X;
    float Y;
    float Z;
};

struct Velocity {
    float X;
    float Y;
    float Z;
};

struct Mass {
    float Value;
};

struct Health {
    float Value;
};

struct Timer {
    float Left;
};

struct Spin {
    float Angle;
    float Rate;
};

struct FrozenFlag {};

struct HitEvent {
    int Damage;
};

} // namespace ecs_bench
