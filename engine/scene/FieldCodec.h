/*
 * Converts field values between C++ and JSON, with one FieldCodec specialisation chosen at compile
 * time per field type. Read checks the JSON kind and range and throws FieldError with a reason;
 * containers put the element index in front of that reason, so nested failures build up a path to
 * the bad value. Vectors call the codec of their element type, and references go through the
 * ReadContext, which decides what an id or an asset path means. Write is the other direction and
 * needs no context.
 */
#pragma once

#include "engine/scene/EnumNames.h"
#include "engine/scene/FieldError.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Handled.h"
#include "engine/scene/Object.h"
#include "engine/scene/Quoted.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace engine::scene {

class Object;
class Asset;

/// Converts one field type between its C++ value and its JSON form in data files.
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
inline const char* JsonKind(const nlohmann::json& v) { return v.type_name(); }

/// A JSON number as T; a number T cannot hold is an error, not an infinity.
template <class T>
T Number(const nlohmann::json& v) {
    const double value = v.get<double>();
    // Compared as a double before narrowing: 1e39 is a valid double but exceeds the float maximum
    // of about 3.4e38, so it throws for a float. The lower bound is lowest(), because min() is the
    // smallest positive normal value for floating-point types.
    if (value > std::numeric_limits<T>::max() || value < std::numeric_limits<T>::lowest()) {
        throw FieldError("the number " + v.dump() + " is outside the range of a " +
                         (std::is_same_v<T, float> ? "float" : "double"));
    }
    return static_cast<T>(value);
}

// Fills N consecutive floats starting at out; the callers pass the address of a vector's x and
// rely on its members lying next to each other. Values are stored as they are read, so a throw at
// element 2 leaves elements 0 and 1 already replaced.
template <int N>
void ReadFloats(float* out, const nlohmann::json& v) {
    if (!v.is_array() || v.size() != N) {
        throw FieldError("expected an array of " + std::to_string(N) + " numbers, got " +
                         (v.is_array() ? "an array of " + std::to_string(v.size()) : std::string(v.type_name())));
    }
    for (int i = 0; i < N; ++i) {
        if (!v[i].is_number()) {
            throw FieldError("element " + std::to_string(i) + " is a " + v[i].type_name() + ", not a number");
        }
        try {
            out[i] = Number<float>(v[i]);
        } catch (const FieldError& e) {
            // Number knows only the value, so the index is added here on the way out.
            throw FieldError("element " + std::to_string(i) + ": " + e.what());
        }
    }
}
} // namespace detail

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const nlohmann::json& v, ReadContext&) {
        if (!v.is_boolean()) {
            throw FieldError(std::string("expected true or false, got ") + v.type_name());
        }
        out = v.get<bool>();
    }
    static nlohmann::json Write(const bool& value) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(T& out, const nlohmann::json& v, ReadContext&) {
        // A number written with a fraction or exponent is stored as a float by the parser, so 3.0
        // is refused for an integer field just as 3.5 is.
        if (!v.is_number_integer()) {
            throw FieldError(std::string("expected an integer, got ") + v.type_name());
        }
        // A value the field cannot hold is an error, not a silently wrapped number.
        using Limits = std::numeric_limits<T>;
        bool fits = false;
        // The JSON library keeps non-negative parsed integers as unsigned. They are compared as
        // uint64_t because a value above the int64_t maximum would not survive a signed read; 300
        // for a uint8_t fails here as 300 <= 255 is false.
        if (v.is_number_unsigned()) {
            fits = v.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
        } else {
            const int64_t n = v.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                fits = n >= static_cast<int64_t>(Limits::min()) && n <= static_cast<int64_t>(Limits::max());
            } else {
                // The sign test has to come first: -1 cast to uint64_t is the largest value of
                // that type and would pass the comparison for a uint64_t field.
                fits = n >= 0 && static_cast<uint64_t>(n) <= static_cast<uint64_t>(Limits::max());
            }
        }
        if (!fits) {
            throw FieldError("expected an integer from " + std::to_string(+Limits::min()) + " to " +
                             std::to_string(+Limits::max()) + ", got " + v.dump());
        }
        out = v.get<T>();
    }
    static nlohmann::json Write(const T& value) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(T& out, const nlohmann::json& v, ReadContext&) {
        // Whole numbers are accepted too, so 5 and 5.0 read the same.
        if (!v.is_number()) {
            throw FieldError(std::string("expected a number, got ") + v.type_name());
        }
        out = detail::Number<T>(v);
    }
    static nlohmann::json Write(const T& value) { return value; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const nlohmann::json& v, ReadContext&) {
        if (!v.is_string()) {
            throw FieldError(std::string("expected a string, got ") + v.type_name());
        }
        out = v.get<std::string>();
    }
    static nlohmann::json Write(const std::string& value) { return value; }
};

