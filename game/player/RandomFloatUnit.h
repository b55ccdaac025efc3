#pragma once

#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldError.h"

#include <string>

/// One float parameter a RandomFloats behaviour rolls: uniformly from MinFloat to MaxFloat.
struct RandomFloatUnit {
    std::string FloatName; // the animator parameter
    float MinFloat = 0.0f;
    float MaxFloat = 1.0f;
    bool Disable = false;
};

/// In files: {"FloatName": "Idle", "MinFloat": 0, "MaxFloat": 1, "Disable": false}; keys left out
/// keep their defaults, any other key is an error.
template <>
struct engine::scene::FieldCodec<RandomFloatUnit> {
    static void Read(RandomFloatUnit& out, const nlohmann::json& v, ReadContext& context) {
        if (!v.is_object()) {
            throw FieldError(std::string("expected an object, got ") + v.type_name());
        }
        for (const auto& [key, value] : v.items()) {
            try {
                if (key == "FloatName") {
                    FieldCodec<std::string>::Read(out.FloatName, value, context);
                } else if (key == "MinFloat") {
                    FieldCodec<float>::Read(out.MinFloat, value, context);
                } else if (key == "MaxFloat") {
                    FieldCodec<float>::Read(out.MaxFloat, value, context);
                } else if (key == "Disable") {
                    FieldCodec<bool>::Read(out.Disable, value, context);
                } else {
                    throw FieldError("not a field of RandomFloatUnit");
                }
            } catch (const FieldError& e) {
                throw FieldError("'" + key + "': " + e.what());
            }
        }
    }
    static nlohmann::json Write(const RandomFloatUnit& unit) {
        return {{"FloatName", unit.FloatName},
                {"MinFloat", unit.MinFloat},
                {"MaxFloat", unit.MaxFloat},
                {"Disable", unit.Disable}};
    }
};
