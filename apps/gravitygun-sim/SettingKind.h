#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace sim {

/// The JSON type a setting of a scenario file takes (a step's, an address's, an expectation's).
enum class Kind { Number, Integer, Bool, String, Object, Vector3, IntegerOrString, Any };

inline bool Fits(const nlohmann::json& value, Kind kind) {
    switch (kind) {
    case Kind::Number:
        return value.is_number();
    case Kind::Integer:
        return value.is_number_integer();
    case Kind::Bool:
        return value.is_boolean();
    case Kind::String:
        return value.is_string();
    case Kind::Object:
        return value.is_object();
    case Kind::Vector3:
        return value.is_array() && value.size() == 3 &&
               std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); });
    case Kind::IntegerOrString:
        return value.is_number_integer() || value.is_string();
    case Kind::Any:
        return true;
    }
    return false;
}

/// How a message names the kind: "a number", "true or false", ...
inline std::string_view KindName(Kind kind) {
    switch (kind) {
    case Kind::Number:
        return "a number";
    case Kind::Integer:
        return "an integer";
    case Kind::Bool:
        return "true or false";
    case Kind::String:
        return "a string";
    case Kind::Object:
        return "an object";
    case Kind::Vector3:
        return "an array of 3 numbers";
    case Kind::IntegerOrString:
        return "an integer or a string";
    case Kind::Any:
        return "a value";
    }
    return "";
}

} // namespace sim