template <>
struct FieldCodec<glm::vec2> {
    static void Read(glm::vec2& out, const nlohmann::json& v, ReadContext&) { detail::ReadFloats<2>(&out.x, v); }
    // A braced list of numbers becomes a JSON array, the shape Read expects.
    static nlohmann::json Write(const glm::vec2& value) { return {value.x, value.y}; }
};

template <>
struct FieldCodec<glm::vec3> {
    static void Read(glm::vec3& out, const nlohmann::json& v, ReadContext&) { detail::ReadFloats<3>(&out.x, v); }
    static nlohmann::json Write(const glm::vec3& value) { return {value.x, value.y, value.z}; }
};

/// Colours and other 4-vectors: [r, g, b, a].
template <>
struct FieldCodec<glm::vec4> {
    // All four numbers are required; a colour given as [r, g, b] throws instead of getting a
    // default alpha.
    static void Read(glm::vec4& out, const nlohmann::json& v, ReadContext&) { detail::ReadFloats<4>(&out.x, v); }
    static nlohmann::json Write(const glm::vec4& value) { return {value.x, value.y, value.z, value.w}; }
};

/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<glm::quat> {
    static void Read(glm::quat& out, const nlohmann::json& v, ReadContext&) {
        // Read into a temporary first, so the rotation is left alone when an element is bad.
        glm::vec3 degrees;
        detail::ReadFloats<3>(&degrees.x, v);
        out = EulerDegreesToQuat(degrees);
    }
    static nlohmann::json Write(const glm::quat& value) {
        // Different angle triples can describe the same rotation, so the angles written may differ
        // from those once read.
        const glm::vec3 d = QuatToEulerDegrees(value);
        return {d.x, d.y, d.z};
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const nlohmann::json& v, ReadContext&) {
        if (v.is_number_integer()) {
            // Integers are not looked up among the named values, so a number without a name is
            // kept.
            out = static_cast<E>(v.get<std::underlying_type_t<E>>());
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (v.is_string()) {
                const std::string name = v.get<std::string>();
                for (const auto& [value, valueName] : EnumNames<E>::Values) {
                    // The match is exact, including upper and lower case. When two entries share a
                    // name, the first one wins.
                    if (valueName == name) {
                        out = value;
                        return;
                    }
                }
                throw FieldError(Quoted(name) + " is not a value of this enumeration");
            }
        }
        // Also reached by a string when the enumeration has no EnumNames, since the name lookup is
        // then not compiled in.
        throw FieldError(std::string("expected an enumeration value, got ") + v.type_name());
    }
    static nlohmann::json Write(const E& value) {
        if constexpr (NamedEnum<E>) {
            for (const auto& [candidate, name] : EnumNames<E>::Values) {
                if (candidate == value) {
                    return std::string(name);
                }
            }
        }
        // A value without a name is written as its number, which Read accepts again.
        return static_cast<std::underlying_type_t<E>>(value);
    }
};

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
    static void Read(std::vector<T, A>& out, const nlohmann::json& v, ReadContext& context) {
        if (!v.is_array()) {
            throw FieldError(std::string("expected an array, got ") + v.type_name());
        }
        // Elements are read into a separate vector, so a bad one leaves the field with its old
        // contents. It uses the field's own allocator, which lets the final move take over the
        // storage instead of moving element by element.
        std::vector<T, A> values(v.size(), out.get_allocator());
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<T>::Read(values[i], v[i], context);
            } catch (const FieldError& e) {
                // Nested arrays stack these prefixes: a bad number in the third row's first column
                // gives "element 2: element 0: ...".
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(values);
    }
    static nlohmann::json Write(const std::vector<T, A>& values) {
        nlohmann::json array = nlohmann::json::array();
        for (const T& value : values) {
            array.push_back(FieldCodec<T>::Write(value));
        }
        return array;
    }
};

