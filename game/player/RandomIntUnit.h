#pragma once

#include "engine/scene/RecordCodec.h"

#include <string>
#include <tuple>

/// One integer parameter a RandomInts behaviour rolls: uniformly from MinInt up to, not including,
/// MaxInt. FloatName is the parameter's name despite the word.
/// In files: {"FloatName": "IdleVariant", "MinInt": 0, "MaxInt": 1, "Disable": false}.
struct RandomIntUnit {
    std::string FloatName; // the animator parameter (an Int)
    int MinInt = 0;
    int MaxInt = 1;
    bool Disable = false;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"FloatName", &RandomIntUnit::FloatName},
                          RecordField{"MinInt", &RandomIntUnit::MinInt},
                          RecordField{"MaxInt", &RandomIntUnit::MaxInt},
                          RecordField{"Disable", &RandomIntUnit::Disable}};
    }
};
