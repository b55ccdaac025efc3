#pragma once

#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldError.h"

#include <string>

/// One integer parameter a RandomInts behaviour rolls: uniformly from MinInt up to, not including,
/// MaxInt. FloatName is the parameter's name despite the word.
struct RandomIntUnit {
    std::string FloatName; // the animator parameter (an Int)
    int MinInt = 0;
    int MaxInt = 1;
    bool Disable = false;
};

/// In files: {"FloatName": "IdleVariant", "MinInt": 0, "MaxInt": 1, "Disable": false}; keys left out
/// keep their defaults, any other key is an error.
template <>
struct engine::scene::FieldCodec<RandomIntUnit> {
    static void Read(RandomIntUnit& out, const nlohmann::json& v, ReadContext& context) {
        if (!v.is_object()) {
            throw FieldError(std::string("expected an object, got ") + v.type_name());
        }
        for (const auto& [key, value] : v.items()) {
            try {
                if (key == "FloatName") {
                    FieldCodec<std::string>::Read(out.FloatName, value, context);
                } else if (key == "MinInt") {
                    FieldCodec<int>::Read(out.MinInt, value, context);
                } else if (key == "MaxInt") {
                    FieldCodec<int>::Read(out.MaxInt, value, context);
                } else if (key == "Disable") {
                    FieldCodec<bool>::Read(out.Disable, value, context);
                } else {
                    throw FieldError("not a field of RandomIntUnit");
                }
            } catch (const FieldError& e) {
                throw FieldError("'" + key + "': " + e.what());
            }
        }
    }
    static nlohmann::json Write(const RandomIntUnit& unit) {
        return {{"FloatName", unit.FloatName},
                {"MinInt", unit.MinInt},
                {"MaxInt", unit.MaxInt},
                {"Disable", unit.Disable}};
    }
};
