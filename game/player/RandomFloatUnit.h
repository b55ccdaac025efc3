#pragma once

#include "engine/scene/RecordCodec.h"

#include <string>
#include <tuple>

/// One float parameter a RandomFloats behaviour rolls: uniformly from MinFloat to MaxFloat.
/// In files: {"FloatName": "Idle", "MinFloat": 0, "MaxFloat": 1, "Disable": false}.
struct RandomFloatUnit {
    std::string FloatName; // the animator parameter
    float MinFloat = 0.0f;
    float MaxFloat = 1.0f;
    bool Disable = false;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"FloatName", &RandomFloatUnit::FloatName},
                          RecordField{"MinFloat", &RandomFloatUnit::MinFloat},
                          RecordField{"MaxFloat", &RandomFloatUnit::MaxFloat},
                          RecordField{"Disable", &RandomFloatUnit::Disable}};
    }
};