/// Writes a reference for traces: the target's path (objects), "path:Type" (components), or the
/// asset path; null when empty.
nlohmann::json DescribeRef(const Handled* target);

/// References: {"ref": "<id in this file>"} for objects, transforms and components,
/// {"asset": "<path under assets/>"} for data assets and templates, or null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const nlohmann::json& v, ReadContext& context) {
        if (v.is_null()) {
            out.Reset();
            return;
        }
        // Exactly one key is allowed, so an object holding both "ref" and "asset", or either with
        // an extra key, is refused.
        if (!v.is_object() || v.size() != 1 || (!v.contains("ref") && !v.contains("asset"))) {
            throw FieldError(R"(expected {"ref": "<id>"}, {"asset": "<path>"} or null)");
        }
        const bool isAsset = v.contains("asset");
        const nlohmann::json& key = isAsset ? v["asset"] : v["ref"];
        if (!key.is_string()) {
            throw FieldError(std::string("the reference key must be a string, got ") + key.type_name());
        }
        const std::string name = key.get<std::string>();
        // The context gives the meaning: inside a data asset an id always throws, while an asset
        // path may load another file before this call returns.
        Handled& target = isAsset ? context.LoadAsset(name) : context.ResolveId(name);
        // Cast throws on a mismatch before the assignment, so the old reference stays in place.
        out = Cast(target, name);
    }
    // Through the handle, so a reference to a type only declared here still writes.
    static nlohmann::json Write(const Ref<T>& value) {
        return DescribeRef(HandleTable::Resolve(value.GetHandle()));
    }

private:
    static T* Cast(Handled& target, const std::string& name);
};

/// Describes a resolved target for error messages ("an object", "a Rigidbody component", ...).
std::string DescribeKind(const Handled& target);

/// An object id is accepted where a Transform or a component is wanted: the object's transform,
/// or its first component of that type.
template <class T>
T* FieldCodec<Ref<T>>::Cast(Handled& target, const std::string& name) {
    // An exact or derived match wins, so the object fallback below is used only when the target is
    // not a T itself.
    if (auto* typed = dynamic_cast<T*>(&target)) {
        return typed;
    }
    if (auto* object = dynamic_cast<Object*>(&target)) {
        // Chosen at compile time, so GetComponent is instantiated only for types derived from
        // Component. For a Ref<Rigidbody>, the id of an object yields that object's Rigidbody, or
        // an error naming the absent component.
        if constexpr (std::is_same_v<T, Transform>) {
            return &object->GetTransform();
        } else if constexpr (std::is_base_of_v<Component, T>) {
            if (T* component = object->GetComponent<T>()) {
                return component;
            }
            throw FieldError(Quoted(name) + " has no " + std::string(TypeNameOf<T>()) + " component");
        }
    }
    // Everything else ends here, such as an asset of the wrong type, or an object where an asset
    // is wanted.
    throw FieldError(Quoted(name) + " is " + DescribeKind(target) + ", not a " + std::string(TypeNameOf<T>()));
}

} // namespace engine::scene
